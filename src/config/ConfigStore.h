#pragma once
// Loading, saving and repairing the configuration over RegOpe, and the
// one-time upgrade of an earlier version's configuration and log.

#include <string>

#include "common/MessageService.h"
#include "config/Kyoutuu_Settei.h"
#include "config/LogUpgrade.h"
#include "config/RegOpe.h"

namespace lw {

inline constexpr int kHkeyLocalMachine = 2;

class ConfigStore {
 public:
  // dataFolder: where LW10.CSV lives; defaultSound: the alarm file a repair
  // stores when it exists (UTF-8 path).
  ConfigStore(RegOpe& reg, MessageService& messages, std::string dataFolder,
              std::string defaultSound);

  Kyoutuu_Settei& settei() { return settei_; }
  Window_Config& windows() { return windows_; }
  std::string& Reg_Base() { return regBase_; }
  const std::string& Data_Folder() const { return dataFolder_; }
  RegOpe& reg() { return reg_; }

  // 1 "SOFTWARE" opens, 2 only "software" opens, 0 neither (message shown).
  int Check_Registry();
  // Check_Registry, then the base path from its result.
  int Choose_Reg_Base();
  bool Base_Exists();
  bool Settei_Load();
  bool Window_Config_Save();
  bool Settei_Save();
  bool Registry_Repair();
  void Repair_Question();

  // Called between the steps of the log rewrite and after the version is
  // marked ("version-marked"); a test throws from it to stop there.
  void setUpgradeHook(UpgradeStepHook hook) { upgradeHook_ = std::move(hook); }

 private:
  bool OpenSubkey(const char* subkey);
  void WriteWindowValues(const Window_Config& windows);
  void WriteExecuteValues(const Kyoutuu_Settei& settei);
  void Upgrade_Log();
  std::string DefaultSoundName() const;

  RegOpe& reg_;
  MessageService& messages_;
  std::string dataFolder_;
  std::string defaultSound_;
  std::string regBase_;
  Kyoutuu_Settei settei_;
  Window_Config windows_;
  UpgradeStepHook upgradeHook_;
};

// The program's own alarm WAV: installed copy, else the build tree's, else "".
std::string FindDefaultAlarmSound();

}  // namespace lw
