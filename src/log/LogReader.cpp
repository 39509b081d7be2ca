#include "log/LogReader.h"

#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/AppError.h"
#include "common/Sjis.h"
#include "log/LogHash.h"

namespace lw {
namespace {

bool IsBlank(unsigned char c) { return c - 1u < 32u; }  // codes 1..32

// The next double quote in [p, end), or end. Fields are short, so 16 bytes at a
// time inline beats a memchr call; the loads never pass end.
inline char* FindQuote(char* p, char* end) {
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"');
  while (end - p >= 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, quote)));
    if (mask != 0) return p + __builtin_ctz(mask);
    p += 16;
  }
#endif
  while (p < end && *p != '"') ++p;
  return p;
}

const char* FieldName(int pos) {
  static constexpr const char* kNames[] = {"区分",     "開始日時", "終了日時",
                                           "通信時間", "度数",     "日数"};
  return pos >= 1 && pos <= 6 ? kNames[pos - 1] : "";
}

bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// A field's text for a message: characters as text, each byte that is a
// control code or no character as <hex>, so that a NUL cannot cut the message
// short and one bad byte does not hide the rest.
std::string Shown(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  if (bytes.size() > 40) bytes = bytes.substr(0, 40);
  std::string out = "「";
  for (std::size_t i = 0; i < bytes.size();) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    if (c >= 0x80) {
      const std::size_t len = IsLeadByte(c) && i + 1 < bytes.size() ? 2 : 1;
      try {
        out += ToUtf8(bytes.substr(i, len));
        i += len;
        continue;
      } catch (const EncodingError&) {
      }
    }
    out += '<';
    out += kHex[c >> 4];
    out += kHex[c & 15];
    out += '>';
    ++i;
  }
  return out + "」";
}

}  // namespace

void LogRow::Fail(const std::string& what) const {
  throw AppError(*path_ + " の " + std::to_string(line_) + " 行目: " + what + kRowFixHint);
}

void LogRow::FailMissing(int pos) const {
  Fail("項目が " + std::to_string(fields_->size()) + " 個しかなく、" + std::to_string(pos) +
       " 番目の項目（" + FieldName(pos) + "）がありません。");
}

void LogRow::FailNumber(int pos, std::string_view text) const {
  Fail(std::to_string(pos) + " 番目の項目（" + FieldName(pos) + "）" + Shown(text) +
       "は数値ではありません。");
}

void LogRow::FailDate(std::string_view date) const {
  Fail("開始日時の日付" + Shown(date) + "は数値ではありません。");
}

void LogRow::FailTuusin(std::string_view text) const {
  Fail("通信時間" + Shown(text) + "は「hh:mm:ss」の数値ではありません。");
}

void SplitCsvInPlace(char* p, char* end, std::vector<std::string_view>& out) {
  out.clear();
  while (p < end && IsBlank(static_cast<unsigned char>(*p))) ++p;
  while (p < end) {
    char* start;
    char* stop;
    if (*p == '"') {
      start = ++p;
      char* write = nullptr;  // set once a doubled quote moved the text down
      for (;;) {
        char* q = FindQuote(p, end);
        char* chunkEnd = q;
        if (q == end) q = nullptr;
        if (write != nullptr) {
          const std::size_t n = static_cast<std::size_t>(chunkEnd - p);
          std::memmove(write, p, n);
          write += n;
        }
        if (q == nullptr) {  // left open: the rest of the line
          stop = write != nullptr ? write : end;
          p = end;
          break;
        }
        if (q + 1 < end && q[1] == '"') {  // a pair stands for one quote
          if (write == nullptr) {
            write = q + 1;
          } else {
            *write++ = '"';
          }
          p = q + 2;
          continue;
        }
        stop = write != nullptr ? write : q;
        p = q + 1;
        break;
      }
    } else {
      start = p;
      while (p < end && *p != ',' && !IsBlank(static_cast<unsigned char>(*p))) ++p;
      stop = p;
    }
    out.emplace_back(start, static_cast<std::size_t>(stop - start));
    while (p < end && IsBlank(static_cast<unsigned char>(*p))) ++p;
    if (p < end && *p == ',') {
      ++p;
      while (p < end && IsBlank(static_cast<unsigned char>(*p))) ++p;
    }
  }
}

