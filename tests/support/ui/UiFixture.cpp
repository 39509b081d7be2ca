/*
 * load() builds, in dependency order, a store connection, a ConfigStore over it and a Monitor
 * reading the store's settings. It then runs the program's start on them. config(), monitor() and
 * context() load on first use. unload() tears everything down in reverse, so each piece goes
 * before what it refers to.
 */
#include "support/ui/UiFixture.h"

#include <fstream>
#include <iterator>

#include "common/Sjis.h"

namespace lw::test {

// Sets the clock to one fixed instant, so times in logs and windows come out alike in every run.
UiFixture::UiFixture() { clock.Set(MakeDateTime(2024, 3, 10, 14, 0, 0)); }

UiFixture::~UiFixture() { unload(); }

std::string UiFixture::readLog() const {
  std::ifstream in(dataFolder() + "/LW10.CSV", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void UiFixture::writeLog(const std::string& bytes) const {
  std::ofstream(dataFolder() + "/LW10.CSV", std::ios::binary) << bytes;
}

Startup_Result UiFixture::load() {
  // A second load starts over: the old monitor, store and connection go first.
  unload();
  storeReg_ = std::make_unique<RegOpe>(registryPath());
  store_ = std::make_unique<ConfigStore>(*storeReg_, messages, dataFolder(), kNoSound);
  monitor_ = std::make_unique<Monitor>(clock, store_->settei(), player, messages);
  const Startup_Result started = Config_Startup(*store_);
  // Only a start that goes on to run hands the loaded choices to the monitor and the alarm.
  // Otherwise they keep their defaults.
  if (started.run) {
    const Kyoutuu_Settei& settei = store_->settei();
    monitor_->Kansi_Choice = settei.Setuzoku_Kansi;
    monitor_->Sound_Choice = settei.Sound;
    player.SetFileName(ToUtf8(settei.Sound_FileName));
  }
  return started;
}

void UiFixture::unload() {
  // Reverse of creation: the monitor holds the store's settings, and the store holds the
  // connection.
  monitor_.reset();
  store_.reset();
  storeReg_.reset();
}

ConfigStore& UiFixture::config() {
  if (!loaded()) load();
  return *store_;
}

Monitor& UiFixture::monitor() {
  if (!loaded()) load();
  return *monitor_;
}

AppContext UiFixture::context() { return {config(), period, clock, messages}; }

}  // namespace lw::test
