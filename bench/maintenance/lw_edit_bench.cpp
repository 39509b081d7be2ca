// lw_edit_bench FILE [RUNS]
// Times, on a copy of FILE as LW10.CSV in a temporary folder, RUNS times
// (default 5):
//   load       the maintenance list's Load_List and the model the QListView
//              shows, with the lines of its first page formed
//   write-back 登録(更新) with one row deleted and one corrected: the new log
//              written and in place, LW10.UPD kept
//   reload     the list read again from the new log, as 登録(更新) ends
//   totals     Kikan_Total over FILE, the path of lw_bench totals
// and prints the median of each and the peak RSS of the process.
// A large FILE: python3 bench/make_log.py 1000000 > big.csv

#include <sys/resource.h>

#include <QModelIndex>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "history/Edit_List.h"
#include "history/ui/Edit_Model.h"
#include "log/DataAccess.h"
#include "log/PeriodTotal.h"
#include "support/ShotKit.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Run {
  double load = 0, write = 0, reload = 0, totals = 0;
  std::size_t rows = 0;
};

Run OneRun(const std::string& file, const fs::path& folder) {
  fs::remove_all(folder);
  fs::create_directories(folder);
  fs::copy_file(file, folder / "LW10.CSV");
  Run run;
  lw::bench::KeptMessages messages;
  lw::Edit_List list(folder.string());
  lw::Edit_Model model(list.data());

  auto start = Clock::now();
  model.Reload([&] { list.Load_List(); });
  const int page = std::min(model.rowCount(), 40);
  std::size_t shown = 0;
  for (int row = 0; row < page; ++row) shown += model.data(model.index(row)).toString().size();
  run.load = MsSince(start);
  run.rows = list.data().size();
  if (run.rows < 3 || shown == 0) throw std::runtime_error("too few rows to delete and correct");

  const int deleted = static_cast<int>(run.rows / 3);
  const int corrected = static_cast<int>(run.rows / 2);
  list.Cmd_SakujyoClick(deleted);
  list.Cmd_SyuuseiClick(corrected);
  const lw::Update_Data& u = list.update();
  list.Update_Commit({u.S_Date_Time.substr(0, 8), u.S_Date_Time.substr(9, 8),
                      u.E_Date_Time.substr(0, 8), u.E_Date_Time.substr(9, 8), u.Tuusin, "0"},
                     u.Nisuu);

  start = Clock::now();
  if (list.Write_Back(messages) != lw::Touroku_Result::Written) {
    throw std::runtime_error("the write-back did not write");
  }
  run.write = MsSince(start);
  start = Clock::now();
  model.Reload([&] { list.Load_List(); });
  run.reload = MsSince(start);
  if (list.data().size() != run.rows - 1) throw std::runtime_error("the new log lost rows");

  start = Clock::now();
  lw::Kikan_Total(file, 19000101, 20991231);
  run.totals = MsSince(start);
  fs::remove_all(folder);
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fputs("usage: lw_edit_bench FILE [RUNS]\n", stderr);
    return 2;
  }
  const std::string file = argv[1];
  const int runs = argc == 3 ? std::max(1, std::atoi(argv[2])) : 5;
  const fs::path folder =
      fs::temp_directory_path() / ("lw_edit_bench." + std::to_string(::getpid()));
  std::vector<double> load, write, reload, touroku, totals;
  std::size_t rows = 0;
  try {
    for (int i = 0; i < runs; ++i) {
      const Run run = OneRun(file, folder);
      rows = run.rows;
      load.push_back(run.load);
      write.push_back(run.write);
      reload.push_back(run.reload);
      touroku.push_back(run.write + run.reload);
      totals.push_back(run.totals);
      std::printf("run %d: load %.0f ms, write-back %.0f ms, reload %.0f ms, totals %.0f ms\n",
                  i + 1, run.load, run.write, run.reload, run.totals);
    }
  } catch (const std::exception& e) {
    fs::remove_all(folder);
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%zu rows, median of %d runs:\n", rows, runs);
  std::printf("  load (list + model)          %7.0f ms   goal <= 1000\n", Median(load));
  std::printf("  write-back (1 del, 1 corr.)  %7.0f ms\n", Median(write));
  std::printf("  reload after it              %7.0f ms\n", Median(reload));
  std::printf("  登録(更新) = both            %7.0f ms   goal <= 1500\n", Median(touroku));
  std::printf("  totals (Kikan_Total)         %7.0f ms   the same file, for comparison\n",
              Median(totals));
  std::printf("  peak RSS                     %7.1f MB   goal <= 300\n",
              static_cast<double>(usage.ru_maxrss) / 1024.0);
  return 0;
}
