#pragma once
// CP932 text of the log for the screen, in UTF-8. Bytes that are no CP932
// show as U+FFFD each, so a damaged row can still be seen and corrected.
//
//   Cp932ToShown("\x82\xA0")  -> "あ"
//   Cp932ToShown("1\xFF" "2") -> "1\uFFFD2"

#include <string>
#include <string_view>

namespace lw {

std::string Cp932ToShown(std::string_view cp932);

}  // namespace lw
