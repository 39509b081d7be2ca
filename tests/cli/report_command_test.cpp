// The commands as a user runs them: what they print, where, and their exit
// codes, on a store and data folder of their own.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "cli/RunCommand.h"
#include "common/ErrnoText.h"
#include "common/Sjis.h"
#include "common/Version.h"
#include "config/ConfigStore.h"
#include "config/InstanceLock.h"
#include "log/DataAccess.h"
#include "support/LogRows.h"
#include "support/RecordingMessageService.h"
#include "support/StorePeek.h"
#include "support/TestFiles.h"

namespace lw {
namespace {

using test::RowAt;

// Each test makes its own fixture: a temporary folder for store, lock and log, a manual clock
// fixed at its initial time, and string streams in place of stdout and stderr.
struct CommandFixture {
  test::TempDir dir;
  ManualClock clock{MakeDateTime(2025, 1, 3, 12, 0, 0)};
  std::ostringstream out;
  std::ostringstream err;

  // Handed to the command as its store wait, so a locked store fails at once.
  int storeWaitMs = 0;  // no test waits for a lock

  std::string store() const { return dir.File("registry.sqlite3"); }
  std::string lock() const { return dir.File("lineward.lock"); }
  int Run(const std::vector<std::string>& args) {
    // Both streams are emptied first, so each Run's checks see only that run's output.
    out.str({});
    err.str({});
    // The options carry the clock, streams, data folder, store and lock paths and wait, so the
    // command touches nothing outside the temporary folder.
    return RunCommandWith(args, {clock, out, err, dir.path(), store(), lock(), storeWaitMs});
  }
  // Writes settings as the window does: choose the store base, repair it (which also makes an
  // empty log), set the closing-day index and the plan, then save.
  void Settings(std::int32_t simebi, std::int32_t iiPlan) {
    RecordingMessageService messages;
    RegOpe reg(store());
    ConfigStore config(reg, messages, dir.path(), "");
    config.Choose_Reg_Base();
    config.Registry_Repair();
    config.settei().Simebi = simebi;
    config.settei().II_Plan = iiPlan;
    config.Settei_Save();
  }
};

TEST(Commands, OnlyTheWindowsOwnCommandLineStartsTheWindow) {
  CommandFixture f;
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {},
           {"-platform", "offscreen"},
           {"--data", "x", "--platform", "xcb", "-session", "1a2b"},
           {"--data=x", "-reverse"}}) {
    // -1 means no command, so the caller starts the window; Qt's own options such as -platform,
    // -session and -reverse, with or without --data, all count as the window's command line.
    EXPECT_EQ(f.Run(args), -1);
  }
  EXPECT_TRUE(f.out.str().empty());
  EXPECT_TRUE(f.err.str().empty());
}

// Anything else that is no command is a wrong command line: the reason and
// the usage on the error stream, exit code 2, nothing written.
TEST(Commands, AWrongCommandLineIsExitCode2WithTheUsage) {
  const struct {
    std::vector<std::string> args;
    std::string reason;
  } cases[] = {
      {{"help"}, "「help」というコマンドはありません。"},
      {{"reports"}, "「reports」というコマンドはありません。"},
      {{"-V"}, "「-V」は使えないオプションです。"},
      {{"--bogus", "report"}, "「--bogus」は使えないオプションです。"},
      {{"--data"}, "--data に値がありません。"},
      {{"report", "--data="}, "--data に値がありません。"},
      {{"-platform"}, "-platform に値がありません。"},
  };
  for (const auto& c : cases) {
    // A fresh fixture per case, so the store check below sees only that case.
    CommandFixture f;
    EXPECT_EQ(f.Run(c.args), 2) << c.reason;
    EXPECT_EQ(f.err.str(), "lineward: " + c.reason +
                               "\n使い方: lineward [--data フォルダー] [report [オプション] | "
                               "import-reg ファイル]\n"
                               "       lineward --help | --version\n"
                               "詳しくは lineward --help をご覧ください。\n");
    EXPECT_EQ(f.out.str(), "");
    // A wrong command line never creates the store.
    EXPECT_FALSE(test::Exists(f.store()));
  }
}

