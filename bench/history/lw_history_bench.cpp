// Times the history view on a large log, each measurement in a process of its
// own so that its peak RSS is its own:
//
//   lw_history_bench FILE [RUNS]   medians of RUNS (default 5) runs of
//     totals           Kikan_Total over FILE for its last month (lw_bench totals' path)
//     fill             課金情報集計, 全て, 実行: the click until the grid's model is filled
//     aggregate-all    the same fill (not timed), then 集約 answered Yes
//     aggregate-month  範囲指定 of FILE's last month, 実行 (not timed), then 集約 answered Yes
//   lw_history_bench one OP FOLDER  one measurement on FOLDER/LW10.CSV:
//                                   "OP wall-ms cpu-ms peak-kB rows"
//
// The windows are the program's own, on the offscreen platform; FILE is copied
// into a fresh folder for every measurement (not timed). A large FILE:
// python3 bench/make_log.py 1000000 > big.csv

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "common/Clock.h"
#include "config/ConfigStore.h"
#include "config/RegOpe.h"
#include "history/ui/DispModel.h"
#include "history/ui/LW10_Disp_Unit.h"
#include "log/DataAccess.h"
#include "log/PeriodTotal.h"
#include "monitor/ui/LW_Main_Unit.h"
#include "shell/ProgramWindows.h"
#include "support/ShotKit.h"
#include "widgets/Fonts.h"
#include "widgets/RadioGroup.h"

namespace {

const char* const kOps[] = {"totals", "fill", "aggregate-all", "aggregate-month"};

// CPU seconds of this process so far: the machine may be shared, and the wall
// time then includes waiting for a core.
double CpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

long PeakKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// yyyymm of the log's last row.
std::string LastMonth(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  const std::streamoff from = std::max<std::streamoff>(0, size - 256);
  in.seekg(from);
  std::string tail(static_cast<std::size_t>(size - from), '\0');
  in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
  const std::size_t line = tail.rfind("\n", tail.size() - 2);
  const std::size_t date = tail.find(",\"", line) + 2;
  return tail.substr(date, 6);
}

double Ms(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

int RunOne(int argc, char** argv, const std::string& op, const std::string& folder) {
  const std::string log = lw::LogPath(folder);
  const std::string month = LastMonth(log);
  const int start = std::stoi(month + "01");
  const int end = std::stoi(month + "31");
  if (op == "totals") {
    const double c0 = CpuMs();
    const auto t0 = std::chrono::steady_clock::now();
    const lw::Period_Total total = lw::Kikan_Total(log, start, end);
    const double ms = Ms(std::chrono::steady_clock::now() - t0);
    std::printf("%s %.1f %.1f %ld %lld\n", op.c_str(), ms, CpuMs() - c0, PeakKb(),
                static_cast<long long>(total.units));
    return 0;
  }

  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  lw::InstallFontSubstitutions();
  lw::SystemClock clock;
  lw::bench::KeptMessages messages;
  lw::bench::SilentPlayer player;
  lw::RegOpe reg(folder + "/registry.sqlite3");
  lw::TLW_Main main({clock, messages, player, reg, folder, ""});
  lw::ProgramWindows windows(main, player);
  lw::TLW10_Disp& disp = windows.disp;
  main.M_KakinClick();

  const bool month_only = op == "aggregate-month";
  disp.RG_Sentaku_Kubun->setItemIndex(month_only ? lw::kHanisitei : lw::kZenbu);
  if (month_only) {
    lw::Kakin_Kikan& k = main.period().kikan();
    k.Start_Nen = k.End_Nen = month.substr(0, 4);
    k.Start_Tuki = k.End_Tuki = month.substr(4, 2);
    k.Start_Hi = "01";
    k.End_Hi = "31";
  }
  double c0 = CpuMs();
  auto t0 = std::chrono::steady_clock::now();
  disp.LW10_Disp_JikkouClick();
  double ms = Ms(std::chrono::steady_clock::now() - t0);
  double cpu = CpuMs() - c0;
  const int rows = disp.model().rowCount();
  if (op != "fill") {
    messages.answer = lw::MsgResult::Yes;
    c0 = CpuMs();
    t0 = std::chrono::steady_clock::now();
    disp.LW10_Disp_SyuuyakuClick();
    ms = Ms(std::chrono::steady_clock::now() - t0);
    cpu = CpuMs() - c0;
  }
  for (const lw::bench::KeptMessages::Box& m : messages.boxes) {
    if (!m.dialog && m.text.find("集約しました") == std::string::npos) {
      std::fprintf(stderr, "%s\n", m.text.c_str());
      return 1;
    }
  }
  std::printf("%s %.1f %.1f %ld %d\n", op.c_str(), ms, cpu, PeakKb(), rows);
  return 0;
}

struct Sample {
  double ms = 0;
  double cpu = 0;
  long kb = 0;
  long long rows = 0;
};

bool Measure(const std::string& self, const std::string& op, const std::string& file, Sample& s) {
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString();
  std::filesystem::copy_file(file, lw::LogPath(folder));
  const std::string command = "'" + self + "' one " + op + " '" + folder + "'";
  FILE* out = ::popen(command.c_str(), "r");
  if (out == nullptr) return false;
  char name[32] = {};
  const int got = std::fscanf(out, "%31s %lf %lf %ld %lld", name, &s.ms, &s.cpu, &s.kb, &s.rows);
  return ::pclose(out) == 0 && got == 5;
}

template <typename T>
T Median(std::vector<T> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

int Drive(const std::string& self, const std::string& file, int runs) {
  std::map<std::string, std::vector<Sample>> samples;
  for (int run = 0; run < runs; ++run) {
    for (const char* op : kOps) {
      Sample s;
      if (!Measure(self, op, file, s)) {
        std::fprintf(stderr, "%s failed\n", op);
        return 1;
      }
      samples[op].push_back(s);
    }
  }
  std::printf("%d runs on %s (%lld bytes)\n", runs, file.c_str(),
              static_cast<long long>(std::filesystem::file_size(file)));
  std::printf("%-16s %10s %8s %8s %8s %12s %8s\n", "", "median ms", "min ms", "max ms", "CPU ms",
              "peak RSS MB", "rows");
  for (const char* op : kOps) {
    std::vector<double> ms;
    std::vector<double> cpu;
    std::vector<long> kb;
    for (const Sample& s : samples[op]) {
      ms.push_back(s.ms);
      cpu.push_back(s.cpu);
      kb.push_back(s.kb);
    }
    std::printf("%-16s %10.1f %8.1f %8.1f %8.1f %12.1f %8lld\n", op, Median(ms),
                *std::min_element(ms.begin(), ms.end()), *std::max_element(ms.begin(), ms.end()),
                Median(cpu), Median(kb) / 1024.0, samples[op].front().rows);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "one") return RunOne(argc, argv, argv[2], argv[3]);
  if (argc == 2 || argc == 3) {
    const int runs = argc == 3 ? std::atoi(argv[2]) : 5;
    return Drive(std::filesystem::read_symlink("/proc/self/exe").string(), argv[1],
                 std::max(runs, 1));
  }
  std::fprintf(stderr, "usage: lw_history_bench FILE [RUNS] | lw_history_bench one OP FOLDER\n");
  return 2;
}
