/*
 * Turns the CP932 cells of a grid into UTF-8 CSV text and writes it to a file. Csv_Text converts
 * every cell, trims its padding, quotes it when needed, and ends each row with CRLF after a
 * leading byte-order mark. Export_Csv builds the whole text before touching the disk, writes it to
 * a temporary file beside the target, syncs it, renames it over the target and then syncs the
 * folder.
 */
#include "history/CsvExport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "common/AppError.h"
#include "common/ErrnoText.h"
#include "common/FileIo.h"
#include "common/Sjis.h"

namespace lw {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";  // U+3000 in UTF-8

std::string_view TrimPadding(std::string_view s) {
  for (;;) {
    if (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
      s.remove_prefix(1);
    } else if (s.starts_with(kIdeographicSpace)) {
      s.remove_prefix(kIdeographicSpace.size());
    } else {
      break;
    }
  }
  for (;;) {
    if (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
      s.remove_suffix(1);
    } else if (s.ends_with(kIdeographicSpace)) {
      s.remove_suffix(kIdeographicSpace.size());
    } else {
      break;
    }
  }
  return s;
}

// row counts the header as 0; column is shown counting from 1.
void AppendCell(std::string& out, std::string_view cp932, std::size_t row, std::size_t column) {
  std::string utf8;
  try {
    utf8 = ToUtf8(cp932);
  } catch (const EncodingError&) {
    throw AppError(std::to_string(row) + " 行目の " + std::to_string(column + 1) +
                   " 列目に Shift-JIS でない文字があります。");
  }
  const std::string_view cell = TrimPadding(utf8);
  // Only a cell holding a comma, a double quote, CR or LF is quoted; inside, each quote is
  // doubled: a"b becomes "a""b".
  if (cell.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += cell;
    return;
  }
  out += '"';
  for (char c : cell) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void AppendRow(std::string& out, const CsvRow& row, std::size_t index) {
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (i > 0) out += ',';
    AppendCell(out, row[i], index, i);
  }
  out += "\r\n";
}

// "/home/u/a.csv" gives "/home/u", "/a.csv" gives "/", a bare "a.csv" gives ".".
std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

[[noreturn]] void Fail(const std::string& path, int err) {
  throw AppError(path + "ファイルの書き込みに失敗しました（" + ErrnoText(err) + "）。");
}

}  // namespace

std::string Csv_Text(const CsvRow& header, const std::vector<CsvRow>& rows) {
  std::string out(kBom);
  AppendRow(out, header, 0);
  for (std::size_t i = 0; i < rows.size(); ++i) AppendRow(out, rows[i], i + 1);
  return out;
}

void Export_Csv(const std::string& path, const CsvRow& header, const std::vector<CsvRow>& rows) {
  const std::string text = Csv_Text(header, rows);  // conversion errors before any file
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) Fail(path, errno);
  // umask can only be read by setting it, so it is set to 0 and restored at once.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // With a umask of 022 the file gets 0644, as a plainly created file would.
  int err = ::fchmod(fd, 0666 & ~mask) != 0 ? errno : 0;  // mkostemp gives 0600
  if (err == 0) err = WriteAll(fd, text);
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  // The descriptor is closed on every path; its error is kept only when nothing failed earlier.
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(temp.c_str(), path.c_str()) != 0) err = errno;
  // Any failure removes the temporary file, so the target is never replaced.
  if (err != 0) {
    ::unlink(temp.c_str());
    Fail(path, err);
  }
  SyncFolder(FolderOf(path));
}

std::string WithCsvSuffix(const std::string& path) {
  // A name starting with a dot (".rireki") has no suffix either.
  if (std::filesystem::path(path).extension().empty()) return path + ".csv";
  return path;
}

}  // namespace lw