TEST(Commands, HelpInJapaneseAndTheVersion) {
  CommandFixture f;
  for (const char* help : {"--help", "-h"}) {
    // --data with a value may stand before --help, and -h is the same as --help.
    ASSERT_EQ(f.Run({"--data", "x", help}), 0);
    const std::string text = f.out.str();
    EXPECT_TRUE(
        text.starts_with("使い方: lineward [--data フォルダー] [report [オプション] | "
                         "import-reg ファイル]\n"))
        << text;
    for (const char* word : {"\n  report ", "\n  import-reg ファイル ", "\n  --data フォルダー ",
                             "LINEWARD_DATA", "\n  -v, --version ", "終了コード"}) {
      EXPECT_NE(text.find(word), std::string::npos) << word;
    }
    EXPECT_EQ(f.err.str(), "");
  }
  ASSERT_EQ(f.Run({"--version"}), 0);
  EXPECT_EQ(f.out.str(), std::string("lineward ") + kVersion + "\n");
}

// --data, before or after the command, names the folder of the log in place
// of the one the program would choose.
TEST(Commands, DataNamesTheFolderOfEveryCommand) {
  CommandFixture f;
  const std::string other = f.dir.File("other");
  std::filesystem::create_directory(other);
  // The last field of RowAt is the units, which the JSON below reports as 2.
  test::WriteFile(other + "/LW10.CSV", RowAt("1", "20250102 10:00:00", "00:06:00", "2"));
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--data", other, "report", "-n", "1", "--json"},
           {"report", "--json", "--data=" + other + "/", "-n", "1"}}) {
    ASSERT_EQ(f.Run(args), 0) << f.err.str();
    EXPECT_NE(f.out.str().find("\"units\": 2,"), std::string::npos) << f.out.str();
  }
  // import-reg makes the named folder and its first log there.
  const std::string fresh = f.dir.File("fresh");
  const std::string reg = f.dir.File("lw10.reg");
  test::WriteFile(reg,
                  "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\MRV\\LW10\\EXECUTE]\r\n"
                  "\"Simebi\"=dword:00000002\r\n");
  ASSERT_EQ(f.Run({"import-reg", "--data", fresh, reg}), 0) << f.err.str();
  EXPECT_TRUE(test::Exists(fresh + "/LW10.CSV"));
  // The default log location under the fixture's folder is left untouched.
  EXPECT_FALSE(test::Exists(LogPath(f.dir.path())));
}

// The window writes its own values back when it closes: an import meanwhile
// would be lost, so it is refused while the window holds its lock.
TEST(Commands, ImportRegIsRefusedWhileTheWindowRuns) {
  CommandFixture f;
  const std::string reg = f.dir.File("lw10.reg");
  test::WriteFile(reg,
                  "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\MRV\\LW10\\EXECUTE]\r\n"
                  "\"Simebi\"=dword:00000002\r\n");
  {
    InstanceLock window(f.lock());
    ASSERT_EQ(window.Acquire(), InstanceLock::State::Held);
    // Exit code 1 while the lock is held, and no store is made.
    EXPECT_EQ(f.Run({"import-reg", reg}), 1);
    EXPECT_EQ(f.err.str(),
              "lineward import-reg: Lineward のウィンドウが開いています。"
              "ウィンドウを閉じてから取り込んでください。\n");
    EXPECT_FALSE(test::Exists(f.store()));
  }
  EXPECT_EQ(f.Run({"import-reg", reg}), 0) << f.err.str();
  // The import held the lock only while it ran.
  InstanceLock window(f.lock());
  // Acquiring again shows the import released the lock when it ended.
  EXPECT_EQ(window.Acquire(), InstanceLock::State::Held);
}

TEST(Commands, ReportReadsTheStoreAndTheLog) {
  CommandFixture f;
  // Closing-day index 0, shown below as the 5th, and plan 1200, shown as 300 units.
  f.Settings(0, 1200);
  // Both rows fall in the current period: 10 + 5 = 15 units, 30 + 60 min = 1:30:00, one counted as
  // a connection and the kind-9 row as an aggregate; the plan's remainder is 300 − 15 = 285.
  test::WriteFile(LogPath(f.dir.path()), RowAt("1", "20241231 23:50:00", "00:30:00", "10") +
                                             RowAt("9", "20241200 00:00:00", "01:00:00", "5"));
  // --periods 2 gives the current period and the one before it, then the total.
  ASSERT_EQ(f.Run({"report", "--periods", "2"}), 0) << f.err.str();
  EXPECT_EQ(f.out.str(),
            "2025-01-03 現在　締め日 5 日　ｉ・アイプラン 1200（300 度）\n"
            "期間                    度数   料金  通信時間  接続  集約\n"
            "2024-11-06～2024-12-05     0    0円   0:00:00     0     0\n"
            "2024-12-06～2025-01-05    15  150円   1:30:00     1     1  "
            "← 今期: 残り 3 日、予測 16 度（160円）、ｉ・アイプラン残り 285 度\n"
            "合計                      15  150円   1:30:00     1     1\n");
  EXPECT_EQ(f.err.str(), "");

  // --from as a day and --to as a month, with = or a separate value, select the current period;
  // its 1:30:00 is 5400 seconds.
  ASSERT_EQ(f.Run({"report", "--json", "--from=2024-12-06", "--to", "2024-12"}), 0);
  EXPECT_NE(f.out.str().find("\"periods\": [\n    {\"start\": \"2024-12-06\", \"end\": "
                             "\"2025-01-05\", \"units\": 15, \"yen\": 150, \"seconds\": 5400"),
            std::string::npos)
      << f.out.str();
}

