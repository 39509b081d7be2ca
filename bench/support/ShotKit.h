#pragma once
// What the screenshot and window benchmark programs share: the application
// set up as the program sets it up, a screenshot taken with ImageMagick's
// import, an alarm that stays silent and message boxes that never block.
//
//   QApplication app(argc, argv);
//   lw::bench::SetUpLikeTheProgram();
//   ...
//   lw::bench::TakeShot(dir + "/history.png", disp.winId());  // 0: the whole screen

#include <QString>
#include <QWidget>
#include <string>
#include <vector>

#include "common/AlarmPlayer.h"
#include "common/MessageService.h"

namespace lw::bench {

// The application title and the font substitutions of the real program.
void SetUpLikeTheProgram();

// Draws what is pending, then writes file from the X window (the whole
// screen when window is 0); prints "wrote FILE" or "FAILED FILE" and note.
bool TakeShot(const QString& file, WId window = 0, const QString& note = QString());

// An alarm that plays nothing: the windows under test need one.
class SilentPlayer final : public AlarmPlayer {
 public:
  void SetFileName(const std::string& path) override { name_ = path; }
  const std::string& FileName() const override { return name_; }
  bool Open(std::string&) override { return true; }
  bool Play(std::string&) override { return true; }
  void Stop() override {}
  void Close() override {}

 private:
  std::string name_;
};

// Message boxes for a program that runs unattended: each box is kept, none is
// shown, and every question gets the same answer.
class KeptMessages final : public MessageService {
 public:
  struct Box {
    bool dialog;  // came through MessageDlg
    std::string text;
  };
  void ShowMessage(const std::string& text) override { boxes.push_back({false, text}); }
  MsgResult MessageDlg(const std::string& text, MsgKind, MsgButtons buttons) override {
    boxes.push_back({true, text});
    return buttons == MsgButtons::Ok ? MsgResult::Ok : answer;
  }
  void ShowError(const std::string& text) override { boxes.push_back({false, text}); }

  MsgResult answer = MsgResult::No;
  std::vector<Box> boxes;
};

}  // namespace lw::bench
