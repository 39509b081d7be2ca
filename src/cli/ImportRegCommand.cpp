#include "cli/ImportRegCommand.h"

#include <fstream>
#include <iterator>

#include "cli/ConsoleMessages.h"
#include "common/AppError.h"
#include "config/DataFolder.h"
#include "config/InstanceLock.h"
#include "config/RegImport.h"

namespace lw {
namespace {

constexpr const char* kUsage =
    "使い方: lineward import-reg ファイル\n"
    "  Windows 版の regedit で書き出したキー（HKEY_LOCAL_MACHINE\\SOFTWARE\\MRV\\LW10）の\n"
    "  設定を取り込みます。LW10.CSV はそのまま使えます。\n";

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw AppError(path + " を開けません。");
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) throw AppError(path + " を読めません。");
  return bytes;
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
    const std::string bytes = ReadWhole(args[0]);
    EnsureFolder(env.dataFolder.empty() ? "/" : env.dataFolder);
    ConsoleMessages messages(env.err);
    RegOpe reg(env.registryPath);
    ConfigStore store(reg, messages, env.dataFolder, "");
    ImportResult result;
    try {
      result = Import_Reg(bytes, store);
    } catch (const AppError& e) {
      throw AppError(args[0] + ": " + e.what());
    }
    env.out << "取り込んだ値 " << result.stored.size() << " 個（" << env.registryPath << "）\n";
    for (const std::string& line : result.stored) env.out << "  " << line << "\n";
    env.out << "取り込まなかったもの " << result.skipped.size() << " 個\n";
    for (const std::string& line : result.skipped) env.out << "  " << line << "\n";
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