TEST(Commands, ReportWithoutSettingsUsesTheFirstStartsAndCreatesNothing) {
  CommandFixture f;
  test::WriteFile(LogPath(f.dir.path()), "");
  // Without a store the report falls back to closing on the 5th and no plan, says so on stderr,
  // still exits 0, and creates no store.
  ASSERT_EQ(f.Run({"report", "-n", "1"}), 0);
  EXPECT_EQ(f.out.str(),
            "2025-01-03 現在　締め日 5 日　ｉ・アイプランなし\n"
            "期間                    度数  料金  通信時間  接続  集約\n"
            "2024-12-06～2025-01-05     0   0円   0:00:00     0     0  "
            "← 今期: 残り 3 日、予測 0 度（0円）\n"
            "合計                       0   0円   0:00:00     0     0\n");
  EXPECT_EQ(f.err.str(),
            "lineward report: 設定がまだないため、締め日 5 日・ｉ・アイプランなしで集計します。\n");
  EXPECT_FALSE(test::Exists(f.store()));
}

// An empty file where the store belongs (made by hand, or by a first start
// killed early): read as no configuration, and left as it is.
TEST(Commands, ReportLeavesAnEmptyStoreEmpty) {
  CommandFixture f;
  test::WriteFile(f.store(), "");
  test::WriteFile(LogPath(f.dir.path()), "");
  ASSERT_EQ(f.Run({"report", "-n", "1"}), 0) << f.err.str();
  EXPECT_EQ(f.err.str(),
            "lineward report: 設定がまだないため、締め日 5 日・ｉ・アイプランなしで集計します。\n");
  // The empty store file stays empty: the report wrote nothing into it.
  EXPECT_EQ(test::ReadFile(f.store()), "");
}

// Another program writing the store: each command waits its while, then says
// so and ends; it asks nothing on a terminal.
TEST(Commands, ALockedStoreEndsTheCommandWithAMessage) {
  CommandFixture f;
  f.Settings(0, 0);
  test::WriteFile(LogPath(f.dir.path()), "");
  test::Peek other(f.store());
  // An exclusive transaction on another connection locks the SQLite file, so with no wait both
  // reading and writing fail.
  other.Exec("BEGIN EXCLUSIVE");
  EXPECT_EQ(f.Run({"report"}), 1);
  EXPECT_EQ(f.err.str(), "lineward report: 設定ファイル " + f.store() +
                             " は他のプログラムが使用中のため読めませんでした。"
                             "しばらくしてからもう一度実行して下さい。\n");
  EXPECT_EQ(f.out.str(), "");
  const std::string reg = f.dir.File("lw10.reg");
  test::WriteFile(reg,
                  "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\MRV\\LW10\\EXECUTE]\r\n"
                  "\"Simebi\"=dword:00000002\r\n");
  EXPECT_EQ(f.Run({"import-reg", reg}), 1);
  // The save failure arrives with \r\n between its lines; only the command's own line ends with
  // \n.
  EXPECT_EQ(f.err.str(), "lineward import-reg: " + reg + ": 設定を保存できませんでした。\r\n" +
                             f.store() +
                             "\r\n原因：他のプログラムが使用中です（database is locked）\n");
  // Once the other transaction ends, both commands succeed.
  other.Exec("ROLLBACK");
  EXPECT_EQ(f.Run({"report"}), 0) << f.err.str();
  EXPECT_EQ(f.Run({"import-reg", reg}), 0) << f.err.str();
}

