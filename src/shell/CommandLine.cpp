/*
 * Answers --help and --version on the console before any window exists, using a core application
 * that is destroyed when this returns. The result is 0 when the program should exit, or no value
 * when it should go on to start the windows. Other arguments, the report and import-reg commands
 * among them, are left alone.
 */
#include "shell/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

#include "common/Version.h"

namespace lw {

std::optional<int> AnswerCommandLine(int argc, char* argv[]) {
  // A core application needs no display; it is gone before the windows'.
  QCoreApplication core(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("lineward"));
  QCoreApplication::setApplicationVersion(QString::fromUtf8(kVersion));
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QString::fromUtf8(kAppTitle) +
      QStringLiteral(
          " — ダイヤルアップ接続の度数を数え、次の度数の前に知らせます。\n\n"
          "通信記録 LW10.CSV は、LW10.CSV のあるフォルダーで起動したときはそのフォルダーに、\n"
          "ほかは ~/Lineward に置きます。設定は ~/.config/lineward/registry.sqlite3 です。"));
  parser.addPositionalArgument(
      QStringLiteral("report"),
      QStringLiteral("請求期間ごとの度数と通信時間を表示します（lineward report --help）。"),
      QStringLiteral("[report | import-reg FILE]"));
  parser.addPositionalArgument(
      QStringLiteral("import-reg"),
      QStringLiteral("Windows 版のレジストリー書き出し（.reg）から設定を取り込みます。"));
  const QCommandLineOption help = parser.addHelpOption();
  const QCommandLineOption version = parser.addVersionOption();
  // Unknown options are not an error here: Qt's own are taken by the windows.
  parser.parse(QCoreApplication::arguments());
  // --help-all prints the same text as --help.
  if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
    // Converted to the local 8-bit encoding for the terminal.
    std::fputs(parser.helpText().toLocal8Bit().constData(), stdout);
    return 0;
  }
  if (parser.isSet(version)) {
    std::printf("lineward %s\n", kVersion);
    return 0;
  }
  // Anything else, commands and unknown options included, is left for the rest of start-up.
  return std::nullopt;
}

}  // namespace lw
