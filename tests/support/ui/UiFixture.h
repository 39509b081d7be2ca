#pragma once
// A temporary data folder and registry store, a clock that stands still, an
// alarm that records its calls and message boxes answered in advance: what a
// window needs to be driven by a test without blocking or real time.

#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "common/Clock.h"
#include "config/RegOpe.h"
#include "monitor/AlarmPlayer.h"
#include "monitor/ui/LW_Main_Unit.h"
#include "widgets/QtMessageService.h"

namespace lw::test {

class FakeAlarmPlayer final : public AlarmPlayer {
 public:
  void SetFileName(const std::string& path) override { fileName_ = path; }
  const std::string& FileName() const override { return fileName_; }
  bool Open(std::string& error) override {
    record("open");
    if (failOpen) error = "ファイルが見つかりません。";
    return !failOpen;
  }
  bool Play(std::string&) override { return record("play"); }
  void Stop() override { record("stop"); }
  void Close() override { record("close"); }
  std::vector<std::string> calls;
  bool failOpen = false;

 private:
  bool record(const char* call) {
    calls.emplace_back(call);
    return true;
  }
  std::string fileName_;
};

struct UiFixture {
  UiFixture();
  std::string dataFolder() const { return data.path().toStdString(); }
  std::string registryPath() const { return config.filePath("registry.sqlite3").toStdString(); }
  std::string readLog() const;
  void writeLog(const std::string& bytes) const;
  // A fresh store connection, as another process would see the file.
  std::unique_ptr<RegOpe> openStore() const { return std::make_unique<RegOpe>(registryPath()); }
  std::unique_ptr<TLW_Main> makeMain();

  QTemporaryDir data;
  QTemporaryDir config;
  ManualClock clock;
  QtMessageService messages;
  FakeAlarmPlayer player;
  std::unique_ptr<RegOpe> reg;
};

}  // namespace lw::test