TEST(Commands, ReportRefusesALogThatIsNoRegularFile) {
  CommandFixture f;
  f.Settings(0, 0);
  // Removes the empty log the settings repair made, so the FIFO can take its path.
  ASSERT_EQ(std::remove(LogPath(f.dir.path()).c_str()), 0);
  ASSERT_EQ(mkfifo(LogPath(f.dir.path()).c_str(), 0600), 0);  // no writer: an open would wait
  EXPECT_EQ(f.Run({"report"}), 1);
  EXPECT_EQ(f.err.str(), "lineward report: " + LogPath(f.dir.path()) +
                             "ファイルのOPENに失敗しました（通常のファイルではありません）。\n");
}

TEST(Commands, ReportFailuresAndTheirExitCodes) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::int32_t simebi;
    const char* log;  // nullptr: none
    int code;
    std::string err;  // the first line of the error stream
  };
  const std::string bad = RowAt("1", "20241231 23:50:00", "00:30:00", "1") +
                          RowAt("1", "20241231 23:55:00", "00:30:00", "x");
  // Exit code 1 for faults in the log or settings, 2 for wrong options; e.g. --to 1900-06 with 12
  // periods reaches back to 1899-07-06, outside 1900–9999.
  const Case cases[] = {
      {"no log",
       {"report"},
       0,
       nullptr,
       1,
       "lineward report: {dir}/LW10.CSVファイルのOPENに失敗しました。"},
      {"damaged log",
       {"report"},
       0,
       bad.c_str(),
       1,
       "lineward report: {dir}/LW10.CSV の 2 行目: 5 "
       "番目の項目（度数）「x」は数値ではありません。"
       "この行は「実績修正・削除」で修正または削除できます。"},
      {"closing day setting 31",
       {"report"},
       31,
       "",
       1,
       "lineward report: 締め日の設定（31）が正しくありません。"},
      {"unknown option",
       {"report", "--month"},
       0,
       "",
       2,
       "lineward report: 「--month」は使えないオプションです。"},
      {"periods not a number",
       {"report", "--periods", "x"},
       0,
       "",
       2,
       "lineward report: --periods は 1～9999 の数でなければなりません。"},
      {"missing value",
       {"report", "--from"},
       0,
       "",
       2,
       "lineward report: --from に値がありません。"},
      {"a day that is not",
       {"report", "--to", "2024-02-30"},
       0,
       "",
       2,
       "lineward report: --to の「2024-02-30」は YYYY-MM か YYYY-MM-DD の日付ではありません。"},
      {"a year the log cannot hold",
       {"report", "--to", "0001-01", "--periods", "9999"},
       0,
       "",
       2,
       "lineward report: --to の「0001-01」は 1900～9999 年の日付ではありません。"},
      {"periods reaching before 1900",
       {"report", "--to", "1900-06", "--periods", "12"},
       0,
       "",
       2,
       "lineward report: 期間 1899-07-06～1900-07-05 は 1900～9999 年に収まりません。"},
  };
  for (const Case& c : cases) {
    CommandFixture f;
    // simebi goes straight into the settings, so 31 reaches the report as an invalid closing day.
    f.Settings(c.simebi, 0);
    if (c.log != nullptr) {
      test::WriteFile(LogPath(f.dir.path()), c.log);
    } else {
      std::remove(LogPath(f.dir.path()).c_str());  // the repair made an empty one
    }
    EXPECT_EQ(f.Run(c.args), c.code) << c.name;
    std::string expected = c.err;
    // {dir} becomes the fixture's folder, which differs per run.
    if (const auto at = expected.find("{dir}"); at != std::string::npos) {
      expected.replace(at, 5, f.dir.path());
    }
    // Only the first line is compared; for exit code 2 the usage follows it.
    EXPECT_EQ(f.err.str().substr(0, f.err.str().find('\n')), expected) << c.name;
    EXPECT_EQ(f.out.str(), "") << c.name;
  }
}

