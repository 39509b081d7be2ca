/*
 * Turns the bytes of a regedit export into key-qualified values plus a list of per-line problems.
 * Parse_Reg_File first decodes the whole file to UTF-8, then splits it at LF and checks the
 * header. It then walks the lines, keeping the current key; each value line, with its backslash
 * continuations joined, goes through ParseValue, which relies on TakeQuoted, ParseDword and
 * StartsWithNoCase. Only undecodable bytes or a wrong header throw; any other bad line is recorded
 * and skipped.
 */
#include "config/RegFile.h"

#include <cctype>
#include <optional>

#include "common/AppError.h"
#include "common/Sjis.h"

namespace lw {
namespace {

constexpr std::string_view kVersion5 = "Windows Registry Editor Version 5.00";
constexpr std::string_view kVersion4 = "REGEDIT4";

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  // CR is trimmed only at the end, which removes the CR of CR LF lines, since splitting happens at
  // LF alone.
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
    s.remove_suffix(1);
  }
  return s;
}

std::string Decode(std::string_view bytes, bool& unicode) {
  // An FF FE byte-order mark selects UTF-16LE, anything else is read as Shift-JIS; unicode is set
  // even when decoding then throws.
  unicode = bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE';
  try {
    return unicode ? ConvertText(bytes.substr(2), "UTF-8", "UTF-16LE") : ToUtf8(bytes);
  } catch (const EncodingError& e) {
    throw AppError(std::string(unicode ? "UTF-16LE" : "Shift-JIS") +
                   " として読めないバイトがあります（" +
                   std::to_string(e.offset() + (unicode ? 2 : 0)) + " バイト目）。");
  }
}

// A quoted text at the start of s with regedit's escapes \\ and \"; s is left
// after the closing quote.
std::optional<std::string> TakeQuoted(std::string_view& s) {
  if (s.empty() || s[0] != '"') return std::nullopt;
  std::string out;
  for (std::size_t i = 1; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == '\\' || s[i + 1] == '"')) {
      out += s[++i];
    } else if (s[i] == '"') {
      s.remove_prefix(i + 1);
      return out;
    } else {
      out += s[i];
    }
  }
  // Without a closing quote the result is nullopt and s is left unchanged.
  return std::nullopt;
}

std::optional<std::uint32_t> ParseDword(std::string_view hex) {
  // At most eight hex digits, so the value always fits 32 bits; "0000000a" gives 10.
  if (hex.empty() || hex.size() > 8) return std::nullopt;
  std::uint32_t v = 0;
  for (char c : hex) {
    const int digit = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
    if (digit < 0) return std::nullopt;
    v = v << 4 | static_cast<std::uint32_t>(digit);
  }
  return v;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(s[i])) !=
        std::tolower(static_cast<unsigned char>(prefix[i]))) {
      return false;
    }
  }
  return true;
}

// One value line (continuations joined); false when it is not understood.
bool ParseValue(std::string_view s, RegValue& v) {
  // "@" leaves name empty, marking the key's default value.
  if (!s.empty() && s[0] == '@') {
    s.remove_prefix(1);
  } else if (auto name = TakeQuoted(s)) {
    v.name = std::move(*name);
  } else {
    return false;
  }
  s = Trim(s);
  if (s.empty() || s[0] != '=') return false;
  s = Trim(s.substr(1));
  // "-" after "=" asks for the value to be deleted.
  if (s == "-") {
    v.kind = RegValue::Kind::Delete;
    return true;
  }
  if (auto text = TakeQuoted(s)) {
    v.kind = RegValue::Kind::String;
    v.text = std::move(*text);
    // A string counts only when nothing but blanks follows its closing quote.
    return Trim(s).empty();
  }
  // The dword prefix matches in any case; s was trimmed earlier, so trailing blanks do not make
  // ParseDword fail.
  if (StartsWithNoCase(s, "dword:")) {
    const auto number = ParseDword(s.substr(6));
    if (!number) return false;
    v.kind = RegValue::Kind::Dword;
    v.number = *number;
    return true;
  }
  const std::size_t colon = s.find(':');
  // For the hex kinds only the type before the colon is kept, e.g. "hex(2)"; the data itself is
  // not read.
  if (StartsWithNoCase(s, "hex") && colon != std::string_view::npos) {
    v.kind = RegValue::Kind::Other;
    v.text = std::string(s.substr(0, colon));
    return true;
  }
  return false;
}

}  // namespace

RegFile Parse_Reg_File(std::string_view bytes) {
  RegFile file;
  const std::string text = Decode(bytes, file.unicode);
  std::vector<std::string_view> lines;
  // "<=" keeps the text after the last LF as a final line, even when it is empty; the views point
  // into text, which lives until the function returns.
  for (std::size_t at = 0; at <= text.size();) {
    std::size_t lf = text.find('\n', at);
    if (lf == std::string::npos) lf = text.size();
    lines.push_back(std::string_view(text).substr(at, lf - at));
    at = lf + 1;
  }

  std::size_t i = 0;
  while (i < lines.size() && Trim(lines[i]).empty()) ++i;
  const std::string_view header = i < lines.size() ? Trim(lines[i]) : std::string_view{};
  if (header != kVersion5 && header != kVersion4) {
    throw AppError("regedit で書き出したファイルではありません（1 行目が「" +
                   std::string(kVersion5) + "」でも「" + std::string(kVersion4) +
                   "」でもありません）。");
  }

  std::optional<std::string> key;
  for (++i; i < lines.size(); ++i) {
    // Line numbers are 1-based and count every line of the decoded text, blank ones included.
    const int lineNo = static_cast<int>(i) + 1;
    std::string_view line = Trim(lines[i]);
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      const bool closed = line.back() == ']';
      // "[-...]" deletes a key; the key is reset, so the values that follow become "no key"
      // problems.
      if (closed && line.size() > 2 && line[1] == '-') {
        file.problems.push_back({lineNo, "キーの削除は取り込みません。"});
        key.reset();
      } else if (closed) {
        key = std::string(line.substr(1, line.size() - 2));
      } else {
        file.problems.push_back({lineNo, "キーの行が「]」で終わっていません。"});
        key.reset();
      }
      continue;
    }
    std::string joined(line);  // long binary data goes on over lines ending in "\"
    // Joined lines are consumed through ++i, so the loop does not visit them again; value.line
    // stays at the first line, and a backslash on the very last line is kept.
    while (!joined.empty() && joined.back() == '\\' && i + 1 < lines.size()) {
      joined.pop_back();
      joined += Trim(lines[++i]);
    }
    RegValue value;
    value.line = lineNo;
    // Values before any key, or after a refused key line, are recorded as problems rather than
    // values.
    if (!key) {
      file.problems.push_back({lineNo, "どのキーにも属さない行です。"});
    } else if (!ParseValue(joined, value)) {
      file.problems.push_back({lineNo, "値の行として読めません。"});
    } else {
      value.key = *key;
      file.values.push_back(std::move(value));
    }
  }
  return file;
}

}  // namespace lw
