#pragma once
// Every message box of the program goes through this seam. The windows use the
// Qt implementation; tests use RecordingMessageService and answer in advance.
// Texts are UTF-8 here; they are converted from CP932 where they come from
// stored data.

#include <string>

#include "common/Version.h"

namespace lw {

enum class MsgKind { Information, Warning, Error, Confirmation };
enum class MsgButtons { Ok, YesNo };
enum class MsgResult { Ok, Yes, No };

class MessageService {
 public:
  virtual ~MessageService() = default;
  // The plain message box: the text, an OK button, caption kAppTitle.
  virtual void ShowMessage(const std::string& text) = 0;
  // The standard message dialog of a kind with OK, or Yes and No.
  virtual MsgResult MessageDlg(const std::string& text, MsgKind kind, MsgButtons buttons) = 0;
  // The application's standard error box for an error that ends a user action.
  virtual void ShowError(const std::string& text) = 0;
};

}  // namespace lw
