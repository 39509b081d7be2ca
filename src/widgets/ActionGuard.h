#pragma once
// Runs one user action; an error it does not handle itself ends the action
// with the standard error box, and the program keeps running.

#include <exception>
#include <utility>

#include "common/AppError.h"
#include "common/MessageService.h"

namespace lw {

template <typename Action>
bool RunAction(MessageService& messages, Action&& action) {
  try {
    std::forward<Action>(action)();
    return true;
  } catch (const std::exception& e) {
    messages.ShowError(e.what());
  }
  return false;
}

}  // namespace lw
