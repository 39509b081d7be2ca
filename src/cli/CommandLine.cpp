/*
 * Sorts the program's arguments into one CommandLine in a single pass, before any window system
 * exists. ParseCommandLine takes --data wherever it stands and gives every word after a command
 * name to that command. It lets Qt's own options and flags through for the window, and turns
 * anything else into Wrong with a Japanese reason. UsageText and HelpText hold the texts printed
 * for --help and after a wrong line.
 */
#include "cli/CommandLine.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "common/Version.h"

namespace lw {
namespace {

// Qt's own options that a desktop may pass to the window (a session manager
// restarts it with -session); one dash or two, each with its value.
constexpr std::array<std::string_view, 8> kQtOptionsWithValue = {
    "platform", "platformtheme", "display",         "session",
    "style",    "stylesheet",    "qwindowgeometry", "geometry"};
constexpr std::array<std::string_view, 1> kQtFlags = {"reverse"};

// Only these two words start a command, so RunCommandWith needs to tell just report from
// import-reg.
bool IsCommandName(std::string_view word) { return word == "report" || word == "import-reg"; }

// Returns the option name without its one or two dashes, or "" for a word without a dash, which
// neither list holds. "--platform=xcb" gives "platform=xcb", which no list holds, so a Qt option
// is only taken with its value as the next argument.
std::string_view QtName(std::string_view arg) {
  if (arg.starts_with("--")) return arg.substr(2);
  if (arg.starts_with("-")) return arg.substr(1);
  return {};
}

template <std::size_t N>
bool Among(const std::array<std::string_view, N>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

CommandLine Wrong(std::string error) {
  CommandLine line;
  line.kind = CommandLine::Kind::Wrong;
  line.error = std::move(error);
  return line;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Checked before the command branch, so "report --data x" sets the folder instead of passing
    // it to report. It is also checked after --help or --version, where a missing value is still
    // Wrong.
    if (arg == "--data" || arg.starts_with("--data=")) {
      if (arg == "--data" && i + 1 >= args.size()) return Wrong("--data に値がありません。");
      // "--data=" is 7 characters, so "--data=~/lw" yields "~/lw"; "--data=" alone yields "" and
      // is caught on the next line.
      line.dataFolder = arg == "--data" ? args[++i] : arg.substr(7);
      if (line.dataFolder.empty()) return Wrong("--data に値がありません。");
      continue;
    }
    if (line.kind == CommandLine::Kind::Command) {
      line.command.push_back(arg);
      continue;
    }
    // Once Help or Version is chosen, later words are ignored, except --data above.
    if (line.kind != CommandLine::Kind::Window) continue;  // --help or --version said
    if (arg == "--help" || arg == "-h") {
      line.kind = CommandLine::Kind::Help;
    } else if (arg == "--version" || arg == "-v") {
      line.kind = CommandLine::Kind::Version;
    } else if (IsCommandName(arg)) {
      line.kind = CommandLine::Kind::Command;
      line.command.push_back(arg);
    } else if (Among(kQtOptionsWithValue, QtName(arg))) {
      // The Qt option's value is skipped unread; an option at the very end has none and is Wrong.
      if (++i >= args.size()) return Wrong(arg + " に値がありません。");
    } else if (!Among(kQtFlags, QtName(arg))) {
      // A dash means an unknown option, no dash an unknown command name: "help" gets the second
      // text.
      return Wrong(arg.starts_with("-") ? "「" + arg + "」は使えないオプションです。"
                                        : "「" + arg + "」というコマンドはありません。");
    }
  }
  return line;
}

std::string UsageText() {
  return "使い方: lineward [--data フォルダー] [report [オプション] | import-reg ファイル]\n"
         "       lineward --help | --version\n";
}

std::string HelpText() {
  return UsageText() + "\n" + kAppTitle +
         " — ダイヤルアップ接続の度数を数え、次の度数の前に知らせます。\n"
         "コマンドがなければ監視ウィンドウを開きます（開いていれば、そのウィンドウを前に出します）"
         "。\n"
         "\n"
         "コマンド:\n"
         "  report             課金期間ごとの度数・料金・通信時間を表示します\n"
         "                     （オプションは lineward report --help）\n"
         "  import-reg ファイル  Windows 版のレジストリー書き出し（.reg）から設定を取り込みます\n"
         "                     （ウィンドウを閉じてから）\n"
         "\n"
         "オプション:\n"
         "  --data フォルダー  通信記録 LW10.CSV を置くフォルダー（環境変数 LINEWARD_DATA "
         "でも可）\n"
         "  -h, --help         この説明を表示します\n"
         "  -v, --version      バージョンを表示します\n"
         "\n"
         "通信記録 LW10.CSV は、フォルダーの指定がなければ、LW10.CSV "
         "のあるフォルダーで起動したときは\n"
         "そのフォルダーに、ほかは ~/Lineward に置きます。設定は "
         "~/.config/lineward/registry.sqlite3 です。\n"
         "終了コード: 0 正常、1 失敗、2 コマンドラインの誤り。詳しくは man lineward。\n";
}

}  // namespace lw
