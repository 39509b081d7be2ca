#pragma once
// The message boxes of the core, for commands without a display: texts go to
// the error stream, and a Yes/No question is answered No, so a command never
// waits on input and never repairs the store on its own.

#include <ostream>

#include "common/MessageService.h"

namespace lw {

class ConsoleMessages final : public MessageService {
 public:
  explicit ConsoleMessages(std::ostream& err) : err_(err) {}
  void ShowMessage(const std::string& text) override { err_ << text << "\n"; }
  MsgResult MessageDlg(const std::string& text, MsgKind, MsgButtons buttons) override {
    err_ << text << "\n";
    return buttons == MsgButtons::YesNo ? MsgResult::No : MsgResult::Ok;
  }
  void ShowError(const std::string& text) override { err_ << text << "\n"; }

 private:
  std::ostream& err_;
};

}  // namespace lw
