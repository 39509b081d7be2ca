#include "history/ShownText.h"

#include "common/Sjis.h"

namespace lw {

std::string Cp932ToShown(std::string_view cp932) {
  std::string text;
  while (!cp932.empty()) {
    try {
      text += ToUtf8(cp932);
      break;
    } catch (const EncodingError& e) {
      // The good part before the fault, one replacement, then go on after it.
      text += ToUtf8(cp932.substr(0, e.offset()));
      text += "\uFFFD";
      cp932.remove_prefix(e.offset() + 1);
    }
  }
  return text;
}

}  // namespace lw
