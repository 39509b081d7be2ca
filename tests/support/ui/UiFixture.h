#pragma once
// A temporary data folder and registry store, a clock that stands still, an
// alarm that records its calls and message boxes answered in advance: what a
// window needs to be driven by a test without blocking or real time. The
// store is loaded as the main window's start loads it, so a window stands on
// the fixture's context alone; makeMain() is for tests of the main window
// (it lives in lw_test_support_main, which links the main window).
//
//   UiFixture f;
//   TLW10_Disp disp(f.context());      // loads the store on first use
//   f.config().settei().Simebi = 5;

#include <QTemporaryDir>
#include <memory>
#include <string>

#include "common/Clock.h"
#include "config/AppContext.h"
#include "config/ConfigStartup.h"
#include "config/ConfigStore.h"
#include "config/RegOpe.h"
#include "log/KakinKikan.h"
#include "monitor/Monitor.h"
#include "support/FakeAlarmPlayer.h"
#include "support/RecordingMessageService.h"

namespace lw {
class TLW_Main;
}

namespace lw::test {

struct UiFixture {
  UiFixture();
  ~UiFixture();
  std::string dataFolder() const { return data.path().toStdString(); }
  std::string registryPath() const { return configDir.filePath("registry.sqlite3").toStdString(); }
  std::string readLog() const;
  void writeLog(const std::string& bytes) const;
  // A fresh store connection, as another process would see the file.
  std::unique_ptr<RegOpe> openStore() const { return std::make_unique<RegOpe>(registryPath()); }
  std::unique_ptr<TLW_Main> makeMain();

  // The program's start for the fixture's own store: opens it, loads (or
  // repairs) both records and hands the loaded choices to the monitor and
  // the alarm. unload() forgets it, so the next load is a new start; no
  // window made from the context may outlive that.
  Startup_Result load();
  void unload();
  bool loaded() const { return store_ != nullptr; }
  // These load first when nothing is loaded yet.
  ConfigStore& config();
  Monitor& monitor();
  AppContext context();

  QTemporaryDir data;
  QTemporaryDir configDir;
  ManualClock clock;
  RecordingMessageService messages;
  FakeAlarmPlayer player;
  BillingPeriod period;
  std::unique_ptr<RegOpe> reg;  // the last main window's store connection
  // The alarm file a repair of the store would keep: none.
  static constexpr const char* kNoSound = "/nonexistent/alarm.wav";

 private:
  std::unique_ptr<RegOpe> storeReg_;
  std::unique_ptr<ConfigStore> store_;
  std::unique_ptr<Monitor> monitor_;
};

}  // namespace lw::test
