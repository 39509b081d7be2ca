#include "config/ConfigStore.h"

#include <sys/stat.h>

#include "common/Sjis.h"
#include "config/LogUpgrade.h"
#include "log/DataAccess.h"

#ifndef LW_DATA_DIR
#define LW_DATA_DIR ""
#endif
#ifndef LW_BUILD_RESOURCES
#define LW_BUILD_RESOURCES ""
#endif

namespace lw {
namespace {

constexpr const char* kVersion = "1.4";
constexpr const char* kRepairText =
    "Lineward Version 1.4 の REGISTORY が異常です。\r\n今すぐ　REGISTORY　を修復しますか？";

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

bool ConfigStore::OpenSubkey(const char* subkey) {
  return reg_.Reg_Open(kHkeyLocalMachine, regBase_ + "\\" + subkey, false);
}

void ConfigStore::Repair_Question() {
  if (messages_.MessageDlg(kRepairText, MsgKind::Error, MsgButtons::YesNo) == MsgResult::Yes) {
    Registry_Repair();
  }
}

int ConfigStore::Check_Registry() {
  if (reg_.Reg_Open(kHkeyLocalMachine, "SOFTWARE", false)) {
    reg_.Reg_Close();
    return 1;
  }
  if (reg_.Reg_Open(kHkeyLocalMachine, "software", false)) {
    reg_.Reg_Close();
    return 2;
  }
  messages_.ShowMessage("レジストリー異常のためＬＷ起動できません。");
  return 0;
}

int ConfigStore::Choose_Reg_Base() {
  const int found = Check_Registry();
  regBase_ = found == 1 ? "SOFTWARE\\MRV\\LW10" : "software\\MRV\\LW10";
  return found;
}

bool ConfigStore::Base_Exists() {
  if (!reg_.Reg_Open(kHkeyLocalMachine, regBase_, false)) return false;
  reg_.Reg_Close();
  return true;
}

bool ConfigStore::Settei_Load() {
  if (!Base_Exists()) return false;  // first start: the caller repairs, silently

  if (!OpenSubkey("EXECUTE")) {
    Repair_Question();
    return false;
  }
  std::string version;
  reg_.Reg_Read_Str("Exe_Version", version);
  reg_.Reg_Close();
  if (version.empty()) {
    if (!OpenSubkey("WINDOW_CONFIG")) {
      Repair_Question();
      return false;
    }
    reg_.Reg_Write_Int("Edit_Form_X", 0);
    reg_.Reg_Write_Int("Edit_Form_Y", 0);
    reg_.Reg_Close();
    Upgrade_Log();
  }

  if (!OpenSubkey("WINDOW_CONFIG")) {
    Repair_Question();
    return false;
  }
  for (const auto& v : kWindowValues) reg_.Reg_Read_Int(v.name, windows_.*v.field);
  reg_.Reg_Close();

  if (!OpenSubkey("EXECUTE")) {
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
  return true;
}

void ConfigStore::Upgrade_Log() {
  // The version is marked only once the new log is in place: a stop before
  // leaves it unmarked, and the next start converts what is still five-field
  // (the conversion goes by content, so it never converts twice). A failure
  // has been shown and left the old log in place; the load goes on.
  if (!UpgradeLogFile(dataFolder_, messages_, upgradeHook_)) return;
  if (!OpenSubkey("EXECUTE")) return;  // the load's next open asks for the repair
  reg_.Reg_Write_Str("Exe_Version", kVersion);
  reg_.Reg_Close();
  if (upgradeHook_) upgradeHook_("version-marked");
}

bool ConfigStore::Window_Config_Save() {
  if (!OpenSubkey("WINDOW_CONFIG")) {
    Repair_Question();
    return false;
  }
  WriteWindowValues(windows_);
  reg_.Reg_Close();
  return true;
}

bool ConfigStore::Settei_Save() {
  if (!OpenSubkey("EXECUTE")) {
    Repair_Question();
    return false;
  }
  WriteExecuteValues(settei_);
  reg_.Reg_Close();
  return true;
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

bool ConfigStore::Registry_Repair() {
  reg_.Reg_Open(kHkeyLocalMachine, regBase_ + "\\WINDOW_CONFIG", true);
  WriteWindowValues(Window_Config{});
  reg_.Reg_Close();

  reg_.Reg_Open(kHkeyLocalMachine, regBase_ + "\\EXECUTE", true);
  WriteExecuteValues(Defaults(DefaultSoundName()));
  reg_.Reg_Close();

  Settei_Load();

  // Creating truncates, so anything under the log's name is left alone.
  struct stat st {};
  if (lstat(LogPath(dataFolder_).c_str(), &st) != 0) {
    Log_Create(dataFolder_, messages_);
  }
  return true;
}

std::string FindDefaultAlarmSound() {
  for (const std::string folder : {LW_DATA_DIR, LW_BUILD_RESOURCES}) {
    if (folder.empty()) continue;
    const std::string path = folder + "/alarm.wav";
    if (IsFile(path)) return path;
  }
  return "";
}

}  // namespace lw