TEST(Commands, ImportRegReportsWhatItTookAndLeftOut) {
  CommandFixture f;
  const std::string reg = f.dir.File("lw10.reg");
  test::WriteFile(reg,
                  FromUtf8("REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\MRV\\LW10\\EXECUTE]\r\n"
                           "\"Simebi\"=dword:00000002\r\n\"Memo\"=\"3000\"\r\n"));
  ASSERT_EQ(f.Run({"import-reg", reg}), 0) << f.err.str();
  EXPECT_EQ(f.out.str(), "取り込んだ値 1 個（" + f.store() +
                             "）\n"
                             "  EXECUTE\\Simebi = 2\n"
                             "取り込まなかったもの 1 個\n"
                             "  5 行目 [HKEY_LOCAL_MACHINE\\SOFTWARE\\MRV\\LW10\\EXECUTE] "
                             "\"Memo\": Lineward の値ではありません。\n");
  // The report now closes on the 15th.
  ASSERT_EQ(f.Run({"report", "-n", "1", "--json"}), 0) << f.err.str();
  // Index 2 closes on the 15th, so the current period runs from the 16th to the 15th.
  EXPECT_NE(f.out.str().find("\"start\": \"2024-12-16\", \"end\": \"2025-01-15\""),
            std::string::npos);

  test::WriteFile(reg, "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\r\n\"A\"=\"b\"\r\n");
  // A file with no Lineward value gives exit 1; no file or two files is a wrong command line, exit
  // 2.
  EXPECT_EQ(f.Run({"import-reg", reg}), 1);
  EXPECT_EQ(f.err.str(), "lineward import-reg: " + reg + " に取り込める値がありませんでした。\n");
  EXPECT_EQ(f.Run({"import-reg"}), 2);
  EXPECT_EQ(f.Run({"import-reg", reg, reg}), 2);
}

TEST(Commands, ImportRegStoresNothingWhenOneValueIsRefused) {
  CommandFixture f;
  const std::string reg = f.dir.File("lw10.reg");
  test::WriteFile(reg,
                  "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\MRV\\LW10\\EXECUTE]\r\n"
                  "\"Simebi\"=dword:00000002\r\n\"Connect_Time\"=dword:80000000\r\n"
                  "\"Simebi\"=dword:00000009\r\n");
  EXPECT_EQ(f.Run({"import-reg", reg}), 1);
  // dword:80000000 reads as −2147483648, no valid delay, and the repeated Simebi 9 is outside 0–5;
  // the valid Simebi 2 is not stored either.
  EXPECT_EQ(f.out.str(),
            "取り込めない値 2 個\n"
            "  4 行目 [HKEY_LOCAL_MACHINE\\SOFTWARE\\MRV\\LW10\\EXECUTE] \"Connect_Time\": "
            "接続ディレイタイムは秒を示す数字でなければなりません。（-2147483648）\n"
            "  5 行目 [HKEY_LOCAL_MACHINE\\SOFTWARE\\MRV\\LW10\\EXECUTE] \"Simebi\": 締め日は "
            "0～5（5 日、10 日、15 日、20 日、25 日、末日）のどれかです。（9）\n"
            "取り込まなかったもの 0 個\n");
  EXPECT_EQ(f.err.str(), "lineward import-reg: " + reg +
                             " に取り込めない値があるため、何も取り込みませんでした。\n");
  EXPECT_FALSE(test::Exists(f.store()));
}

// What is no file of a few kilobytes is refused at once, in Japanese.
TEST(Commands, ImportRegReadsOnlyARegularFileOfAFewMegabytes) {
  CommandFixture f;
  const std::string fifo = f.dir.File("fifo.reg");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);  // no writer: opening it would wait for ever
  const std::string large = f.dir.File("large.reg");
  test::WriteFile(large, "REGEDIT4\r\n");
  // 5 << 20 is 5 MiB, over the 4 MB limit; truncate pads the file with zeros.
  ASSERT_EQ(truncate(large.c_str(), 5 << 20), 0);
  const std::string folder = f.dir.File("folder.reg");
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  // A FIFO and /dev/zero are refused as not regular, a folder fails on reading with EISDIR, and a
  // missing file fails on opening with ENOENT.
  const std::pair<std::string, std::string> cases[] = {
      {fifo, fifo + " は通常のファイルではありません。"},
      {"/dev/zero", "/dev/zero は通常のファイルではありません。"},
      {folder, folder + " を読めません（" + ErrnoText(EISDIR) + "）。"},
      {large, large + " は regedit の書き出したファイルにしては大きすぎます（4 MB まで）。"},
      {f.dir.File("none.reg"),
       f.dir.File("none.reg") + " を開けません（" + ErrnoText(ENOENT) + "）。"},
  };
  for (const auto& [path, why] : cases) {
    EXPECT_EQ(f.Run({"import-reg", path}), 1) << path;
    EXPECT_EQ(f.err.str(), "lineward import-reg: " + why + "\n");
    EXPECT_EQ(f.out.str(), "");
  }
  // None of the refused files created the store.
  EXPECT_FALSE(test::Exists(f.store()));
}

}  // namespace
}  // namespace lw
