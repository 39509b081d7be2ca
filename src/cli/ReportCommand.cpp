/*
 * Runs lineward report. ParseArgs turns the arguments into ReportArgs, and Read_Report_Settings
 * reads the closing day and plan from the store without changing it. Run_Report then chooses the
 * periods, sums the log per period and prints a table or JSON. Settings are read before the
 * periods are chosen because the PeriodCalendar built from Simebi decides where each period
 * starts. A wrong command line or range exits 2, any other AppError exits 1.
 */
#include "cli/ReportCommand.h"

#include <sys/stat.h>

#include <charconv>
#include <optional>

#include "common/AppError.h"
#include "config/RegOpe.h"
#include "config/StoreNotices.h"
#include "config/StoredValues.h"
#include "log/DataAccess.h"
#include "log/LogFile.h"
#include "report/ReportFormat.h"

namespace lw {
namespace {

constexpr const char* kUsage =
    "使い方: lineward report [--json] [--periods N] [--from 日付] [--to 日付]\n"
    "  課金期間ごとの度数・通信時間・接続回数を表示します（既定は今期までの 12 期間）。\n"
    "  --json        JSON で出力します\n"
    "  --periods N   期間の数（1～9999）\n"
    "  --from 日付   最初の期間: YYYY-MM はその月に始まる期間、YYYY-MM-DD はその日を含む期間\n"
    "  --to 日付     最後の期間（同じ書き方）\n";

struct ReportArgs {
  bool json = false;
  bool help = false;
  int periods = 12;
  std::string from, to;
};

// nullopt and a message for a wrong command line.
std::optional<ReportArgs> ParseArgs(const std::vector<std::string>& args, std::string& error) {
  ReportArgs a;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> value;
    // Only a double-dash option splits at "=": "--periods=24" gives name "--periods" and value
    // "24", while "-n=24" stays whole and is refused as unknown.
    if (const auto eq = name.find('='); name.starts_with("--") && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
    }
    // Consumes the next argument when no "=" value was given, whatever it looks like: "--from
    // --json" makes "--json" the date.
    const auto takeValue = [&]() -> std::optional<std::string> {
      if (value) return value;
      if (i + 1 < args.size()) return args[++i];
      error = name + " に値がありません。";
      return std::nullopt;
    };
    // A flag given a value, as in "--json=1", falls through to the unknown-option branch.
    if (name == "--json" && !value) {
      a.json = true;
    } else if ((name == "--help" || name == "-h") && !value) {
      a.help = true;
    } else if (name == "--periods" || name == "-n") {
      const auto v = takeValue();
      if (!v) return std::nullopt;
      // The whole text must parse: "12x", "+5" and "" fail, as do 0 and 10000. A later --periods
      // overrides an earlier one.
      const auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), a.periods);
      if (ec != std::errc{} || end != v->data() + v->size() || a.periods < 1 || a.periods > 9999) {
        error = "--periods は 1～9999 の数でなければなりません。";
        return std::nullopt;
      }
    } else if (name == "--from" || name == "--to") {
      const auto v = takeValue();
      if (!v) return std::nullopt;
      (name == "--from" ? a.from : a.to) = *v;
    } else {
      error = "「" + args[i] + "」は使えないオプションです。";
      return std::nullopt;
    }
  }
  return a;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

ReportSettings Read_Report_Settings(const std::string& registryPath, int waitMs, bool& found) {
  ReportSettings settings;  // what a first start stores: closing day 5, no plan
  found = false;
  // With no file, the defaults come back with found false without opening anything, so reading
  // never creates the store.
  if (!Exists(registryPath)) return settings;
  RegOpe reg(registryPath, RegAccess::ReadOnly);
  reg.setBusyTimeoutMs(waitMs);
  // Names compare without regard to case: this is the key whichever spelling
  // of the base path the program chose.
  const std::string execute = std::string("SOFTWARE\\MRV\\LW10\\") + kExecuteKey;
  if (!reg.Reg_Begin(false) || !reg.Reg_Open(kHkeyLocalMachine, execute, false)) {
    const RegError error = reg.Reg_Error();
    reg.Reg_Rollback();
    // A failure of None means the store or key holds nothing yet: the defaults are returned and
    // found stays false.
    if (error.failure == RegFailure::None) return settings;  // empty, or no configuration yet
    if (error.failure == RegFailure::Busy) {
      throw AppError(
          "設定ファイル " + registryPath +
          " は他のプログラムが使用中のため読めませんでした。しばらくしてからもう一度実行して"
          "下さい。");
    }
    throw AppError("設定ファイル " + registryPath + " を読めません（" + StoreCause(error) + "）。");
  }
  // Read as the load reads them: a missing value keeps what it held.
  Kyoutuu_Settei stored;
  // Seeded with the defaults, so a value ReadStored does not find keeps its default.
  stored.Simebi = settings.Simebi;
  stored.II_Plan = settings.II_Plan;
  ReadStored(reg, kExecuteValues, stored);
  reg.Reg_Close();
  // Nothing was written, so the transaction is ended by rollback after the key is closed.
  reg.Reg_Rollback();  // only read
  settings.Simebi = stored.Simebi;
  settings.II_Plan = stored.II_Plan;
  found = true;
  return settings;
}

int Run_Report(const std::vector<std::string>& args, const CommandEnv& env) {
  std::string error;
  const std::optional<ReportArgs> a = ParseArgs(args, error);
  if (!a) {
    env.err << "lineward report: " << error << "\n" << kUsage;
    return 2;
  }
  if (a->help) {
    env.out << kUsage;
    return 0;
  }
  try {
    bool found = false;
    const ReportSettings settings = Read_Report_Settings(env.registryPath, env.storeWaitMs, found);
    // This is a note only: the report still runs on the defaults and can exit 0.
    if (!found) {
      env.err
          << "lineward report: 設定がまだないため、締め日 5 日・ｉ・アイプランなしで集計します。\n";
    }
    const PeriodCalendar calendar(settings.Simebi);
    const DateTime now = env.clock.Now();
    PeriodRange range;
    // Only an AppError from choosing the range counts as a wrong command line (exit 2); one from
    // the store or the log reaches the outer catch and exits 1.
    try {
      range = Choose_Periods({a->periods, a->from, a->to}, calendar, DateOf(now));
    } catch (const AppError& e) {
      env.err << "lineward report: " << e.what() << "\n" << kUsage;
      return 2;
    }
    const LogFile log(LogPath(env.dataFolder));
    std::string notice;
    const PeriodTable table = Sum_Periods(log, calendar, &notice);
    // A notice about the log is printed but does not change the exit code.
    if (!notice.empty()) env.err << "lineward report: " << notice << "\n";
    const Report report = Make_Report(table, calendar, settings, now, range);
    env.out << (a->json ? Report_Json(report) : Report_Table(report));
    return 0;
  } catch (const AppError& e) {
    env.err << "lineward report: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace lw
