#pragma once
// Shift-JIS (code page 932) <-> UTF-8 through glibc iconv's "CP932", which
// knows the NEC specials such as ①-⑩ that plain "SHIFT_JIS" lacks.
//
//   ToUtf8("\x87\x40")   -> "①"
//   FromUtf8("①")        -> "\x87\x40"
//   ToUtf8("\x87")       -> throws EncodingError{offset 0}
// Stored texts and log fields stay CP932 bytes in the core; convert only where
// a text meets the user or the file system.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace lw {

class EncodingError : public std::runtime_error {
 public:
  EncodingError(const std::string& what, std::size_t offset)
      : std::runtime_error(what), offset_(offset) {}
  std::size_t offset() const { return offset_; }

 private:
  std::size_t offset_;
};

std::string ToUtf8(std::string_view cp932);
std::string FromUtf8(std::string_view utf8);
// Any two encodings iconv knows, e.g. ConvertText(bytes, "UTF-8", "UTF-16LE").
std::string ConvertText(std::string_view in, const char* to, const char* from);

}  // namespace lw
