#include "log/LogReader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <memory>

#include "common/AppError.h"
#include "common/Sjis.h"

namespace lw {
namespace {

constexpr std::size_t kBlock = 1 << 20;

bool IsBlank(unsigned char c) { return c - 1u < 32u; }  // codes 1..32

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

bool ParseLogInt(std::string_view text, std::int32_t& value) {
  const char* p = text.data();
  const char* end = p + text.size();
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  if (p == end) return false;
  std::uint64_t magnitude = 0;
  // Unsigned parsing refuses a second sign, blanks and everything else.
  const auto [stop, ec] = std::from_chars(p, end, magnitude);
  if (ec != std::errc{} || stop != end) return false;
  if (magnitude > (negative ? 2147483648u : 2147483647u)) return false;
  value = negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude))
                   : static_cast<std::int32_t>(magnitude);
  return true;
}

void LogRow::Fail(const std::string& what) const {
  throw AppError(*path_ + " の " + std::to_string(line_) + " 行目: " + what);
}

std::string_view LogRow::Field(int pos) const {
  if (pos < 1 || static_cast<std::size_t>(pos) > fields_->size()) {
    Fail("項目が " + std::to_string(fields_->size()) + " 個しかなく、" + std::to_string(pos) +
         " 番目の項目（" + FieldName(pos) + "）がありません。");
  }
  return (*fields_)[static_cast<std::size_t>(pos - 1)];
}

std::int32_t LogRow::IntField(int pos) const {
  const std::string_view text = Field(pos);
  std::int32_t value = 0;
  if (!ParseLogInt(text, value)) {
    Fail(std::to_string(pos) + " 番目の項目（" + FieldName(pos) + "）" + Shown(text) +
         "は数値ではありません。");
  }
  return value;
}

std::int32_t LogRow::StartYmd() const {
  const std::string_view date = Field(2).substr(0, 8);
  std::int32_t value = 0;
  if (!ParseLogInt(date, value)) {
    Fail("開始日時の日付" + Shown(date) + "は数値ではありません。");
  }
  return value;
}

Duration LogRow::TuusinLength() const {
  const std::string_view text = Field(4);
  std::int32_t part[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    const std::size_t at = static_cast<std::size_t>(3 * i);
    const std::string_view digits = at < text.size() ? text.substr(at, 2) : std::string_view{};
    if (!ParseLogInt(digits, part[i])) {
      Fail("通信時間" + Shown(text) + "は「hh:mm:ss」の数値ではありません。");
    }
  }
  return MakeDuration(part[0], part[1], part[2]);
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
        char* q = static_cast<char*>(std::memchr(p, '"', static_cast<std::size_t>(end - p)));
        char* chunkEnd = q != nullptr ? q : end;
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

LogScanner::LogScanner(const std::string& name, LogVisitor visit) : name_(&name), visit_(visit) {}

char* LogScanner::Feed(char* p, char* end, bool last) {
  if (stopped_) return end;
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
    char* lf = static_cast<char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    if (lf == nullptr) {
      if (!last) return p;
      lf = end;
    }
    char* lineEnd = lf;
    if (lineEnd[-1] == '\r') --lineEnd;  // lineEnd > p: *p is no blank
    SplitCsvInPlace(p, lineEnd, fields_);
    row.line_ = line_;
    visit_(row);
    p = lf;
  }
}

void ReadLogMemory(std::span<char> data, const std::string& name, LogVisitor visit) {
  LogScanner scanner(name, visit);
  scanner.Feed(data.data(), data.data() + data.size(), true);
}

void ReadLog(const std::string& path, LogVisitor visit) {
  int raw;
  do {
    raw = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (raw < 0 && errno == EINTR);
  if (raw < 0) throw AppError(path + "ファイルのOPENに失敗しました。");
  const Fd fd{raw};
  ::posix_fadvise(fd.fd, 0, 0, POSIX_FADV_SEQUENTIAL);

  std::size_t capacity = kBlock;
  std::unique_ptr<char[]> buffer(new char[capacity]);
  std::size_t held = 0;  // bytes of an unfinished line kept at the front
  LogScanner scanner(path, visit);
  for (;;) {
    if (held == capacity) {  // one line longer than the buffer: grow for it
      std::unique_ptr<char[]> bigger(new char[capacity * 2]);
      std::memcpy(bigger.get(), buffer.get(), held);
      buffer = std::move(bigger);
      capacity *= 2;
    }
    const ssize_t n = ::read(fd.fd, buffer.get() + held, capacity - held);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw AppError(path + "ファイルの読み込みに失敗しました。(" + std::strerror(errno) + ")");
    }
    const bool last = n == 0;
    char* begin = buffer.get();
    char* end = begin + held + static_cast<std::size_t>(n);
    char* rest = scanner.Feed(begin, end, last);
    if (last || scanner.stopped()) return;
    held = static_cast<std::size_t>(end - rest);
    std::memmove(begin, rest, held);
  }
}

}  // namespace lw
