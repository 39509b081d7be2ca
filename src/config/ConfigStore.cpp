#include "config/ConfigStore.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/ErrnoText.h"
#include "common/Sjis.h"
#include "common/Version.h"
#include "config/LogUpgrade.h"
#include "log/DataAccess.h"

namespace lw {
namespace {

std::string RepairText() {
  return std::string("Lineward Version ") + kVersion +
         " の REGISTORY が異常です。\r\n今すぐ　REGISTORY　を修復しますか？";
}

// The window positions, in the one order every load, save and repair uses.
constexpr struct {
  const char* name;
  std::int32_t Window_Config::*field;
} kWindowValues[] = {
    {"Main_Form_X", &Window_Config::Main_Form_X},
    {"Main_Form_Y", &Window_Config::Main_Form_Y},
    {"Settei_Form_X", &Window_Config::Settei_Form_X},
    {"Settei_Form_Y", &Window_Config::Settei_Form_Y},
    {"Disp_Form_X", &Window_Config::Disp_Form_X},
    {"Disp_Form_Y", &Window_Config::Disp_Form_Y},
    {"Edit_Form_X", &Window_Config::Edit_Form_X},
    {"Edit_Form_Y", &Window_Config::Edit_Form_Y},
};

// What a repair stores.
Kyoutuu_Settei Defaults(std::string soundFileName) {
  Kyoutuu_Settei d;
  d.Sound_FileName = std::move(soundFileName);
  d.Setuzoku_Kansi = 0;
  d.Connect_Time = 10;
  d.Disconnect_Time = 20;
  d.Yen10_Time = 3;
  d.Simebi = 0;
  d.Sound = 0;
  d.Tel_Free = false;
  d.Tel_Time = false;
  d.Total_Disp = false;
  d.II_Plan = 0;
  d.Total_Time = 0;
  d.Total_Dosuu = 0;
  d.Exe_Version = kVersion;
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

  if (!OpenSubkey("EXECUTE", BusyStep::Load)) {
    if (!busyGaveUp_) Repair_Question();
    return false;
  }
  std::string version;
  reg_.Reg_Read_Str("Exe_Version", version);
  reg_.Reg_Close();
  if (version.empty()) {
    if (!OpenSubkey("WINDOW_CONFIG", BusyStep::Load)) {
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
  if (!reg_.Reg_Open(kHkeyLocalMachine, regBase_ + "\\WINDOW_CONFIG", false)) {
    reg_.Reg_Rollback();
    Repair_Question();
    return false;
  }
  for (const auto& v : kWindowValues) reg_.Reg_Read_Int(v.name, windows_.*v.field);
  reg_.Reg_Close();

  if (!reg_.Reg_Open(kHkeyLocalMachine, regBase_ + "\\EXECUTE", false)) {
    reg_.Reg_Rollback();
    Repair_Question();
    return false;
  }
  reg_.Reg_Read_Int("Setuzoku_Kansi", settei_.Setuzoku_Kansi);
  reg_.Reg_Read_Int("Connect_Time", settei_.Connect_Time);
  reg_.Reg_Read_Int("Disconnect_Time", settei_.Disconnect_Time);
  reg_.Reg_Read_Bool("Tel_Free", settei_.Tel_Free);
  reg_.Reg_Read_Bool("Tel_Time", settei_.Tel_Time);
  reg_.Reg_Read_Int("10Yen_Time", settei_.Yen10_Time);
  reg_.Reg_Read_Int("Simebi", settei_.Simebi);
  reg_.Reg_Read_Int("Sound", settei_.Sound);
  reg_.Reg_Read_Bool("Total_Disp", settei_.Total_Disp);
  reg_.Reg_Read_Int("II_Plan", settei_.II_Plan);
  reg_.Reg_Read_Int("Total_Time", settei_.Total_Time);
  reg_.Reg_Read_Int("Total_Dosuu", settei_.Total_Dosuu);
  reg_.Reg_Read_Str("Sound_FileName", settei_.Sound_FileName);
  reg_.Reg_Read_Str("Exe_Version", settei_.Exe_Version);
  reg_.Reg_Close();
  Extra_Load(reg_, regBase_, extra_);
  reg_.Reg_Rollback();  // only read
  return true;
}

void ConfigStore::Upgrade_Log() {
  // The version is marked only once the new log is in place: a stop before
  // leaves it unmarked, and the next start converts what is still five-field
  // (the conversion goes by content, so it never converts twice). A failure
  // has been shown and left the old log in place; the load goes on.
  if (!UpgradeLogFile(dataFolder_, messages_, upgradeHook_)) return;
  if (!OpenSubkey("EXECUTE", BusyStep::Load)) return;  // the load's next open asks for the repair
  reg_.Reg_Write_Str("Exe_Version", kVersion);
  reg_.Reg_Close();
  if (upgradeHook_) upgradeHook_("version-marked");
}

// One transaction per save: all of its values are stored, or none.
bool ConfigStore::Save(const char* subkey, const std::function<void()>& write, SaveNotice notice) {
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
    if (!reg_.Reg_Open(kHkeyLocalMachine, regBase_ + "\\" + subkey, false)) {
      reg_.Reg_Rollback();
      Repair_Question();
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
      "WINDOW_CONFIG", [&] { WriteWindowValues(windows_); }, notice);
}

bool ConfigStore::Settei_Save(SaveNotice notice) {
  return Save(
      "EXECUTE",
      [&] {
        WriteExecuteValues(settei_);
        Extra_Save(reg_, regBase_, extra_);  // the same transaction
      },
      notice);
}

void ConfigStore::WriteWindowValues(const Window_Config& windows) {
  for (const auto& v : kWindowValues) reg_.Reg_Write_Int(v.name, windows.*v.field);
}

// Saves and repairs write the settings in this one order.
void ConfigStore::WriteExecuteValues(const Kyoutuu_Settei& s) {
  reg_.Reg_Write_Str("Sound_FileName", s.Sound_FileName);
  reg_.Reg_Write_Int("Setuzoku_Kansi", s.Setuzoku_Kansi);
  reg_.Reg_Write_Int("Connect_Time", s.Connect_Time);
  reg_.Reg_Write_Int("Disconnect_Time", s.Disconnect_Time);
  reg_.Reg_Write_Int("10Yen_Time", s.Yen10_Time);
  reg_.Reg_Write_Int("Simebi", s.Simebi);
  reg_.Reg_Write_Int("Sound", s.Sound);
  reg_.Reg_Write_Bool("Tel_Free", s.Tel_Free);
  reg_.Reg_Write_Bool("Tel_Time", s.Tel_Time);
  reg_.Reg_Write_Bool("Total_Disp", s.Total_Disp);
  reg_.Reg_Write_Int("II_Plan", s.II_Plan);
  reg_.Reg_Write_Int("Total_Time", s.Total_Time);
  reg_.Reg_Write_Int("Total_Dosuu", s.Total_Dosuu);
  reg_.Reg_Write_Str("Exe_Version", s.Exe_Version);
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
    reg_.Reg_Open(kHkeyLocalMachine, regBase_ + "\\WINDOW_CONFIG", true);
    WriteWindowValues(windows_);
    reg_.Reg_Close();
    reg_.Reg_Open(kHkeyLocalMachine, regBase_ + "\\EXECUTE", true);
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
