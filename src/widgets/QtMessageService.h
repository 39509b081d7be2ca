#pragma once
// The message boxes of the program on Qt. Tests may queue answers with
// setNextAnswer (or turn boxes off entirely) so that no test blocks on a
// modal box; the queued answers are used before any box would be shown.

#include <QWidget>
#include <deque>
#include <vector>

#include "common/RecordingMessageService.h"

namespace lw {

class QtMessageService final : public MessageService {
 public:
  void ShowMessage(const std::string& text) override;
  MsgResult MessageDlg(const std::string& text, MsgKind kind, MsgButtons buttons) override;
  void ShowError(const std::string& text) override;

  void setParent(QWidget* parent) { parent_ = parent; }
  // Tests: record instead of showing, answering Yes/No from the queue.
  void setScripted(bool on) { scripted_ = on; }
  void setNextAnswer(MsgResult answer) { recorder_.setNextAnswer(answer); }
  const std::vector<RecordedMessage>& messages() const { return recorder_.messages(); }
  void clear() { recorder_.clear(); }

 private:
  QWidget* parent_ = nullptr;
  bool scripted_ = false;
  RecordingMessageService recorder_;
};

}  // namespace lw
