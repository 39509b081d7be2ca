/*
 * Converts bytes between two encodings with one iconv descriptor per call, growing the output as
 * needed; a bad or cut-off sequence throws EncodingError carrying its byte offset, and ToUtf8 and
 * FromUtf8 fix the pair to CP932 and UTF-8.
 */
#include "common/Sjis.h"

#include <iconv.h>

#include <cerrno>

namespace lw {

std::string ConvertText(std::string_view in, const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  // (iconv_t)-1 is how iconv_open reports a failure.
  if (cd == reinterpret_cast<iconv_t>(-1)) {  // NOLINT(performance-no-int-to-ptr)
    throw EncodingError(std::string("iconv cannot convert ") + from + " to " + to, 0);
  }
  std::string out;
  // Three output bytes per input byte plus slack is the first guess; an E2BIG below doubles the
  // buffer.
  out.resize(in.size() * 3 + 8);
  char* src = const_cast<char*>(in.data());
  std::size_t srcLeft = in.size();
  char* dst = out.data();
  std::size_t dstLeft = out.size();
  while (srcLeft > 0) {
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<std::size_t>(-1)) continue;
    const int err = errno;
    if (err == E2BIG) {
      const std::size_t used = out.size() - dstLeft;
      out.resize(out.size() * 2);
      // Resizing may move the buffer, so dst is rebuilt from the count of bytes already written.
      dst = out.data() + used;
      dstLeft = out.size() - used;
      continue;
    }
    const std::size_t offset = in.size() - srcLeft;
    iconv_close(cd);
    throw EncodingError(std::string(err == EINVAL ? "incomplete " : "invalid ") + from +
                            " byte sequence at byte offset " + std::to_string(offset),
                        offset);
  }
  iconv_close(cd);
  out.resize(out.size() - dstLeft);
  return out;
}

std::string ToUtf8(std::string_view cp932) { return ConvertText(cp932, "UTF-8", "CP932"); }
std::string FromUtf8(std::string_view utf8) { return ConvertText(utf8, "CP932", "UTF-8"); }

}  // namespace lw
