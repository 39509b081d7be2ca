/*
 * Appends each message box call, in order, to messages_ for a test to read back, and answers
 * question boxes from answers_, which tests fill in advance.
 */
#include "support/RecordingMessageService.h"

namespace lw {

void RecordingMessageService::ShowMessage(const std::string& text) {
  messages_.push_back({RecordedMessage::Type::Plain, text});
}

MsgResult RecordingMessageService::MessageDlg(const std::string& text, MsgKind kind,
                                              MsgButtons buttons) {
  messages_.push_back({RecordedMessage::Type::Dialog, text, kind, buttons});
  // An Ok-only box asks nothing, so it takes no queued answer and leaves the queue for the next
  // real question.
  if (buttons == MsgButtons::Ok) return MsgResult::Ok;
  if (answers_.empty()) return MsgResult::No;
  const MsgResult answer = answers_.front();
  answers_.pop_front();
  return answer;
}

void RecordingMessageService::ShowError(const std::string& text) {
  messages_.push_back({RecordedMessage::Type::Error, text});
}

}  // namespace lw
