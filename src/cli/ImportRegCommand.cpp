#include "cli/ImportRegCommand.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "cli/ConsoleMessages.h"
#include "common/AppError.h"
#include "common/ErrnoText.h"
#include "config/DataFolder.h"
#include "config/InstanceLock.h"
#include "config/RegImport.h"

namespace lw {
namespace {

constexpr const char* kUsage =
    "使い方: lineward import-reg ファイル\n"
    "  Windows 版の regedit で書き出したキー（HKEY_LOCAL_MACHINE\\SOFTWARE\\MRV\\LW10）の\n"
    "  設定を取り込みます。LW10.CSV はそのまま使えます。\n"
    "  取り込めない値が一つでもあれば、何も取り込みません。\n";

// An export of the program's key is a few kilobytes; a file far larger is
// not one, and is not read into memory.
constexpr off_t kLargestExport = off_t{4} << 20;

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Only a regular file, and only up to the largest export: a pipe or a
// device is not waited on (O_NONBLOCK) nor read without end.
std::string ReadExport(const std::string& path) {
  const Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) throw AppError(path + " を開けません（" + ErrnoText(errno) + "）。");
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) {
    throw AppError(path + " を読めません（" + ErrnoText(errno) + "）。");
  }
  if (S_ISDIR(st.st_mode)) throw AppError(path + " を読めません（" + ErrnoText(EISDIR) + "）。");
  if (!S_ISREG(st.st_mode)) throw AppError(path + " は通常のファイルではありません。");
  const std::string tooLarge = path + " は regedit の書き出したファイルにしては大きすぎます（" +
                               std::to_string(kLargestExport >> 20) + " MB まで）。";
  if (st.st_size > kLargestExport) throw AppError(tooLarge);
  std::string bytes(static_cast<std::size_t>(kLargestExport) + 1, '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {  // up to one byte more than allowed: a file that grew says so
    const ssize_t n = ::read(fd.get(), bytes.data() + got, bytes.size() - got);
    if (n == 0) break;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw AppError(path + " を読めません（" + ErrnoText(errno) + "）。");
    got += static_cast<std::size_t>(n);
  }
  if (got > static_cast<std::size_t>(kLargestExport)) throw AppError(tooLarge);
  bytes.resize(got);
  return bytes;
}

void List(std::ostream& out, const char* title, const std::vector<std::string>& lines) {
  out << title << " " << lines.size() << " 個\n";
  for (const std::string& line : lines) out << "  " << line << "\n";
}

}  // namespace

int Run_Import_Reg(const std::vector<std::string>& args, const CommandEnv& env) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    env.out << kUsage;
    return 0;
  }
  if (args.size() != 1) {
    env.err << "lineward import-reg: ファイルを一つ指定してください。\n" << kUsage;
    return 2;
  }
  // Held for the whole import: the window writes its own values back when it
  // closes, and one started meanwhile must not.
  InstanceLock window(env.instanceLock);
  if (window.Acquire() == InstanceLock::State::HeldElsewhere) {
    env.err << "lineward import-reg: Lineward のウィンドウが開いています。"
               "ウィンドウを閉じてから取り込んでください。\n";
    return 1;
  }
  try {
    const std::string bytes = ReadExport(args[0]);
    EnsureFolder(env.dataFolder.empty() ? "/" : env.dataFolder);
    ConsoleMessages messages(env.err);
    RegOpe reg(env.registryPath);
    reg.setBusyTimeoutMs(env.storeWaitMs);
    ConfigStore store(reg, messages, env.dataFolder, "");
    ImportResult result;
    try {
      result = Import_Reg(bytes, store);
    } catch (const AppError& e) {
      throw AppError(args[0] + ": " + e.what());
    }
    if (!result.refused.empty()) {
      List(env.out, "取り込めない値", result.refused);
      List(env.out, "取り込まなかったもの", result.skipped);
      env.err << "lineward import-reg: " << args[0]
              << " に取り込めない値があるため、何も取り込みませんでした。\n";
      return 1;
    }
    env.out << "取り込んだ値 " << result.stored.size() << " 個（" << env.registryPath << "）\n";
    for (const std::string& line : result.stored) env.out << "  " << line << "\n";
    List(env.out, "取り込まなかったもの", result.skipped);
    if (result.stored.empty()) {
      env.err << "lineward import-reg: " << args[0] << " に取り込める値がありませんでした。\n";
      return 1;
    }
    return 0;
  } catch (const AppError& e) {
    env.err << "lineward import-reg: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace lw