namespace {

// The shape every writer of the log produces, "f1","f2",...,"fn" with no
// doubled quote, split from a bit mask of its quotes: 16 bytes per compare
// instead of a branch per byte. Anything else (blanks, bare or doubled-quote
// fields, lines over 64 bytes) returns false and goes the general way, which
// gives the same fields for this shape.
bool SplitPlainQuoted(char* p, char* lineEnd, const char* bufferEnd,
                      std::vector<std::string_view>& out) {
#if defined(__SSE2__)
  const std::size_t len = static_cast<std::size_t>(lineEnd - p);
  if (len < 2 || len > 64 || *p != '"') return false;
  const std::size_t chunks = (len + 15) / 16;
  if (static_cast<std::size_t>(bufferEnd - p) < chunks * 16) return false;  // never read past
  const __m128i quote = _mm_set1_epi8('"');
  std::uint64_t quotes = 0;
  for (std::size_t i = 0; i < chunks; ++i) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    quotes |= static_cast<std::uint64_t>(
                  static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, quote))))
              << (16 * i);
  }
  if (len < 64) quotes &= (std::uint64_t{1} << len) - 1;  // bytes after the line
  out.clear();
  while (quotes != 0) {
    const unsigned open = static_cast<unsigned>(__builtin_ctzll(quotes));
    quotes &= quotes - 1;
    if (quotes == 0) return false;  // left open
    const unsigned close = static_cast<unsigned>(__builtin_ctzll(quotes));
    quotes &= quotes - 1;
    out.emplace_back(p + open + 1, close - open - 1);
    if (close + 1 == len) return true;  // no quote can follow: they are masked to the line
    // Next must be exactly a comma and the next field's opening quote.
    if (p[close + 1] != ',' || quotes == 0 ||
        static_cast<unsigned>(__builtin_ctzll(quotes)) != close + 2) {
      return false;
    }
  }
  return false;
#else
  (void)p, (void)lineEnd, (void)bufferEnd, (void)out;
  return false;
#endif
}

// The first CR or LF in [p, end), or null. Lines are short: 16 bytes at a
// time inline, no call.
inline char* FindLineEnd(char* p, char* end) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  while (end - p >= 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const unsigned hits = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf))));
    if (hits != 0) return p + __builtin_ctz(hits);
    p += 16;
  }
#endif
  for (; p < end; ++p) {
    if (*p == '\r' || *p == '\n') return p;
  }
  return nullptr;
}

// The Lines pass: a byte 26 ends a line's text too, so that none is left
// behind in what the upgrade writes.
char* FindLineEndOrCtrlZ(char* p, char* end) {
  for (; p < end; ++p) {
    if (*p == '\r' || *p == '\n' || *p == 26) return p;
  }
  return nullptr;
}

bool IsHidden(unsigned char c) { return c > 32 && c != 26; }

}  // namespace

// The loop itself, fed with blocks by ReadLogBlocks.
class LogScanner {
 public:
  LogScanner(const std::string& name, LogVisitor visit, LogPass pass)
      : row_(&name, &fields_), visit_(visit), pass_(pass) {}

