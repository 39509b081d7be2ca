#pragma once
// Loading, saving and repairing the configuration over RegOpe, and the
// one-time upgrade of an earlier version's configuration and log.
//
// Each save and each repair is one transaction: two running copies never
// mix their values, and a store that refuses the writes stores none of
// them and says so. A store locked by another program is waited for, then
// the user may retry or go on; a lock never leads to the repair question.

#include <functional>
#include <set>
#include <string>

#include "common/MessageService.h"
#include "config/ExtraSettei.h"
#include "config/Kyoutuu_Settei.h"
#include "config/LogUpgrade.h"
#include "config/RegOpe.h"
#include "config/StoreNotices.h"

namespace lw {

// Whether a failed save is shown every time, or once a run for each cause
// (for the saves the user did not ask for: positions, period totals).
enum class SaveNotice { Once, Always };

// How the store file itself stands at start-up.
enum class StoreState { Usable, InUse, Refused };

class ConfigStore {
 public:
  // dataFolder: where LW10.CSV lives; defaultSound: the alarm file a repair
  // stores when it exists (UTF-8 path).
  ConfigStore(RegOpe& reg, MessageService& messages, std::string dataFolder,
              std::string defaultSound);

  Kyoutuu_Settei& settei() { return settei_; }
  Window_Config& windows() { return windows_; }
  Extra_Settei& extra() { return extra_; }
  std::string& Reg_Base() { return regBase_; }
  const std::string& Data_Folder() const { return dataFolder_; }
  RegOpe& reg() { return reg_; }
  MessageService& messages() { return messages_; }

  // 1 "SOFTWARE" opens, 2 only "software" opens, 0 neither (message shown).
  int Check_Registry();
  // Check_Registry, then the base path from its result.
  int Choose_Reg_Base();
  bool Base_Exists();
  bool Settei_Load();
  bool Window_Config_Save(SaveNotice notice = SaveNotice::Once);
  // The program's settings and the desktop features' together.
  bool Settei_Save(SaveNotice notice = SaveNotice::Once);
  // The desktop features' settings alone, as their dialog saves them.
  bool ExtraSetteiSave(SaveNotice notice = SaveNotice::Always);
  bool Registry_Repair();
  void Repair_Question();

  // Opens the store file, waiting for a lock as the user decides; a
  // damaged file is refused (named, with the cause), or set aside under
  // another name when the user agrees, and a fresh store is begun.
  StoreState Open_Store();
  // A trial write; when the store cannot be written, tells the user once.
  bool Check_Writable();
  // The run goes on without having read the store: the records hold the
  // defaults and nothing is written, so nothing stored is overwritten.
  void Go_On_Unread();

  // The last save stored nothing because the store refused it (locked,
  // read-only, full, not read). Not so when its key was missing: that is
  // the repair question.
  bool saveFailed() const { return saveFailed_; }
  // The last operation stopped at a lock the user chose not to wait for.
  bool busyGaveUp() const { return busyGaveUp_; }
  bool unread() const { return unread_; }

  // Called between the steps of the log rewrite and after the version is
  // marked ("version-marked"); a test throws from it to stop there.
  void setUpgradeHook(UpgradeStepHook hook) { upgradeHook_ = std::move(hook); }

 private:
  bool OpenSubkey(const char* subkey, BusyStep step);
  bool Retrying(const std::function<bool()>& attempt, BusyStep step);
  // create: the key is made when missing (the desktop features' key comes
  // later than the program's own); otherwise a missing key is the repair question.
  bool Save(const char* subkey, const std::function<void()>& write, SaveNotice notice,
            bool create = false);
  bool WriteDefaults();
  void ReportWriteFailure(const RegError& error, SaveNotice notice);
  bool ReadRecords();
  bool SetAside(const RegError& error);
  void WriteWindowValues(const Window_Config& windows);
  void WriteExecuteValues(const Kyoutuu_Settei& settei);
  void ReadExtraValues();
  void WriteExtraValues();
  void Upgrade_Log();
  std::string DefaultSoundName() const;

  RegOpe& reg_;
  MessageService& messages_;
  std::string dataFolder_;
  std::string defaultSound_;
  std::string regBase_;
  Kyoutuu_Settei settei_;
  Window_Config windows_;
  Extra_Settei extra_;
  UpgradeStepHook upgradeHook_;
  bool saveFailed_ = false;
  bool busyGaveUp_ = false;
  bool unread_ = false;
  std::set<RegFailure> reported_;  // causes already shown this run
};

}  // namespace lw
