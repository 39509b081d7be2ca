#pragma once
// The message boxes of the program on Qt, modal over the given parent.

#include <QWidget>

#include "common/MessageService.h"

namespace lw {

class QtMessageService final : public MessageService {
 public:
  void ShowMessage(const std::string& text) override;
  MsgResult MessageDlg(const std::string& text, MsgKind kind, MsgButtons buttons) override;
  void ShowError(const std::string& text) override;

  void setParent(QWidget* parent) { parent_ = parent; }

 private:
  QWidget* parent_ = nullptr;
};

}  // namespace lw