  // Visits every complete line in [p, end) and returns where the first
  // incomplete one starts (a CR at the very end waits for the next byte);
  // with last set, the rest is a line. A byte 26 ends the data: the line
  // before it is visited, then stopped().
  char* Feed(char* p, char* end, bool last) {
    if (p == end) return end;  // also keeps a null empty span from memchr
    if (pass_ == LogPass::Rows) {
      if (char* z = static_cast<char*>(std::memchr(p, 26, static_cast<std::size_t>(end - p)))) {
        zAt_ = static_cast<std::uint64_t>(z - p);
        LookPast(z + 1, end);
        end = z;
        last = true;
        stopped_ = true;
      }
    }
    for (;;) {
      for (; p < end && static_cast<unsigned char>(*p) <= 32; ++p) {
        if (*p == '\n') {
          ++line_;
        } else if (*p == '\r') {
          if (p + 1 == end && !last) return p;  // CR LF or a lone CR: the next byte tells
          if (p + 1 == end || p[1] != '\n') ++line_;
        }
      }
      if (p == end) break;
      char* lineEnd = pass_ == LogPass::Rows ? FindLineEnd(p, end) : FindLineEndOrCtrlZ(p, end);
      if (lineEnd == nullptr) {
        if (!last) return p;
        lineEnd = end;
      }
      row_.line_ = line_;
      if (pass_ == LogPass::Lines) {
        row_.text_ = std::string_view(p, static_cast<std::size_t>(lineEnd - p));
      } else if (!SplitPlainQuoted(p, lineEnd, end, fields_)) {
        SplitCsvInPlace(p, lineEnd, fields_);
      }
      visit_(row_);
      p = lineEnd;
    }
    if (stopped_) end_ = {true, line_, end_.rowsAfter, 0};
    return end;
  }

  // After the stop: notes whether [p, end) holds anything a reader would read.
  void LookPast(const char* p, const char* end) {
    for (; p < end && !end_.rowsAfter; ++p)
      end_.rowsAfter = IsHidden(static_cast<unsigned char>(*p));
  }

  bool stopped() const { return stopped_; }
  // Where the byte 26 stood in the block it was found in.
  std::uint64_t zAt() const { return zAt_; }
  const LogEnd& end() const { return end_; }

 private:
  std::vector<std::string_view> fields_;
  LogRow row_;
  LogVisitor visit_;
  LogPass pass_;
  std::int64_t line_ = 1;
  bool stopped_ = false;
  std::uint64_t zAt_ = 0;
  LogEnd end_;
};

LogEnd ReadLogBlocks(LogSource read, const std::string& name, LogVisitor visit,
                     std::size_t blockSize, LogPass pass, LogHash* hash) {
  std::size_t capacity = blockSize < 2 ? 2 : blockSize;  // room for a held CR and one more byte
  std::unique_ptr<char[]> buffer(new char[capacity]);
  std::size_t held = 0;    // bytes of an unfinished line kept at the front
  std::uint64_t base = 0;  // the offset of the buffer's first byte
  LogScanner scanner(name, visit, pass);
  for (;;) {
    if (held == capacity) {  // one line longer than the buffer: grow for it
      std::unique_ptr<char[]> bigger(new char[capacity * 2]);
      std::memcpy(bigger.get(), buffer.get(), held);
      buffer = std::move(bigger);
      capacity *= 2;
    }
    const std::size_t n = read(buffer.get() + held, capacity - held);
    const bool last = n == 0;
    char* begin = buffer.get();
    char* end = begin + held + n;
    if (hash != nullptr) {  // before the split rewrites bytes in place
      const char* fresh = begin + held;
      const void* z = pass == LogPass::Rows ? std::memchr(fresh, 26, n) : nullptr;
      hash->Add(std::string_view(
          fresh, z != nullptr ? static_cast<std::size_t>(static_cast<const char*>(z) - fresh) : n));
    }
    char* rest = scanner.Feed(begin, end, last);
    if (scanner.stopped()) {
      LogEnd result = scanner.end();
      result.ctrlZAt = base + scanner.zAt();
      while (!result.rowsAfter) {
        const std::size_t more = read(begin, capacity);
        if (more == 0) break;
        scanner.LookPast(begin, begin + more);
        result.rowsAfter = scanner.end().rowsAfter;
      }
      return result;
    }
    if (last) return {};
    held = static_cast<std::size_t>(end - rest);
    base += static_cast<std::uint64_t>(rest - begin);
    std::memmove(begin, rest, held);
  }
}

}  // namespace lw
