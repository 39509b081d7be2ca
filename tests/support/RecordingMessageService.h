#pragma once
// A MessageService for tests: records every box and answers Yes/No questions
// from a queue filled in advance, so no test ever blocks on a modal box.

#include <deque>
#include <string>
#include <vector>

#include "common/MessageService.h"

namespace lw {

struct RecordedMessage {
  enum class Type { Plain, Dialog, Error } type;
  std::string text;
  MsgKind kind = MsgKind::Information;
  MsgButtons buttons = MsgButtons::Ok;
};

class RecordingMessageService final : public MessageService {
 public:
  void ShowMessage(const std::string& text) override;
  MsgResult MessageDlg(const std::string& text, MsgKind kind, MsgButtons buttons) override;
  void ShowError(const std::string& text) override;

  // The answer to the next Yes/No question; unanswered questions get No.
  void setNextAnswer(MsgResult answer) { answers_.push_back(answer); }
  const std::vector<RecordedMessage>& messages() const { return messages_; }
  void clear() { messages_.clear(); }

 private:
  std::deque<MsgResult> answers_;
  std::vector<RecordedMessage> messages_;
};

}  // namespace lw
