#include "config/ConfigStore.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/ErrnoText.h"
#include "common/Sjis.h"
#include "common/Version.h"
#include "config/LogUpgrade.h"
#include "config/StoredValues.h"
#include "log/DataAccess.h"

namespace lw {
namespace {

std::string RepairText() {
  return std::string("Lineward Version ") + kVersion +
         " の REGISTORY が異常です。\r\n今すぐ　REGISTORY　を修復しますか？";
}

// What a repair stores.
Kyoutuu_Settei Defaults(std::string soundFileName) {
  Kyoutuu_Settei d = StoredDefaults<Kyoutuu_Settei>(kExecuteValues);
  d.Sound_FileName = std::move(soundFileName);
  return d;
}

bool IsFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

}  // namespace

ConfigStore::ConfigStore(RegOpe& reg, MessageService& messages, std::string dataFolder,
                         std::string defaultSound)
    : reg_(reg),
      messages_(messages),
      dataFolder_(std::move(dataFolder)),
      defaultSound_(std::move(defaultSound)) {}

// A lock is not damage: wait (the store's own timeout), then let the user
// retry or go on. busyGaveUp_ tells whether it ended at a lock.
bool ConfigStore::Retrying(const std::function<bool()>& attempt, BusyStep step) {
  busyGaveUp_ = false;
  for (;;) {
    if (attempt()) return true;
    if (reg_.Reg_Error().failure != RegFailure::Busy) return false;
    if (messages_.MessageDlg(BusyQuestion(reg_.path(), step), MsgKind::Warning,
                             MsgButtons::YesNo) != MsgResult::Yes) {
      busyGaveUp_ = true;
      return false;
    }
  }
}

bool ConfigStore::OpenSubkey(const char* subkey, BusyStep step) {
  return Retrying([&] { return reg_.Reg_Open(kHkeyLocalMachine, regBase_ + "\\" + subkey, false); },
                  step);
}

void ConfigStore::Repair_Question() {
  if (messages_.MessageDlg(RepairText(), MsgKind::Error, MsgButtons::YesNo) == MsgResult::Yes) {
    Registry_Repair();
  }
}

void ConfigStore::ReportWriteFailure(const RegError& error, SaveNotice notice) {
  if (notice == SaveNotice::Once && !reported_.insert(error.failure).second) return;
  reported_.insert(error.failure);
  messages_.ShowMessage(SaveFailedText(reg_.path(), error));
}

StoreState ConfigStore::Open_Store() {
  for (;;) {
    if (Retrying([&] { return reg_.Reg_Open(kHkeyLocalMachine, "", false); }, BusyStep::Load)) {
      reg_.Reg_Close();
      return StoreState::Usable;
    }
    if (busyGaveUp_) return StoreState::InUse;
    const RegError error = reg_.Reg_Error();
    if (error.failure == RegFailure::Damaged) {
      if (SetAside(error)) continue;  // a fresh store in its place
    } else {
      messages_.ShowMessage(RefusalText(reg_.path(), error));
    }
    return StoreState::Refused;
  }
}

namespace {

bool Occupied(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

// The first free name of registry.sqlite3.broken, .broken2, .broken3...
std::string AsideName(const std::string& path) {
  std::string aside = path + ".broken";
  for (int n = 2; Occupied(aside) || Occupied(aside + "-journal"); ++n) {
    aside = path + ".broken" + std::to_string(n);
  }
  return aside;
}

}  // namespace

// The damaged file is kept under another name, never deleted: it may still
// hold settings worth recovering by hand.
bool ConfigStore::SetAside(const RegError& error) {
  const std::string& path = reg_.path();
  const std::string aside = AsideName(path);
  if (messages_.MessageDlg(SetAsideQuestion(path, error, aside), MsgKind::Error,
                           MsgButtons::YesNo) != MsgResult::Yes) {
    return false;
  }
  reg_.Reg_Close();
  if (std::rename(path.c_str(), aside.c_str()) != 0) {
    messages_.ShowMessage(SetAsideFailedText(path, ErrnoText(errno)));
    return false;
  }
  // A journal left beside it belongs to the old file, not to the new one.
  for (const char* side : {"-journal", "-wal", "-shm"}) {
    if (Occupied(path + side)) std::rename((path + side).c_str(), (aside + side).c_str());
  }
  return true;
}

bool ConfigStore::Check_Writable() {
  if (reg_.Reg_Check_Write()) return true;
  const RegError error = reg_.Reg_Error();
  // A lock says nothing about the rights; the saves find out for themselves.
  if (error.failure == RegFailure::None || error.failure == RegFailure::Busy) return true;
  if (reported_.insert(error.failure).second) {
    messages_.ShowMessage(NotWritableText(reg_.path(), error));
  }
  return false;
}

void ConfigStore::Go_On_Unread() {
  settei_ = Defaults(DefaultSoundName());
  windows_ = Window_Config{};
  unread_ = true;
}

int ConfigStore::Check_Registry() {
  const auto opens = [&](const char* top) {
    return Retrying([&] { return reg_.Reg_Open(kHkeyLocalMachine, top, false); }, BusyStep::Load);
  };
  if (opens("SOFTWARE")) {
    reg_.Reg_Close();
    return 1;
  }
  RegError error = reg_.Reg_Error();
  if (!busyGaveUp_ && opens("software")) {
    reg_.Reg_Close();
    return 2;
  }
  if (reg_.Reg_Error().failure != RegFailure::None) error = reg_.Reg_Error();
  messages_.ShowMessage(RefusalText(reg_.path(), error));
  return 0;
}

int ConfigStore::Choose_Reg_Base() {
  const int found = Check_Registry();
  regBase_ = found == 1 ? "SOFTWARE\\MRV\\LW10" : "software\\MRV\\LW10";
  return found;
}

bool ConfigStore::Base_Exists() {
  if (!Retrying([&] { return reg_.Reg_Open(kHkeyLocalMachine, regBase_, false); },
                BusyStep::Load)) {
    return false;
  }
  reg_.Reg_Close();
  return true;
}

bool ConfigStore::Settei_Load() {
  if (!Base_Exists()) return false;  // first start: the caller repairs, silently

  if (!OpenSubkey(kExecuteKey, BusyStep::Load)) {
    if (!busyGaveUp_) Repair_Question();
    return false;
  }
  std::string version;
  reg_.Reg_Read_Str(kVersionValue, version);
  reg_.Reg_Close();
  if (version.empty()) {
    if (!OpenSubkey(kWindowKey, BusyStep::Load)) {
      if (!busyGaveUp_) Repair_Question();
      return false;
    }
    reg_.Reg_Write_Int("Edit_Form_X", 0);
    reg_.Reg_Write_Int("Edit_Form_Y", 0);
    reg_.Reg_Close();
    Upgrade_Log();
  }
  return ReadRecords();
}

// Both keys are read in one transaction: a save of another running copy
// shows whole or not at all.
bool ConfigStore::ReadRecords() {
  if (!Retrying([&] { return reg_.Reg_Begin(false); }, BusyStep::Load)) {
    if (!busyGaveUp_) Repair_Question();
    return false;
  }
  if (!reg_.Reg_Open(kHkeyLocalMachine, regBase_ + "\\" + kWindowKey, false)) {
    reg_.Reg_Rollback();
    Repair_Question();
    return false;
  }
  ReadStored(reg_, kWindowValues, windows_);
  reg_.Reg_Close();

  if (!reg_.Reg_Open(kHkeyLocalMachine, regBase_ + "\\" + kExecuteKey, false)) {
    reg_.Reg_Rollback();
    Repair_Question();
    return false;
  }
  ReadStored(reg_, kExecuteValues, settei_);
  reg_.Reg_Close();
  ReadExtraValues();
  reg_.Reg_Rollback();  // only read
  return true;
}

void ConfigStore::Upgrade_Log() {
  // The version is marked only once the new log is in place: a stop before
  // leaves it unmarked, and the next start converts what is still five-field
  // (the conversion goes by content, so it never converts twice). A failure
  // has been shown and left the old log in place; the load goes on.
  if (!UpgradeLogFile(dataFolder_, messages_, upgradeHook_)) return;
  if (!OpenSubkey(kExecuteKey, BusyStep::Load)) return;  // the load's next open asks for the repair
  reg_.Reg_Write_Str(kVersionValue, kVersion);
  reg_.Reg_Close();
  if (upgradeHook_) upgradeHook_("version-marked");
}

// One transaction per save: all of its values are stored, or none.
bool ConfigStore::Save(const char* subkey, const std::function<void()>& write, SaveNotice notice,
                       bool create) {
  saveFailed_ = false;
  if (unread_) {
    saveFailed_ = true;
    if (notice == SaveNotice::Always) messages_.ShowMessage(UnreadSaveText(reg_.path()));
    return false;
  }
  for (;;) {
    if (!Retrying([&] { return reg_.Reg_Begin(true); }, BusyStep::Save)) {
      saveFailed_ = true;
      if (!busyGaveUp_) ReportWriteFailure(reg_.Reg_Error(), notice);
      return false;
    }
    if (!reg_.Reg_Open(kHkeyLocalMachine, regBase_ + "\\" + subkey, create)) {
      const RegError error = reg_.Reg_Error();
      reg_.Reg_Rollback();
      if (!create) {
        Repair_Question();
        return false;
      }
      // Nothing was missing: the store refused to make the key.
      saveFailed_ = true;
      ReportWriteFailure(error, notice);
      return false;
    }
    write();
    reg_.Reg_Close();
    if (reg_.Reg_Commit()) return true;
    const RegError error = reg_.Reg_Error();
    if (error.failure == RegFailure::Busy &&
        messages_.MessageDlg(BusyQuestion(reg_.path(), BusyStep::Save), MsgKind::Warning,
                             MsgButtons::YesNo) == MsgResult::Yes) {
      continue;
    }
    saveFailed_ = true;
    if (error.failure != RegFailure::Busy) ReportWriteFailure(error, notice);
    return false;
  }
}

bool ConfigStore::Window_Config_Save(SaveNotice notice) {
  return Save(
      kWindowKey, [&] { WriteWindowValues(windows_); }, notice);
}

bool ConfigStore::Settei_Save(SaveNotice notice) {
  return Save(
      kExecuteKey,
      [&] {
        WriteExecuteValues(settei_);
        WriteExtraValues();  // the same transaction
      },
      notice);
}

bool ConfigStore::ExtraSetteiSave(SaveNotice notice) {
  return Save(
      kExtraSubkey, [&] { WriteStored(reg_, kExtraValues, extra_); }, notice, true);
}

// A store from before the desktop features has no key for them: the
// record keeps its defaults.
void ConfigStore::ReadExtraValues() {
  if (!reg_.Reg_Open(kHkeyLocalMachine, regBase_ + "\\" + kExtraSubkey, false)) return;
  ReadStored(reg_, kExtraValues, extra_);
  reg_.Reg_Close();
}

void ConfigStore::WriteExtraValues() {
  if (!reg_.Reg_Open(kHkeyLocalMachine, regBase_ + "\\" + kExtraSubkey, true)) return;
  WriteStored(reg_, kExtraValues, extra_);
  reg_.Reg_Close();
}

void ConfigStore::WriteWindowValues(const Window_Config& windows) {
  WriteStored(reg_, kWindowValues, windows);
}

void ConfigStore::WriteExecuteValues(const Kyoutuu_Settei& s) {
  WriteStored(reg_, kExecuteValues, s);
}

std::string ConfigStore::DefaultSoundName() const {
  if (!IsFile(defaultSound_)) return "";
  try {
    return FromUtf8(defaultSound_);
  } catch (const EncodingError&) {
    return "";  // a path the stored text cannot hold is no use to the player
  }
}

// Both keys in one transaction, so a repair is never half done.
bool ConfigStore::WriteDefaults() {
  for (;;) {
    if (!Retrying([&] { return reg_.Reg_Begin(true); }, BusyStep::Repair)) {
      if (!busyGaveUp_) ReportWriteFailure(reg_.Reg_Error(), SaveNotice::Once);
      return false;
    }
    reg_.Reg_Open(kHkeyLocalMachine, regBase_ + "\\" + kWindowKey, true);
    WriteWindowValues(windows_);
    reg_.Reg_Close();
    reg_.Reg_Open(kHkeyLocalMachine, regBase_ + "\\" + kExecuteKey, true);
    WriteExecuteValues(settei_);
    reg_.Reg_Close();
    if (reg_.Reg_Commit()) return true;
    const RegError error = reg_.Reg_Error();
    if (error.failure == RegFailure::Busy &&
        messages_.MessageDlg(BusyQuestion(reg_.path(), BusyStep::Repair), MsgKind::Warning,
                             MsgButtons::YesNo) == MsgResult::Yes) {
      continue;
    }
    if (error.failure != RegFailure::Busy) ReportWriteFailure(error, SaveNotice::Once);
    return false;
  }
}

bool ConfigStore::Registry_Repair() {
  // Held even when the store takes none of it, so the run has sane values.
  settei_ = Defaults(DefaultSoundName());
  windows_ = Window_Config{};
  if (!unread_) WriteDefaults();

  Settei_Load();

  // Creating truncates, so anything under the log's name is left alone.
  struct stat st {};
  if (lstat(LogPath(dataFolder_).c_str(), &st) != 0) {
    Log_Create(dataFolder_, messages_);
  }
  return true;
}

}  // namespace lw
