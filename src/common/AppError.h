#pragma once
// An error that ends the user's action in progress: the window catches it at
// the top of its handler and shows its text in the standard error box.

#include <stdexcept>
#include <string>

namespace lw {

class AppError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;  // what(): UTF-8 text for the user
};

}  // namespace lw
