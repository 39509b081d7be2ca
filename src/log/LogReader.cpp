#include "log/LogReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/AppError.h"
#include "common/Sjis.h"

namespace lw {
namespace {

constexpr std::size_t kBlock = 1 << 20;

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

// A field's text for a message: UTF-8 where it converts, else its bytes in hex.
std::string Shown(std::string_view bytes) {
  if (bytes.size() > 40) bytes = bytes.substr(0, 40);
  try {
    return "「" + ToUtf8(bytes) + "」";
  } catch (const EncodingError&) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "「";
    for (unsigned char c : bytes) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
    return out + "」";
  }
}

struct Fd {
  int fd;
  ~Fd() { ::close(fd); }
};

}  // namespace

void LogRow::Fail(const std::string& what) const {
  throw AppError(*path_ + " の " + std::to_string(line_) + " 行目: " + what);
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

}  // namespace

namespace {

// Lines are short: look at the next 64 bytes with four compares before
// paying for a call to memchr.
char* FindLineFeed(char* p, char* end) {
  char* from = p;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  for (int i = 0; i < 4 && end - from >= 16; ++i, from += 16) {
    const unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from)), lf)));
    if (hits != 0) return from + __builtin_ctz(hits);
  }
#endif
  return static_cast<char*>(std::memchr(from, '\n', static_cast<std::size_t>(end - from)));
}

}  // namespace

LogScanner::LogScanner(const std::string& name, LogVisitor visit) : name_(&name), visit_(visit) {}

char* LogScanner::Feed(char* p, char* end, bool last) {
  if (stopped_ || p == end) return end;  // also keeps a null empty span from memchr
  if (char* z = static_cast<char*>(std::memchr(p, 26, static_cast<std::size_t>(end - p)))) {
    end = z;
    last = true;
    stopped_ = true;
  }
  LogRow row(name_, &fields_);
  for (;;) {
    while (p < end && static_cast<unsigned char>(*p) <= 32) {
      if (*p == '\n') ++line_;
      ++p;
    }
    if (p == end) return end;
    char* lf = FindLineFeed(p, end);
    if (lf == nullptr) {
      if (!last) return p;
      lf = end;
    }
    char* lineEnd = lf;
    if (lineEnd[-1] == '\r') --lineEnd;  // lineEnd > p: *p is no blank
    if (!SplitPlainQuoted(p, lineEnd, end, fields_)) SplitCsvInPlace(p, lineEnd, fields_);
    row.line_ = line_;
    visit_(row);
    p = lf;
  }
}

void ReadLogMemory(std::span<char> data, const std::string& name, LogVisitor visit) {
  LogScanner scanner(name, visit);
  scanner.Feed(data.data(), data.data() + data.size(), true);
}

bool ReadLogBlocks(LogSource read, const std::string& name, LogVisitor visit,
                   std::size_t blockSize) {
  std::size_t capacity = blockSize < 1 ? 1 : blockSize;
  std::unique_ptr<char[]> buffer(new char[capacity]);
  std::size_t held = 0;  // bytes of an unfinished line kept at the front
  LogScanner scanner(name, visit);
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
    char* rest = scanner.Feed(begin, end, last);
    if (last || scanner.stopped()) return scanner.stopped();
    held = static_cast<std::size_t>(end - rest);
    std::memmove(begin, rest, held);
  }
}

namespace {

Fd OpenLog(const std::string& path) {
  int raw;
  do {
    raw = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (raw < 0 && errno == EINTR);
  if (raw < 0) throw AppError(path + "ファイルのOPENに失敗しました。");
  return Fd{raw};
}

[[noreturn]] void FailRead(const std::string& path) {
  throw AppError(path + "ファイルの読み込みに失敗しました。(" + std::strerror(errno) + ")");
}

// Reads up to max bytes at offset; fewer only at the end of the file.
std::size_t ReadAt(const Fd& fd, const std::string& path, char* dest, std::size_t max,
                   std::uint64_t offset) {
  for (;;) {
    const ssize_t n = ::pread(fd.fd, dest, max, static_cast<off_t>(offset));
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) FailRead(path);
  }
}

}  // namespace

void ReadLog(const std::string& path, LogVisitor visit) {
  const Fd fd = OpenLog(path);
  ::posix_fadvise(fd.fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  auto readBlock = [&](char* dest, std::size_t max) -> std::size_t {
    for (;;) {
      const ssize_t n = ::read(fd.fd, dest, max);
      if (n >= 0) return static_cast<std::size_t>(n);
      if (errno != EINTR) FailRead(path);
    }
  };
  ReadLogBlocks(readBlock, path, visit, kBlock);
}

bool ReadLogRange(const std::string& path, std::uint64_t begin, std::uint64_t end,
                  LogVisitor visit) {
  const Fd fd = OpenLog(path);
  std::uint64_t at = begin;
  auto readBlock = [&](char* dest, std::size_t max) -> std::size_t {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(max, end - at));
    const std::size_t n = want == 0 ? 0 : ReadAt(fd, path, dest, want, at);
    at += n;
    return n;
  };
  return ReadLogBlocks(readBlock, path, visit, kBlock);
}

LogSplit SplitLogAt(const std::string& path, std::uint64_t offset) {
  const Fd fd = OpenLog(path);
  struct stat st {};
  if (::fstat(fd.fd, &st) != 0) FailRead(path);
  LogSplit split{static_cast<std::uint64_t>(st.st_size), static_cast<std::uint64_t>(st.st_size)};
  char chunk[4096];
  for (std::uint64_t at = offset; at < split.size;) {
    const std::size_t n = ReadAt(fd, path, chunk, sizeof chunk, at);
    if (n == 0) break;
    if (const void* lf = std::memchr(chunk, '\n', n)) {
      split.lineStart = at + static_cast<std::uint64_t>(static_cast<const char*>(lf) - chunk) + 1;
      break;
    }
    at += n;
  }
  return split;
}

}  // namespace lw
