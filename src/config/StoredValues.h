#pragma once
// Every value the program keeps in the store, spelled once: its name, its
// kind, what a first start stores and the record field it fills. The load,
// the saves, the repair, the import of a Windows export and the report's read
// all go by these tables, in this order.
//
//   Kyoutuu_Settei s = StoredDefaults<Kyoutuu_Settei>(kExecuteValues);
//   s.Connect_Time                              -> 10
//   reg.Reg_Open(kHkeyLocalMachine, base + "\\" + kExecuteKey, false);
//   ReadStored(reg, kExecuteValues, s);          // a missing dword keeps its field
//   FindStored<Kyoutuu_Settei>(kExecuteValues, "simebi")->kind()  -> StoredKind::Dword

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "common/Version.h"
#include "config/ExtraSettei.h"
#include "config/Kyoutuu_Settei.h"
#include "config/RegOpe.h"

namespace lw {

// The subkeys under the program's base key.
inline constexpr const char* kExecuteKey = "EXECUTE";
inline constexpr const char* kWindowKey = "WINDOW_CONFIG";

// Values some steps name on their own: the version a start upgrades by, the
// sound file an import checks.
inline constexpr const char* kVersionValue = "Exe_Version";
inline constexpr const char* kSoundFileValue = "Sound_FileName";

// A string value holds CP932 text; a dword holds a 32-bit integer, booleans
// as 0 and 1.
enum class StoredKind { String, Dword };

template <class Record>
struct StoredValue {
  using Field = std::variant<std::int32_t Record::*, bool Record::*, std::string Record::*>;

  const char* name;
  Field field;
  std::int32_t number = 0;  // what a first start stores in a dword
  const char* text = "";    // what a first start stores in a string

  StoredKind kind() const {
    return std::holds_alternative<std::string Record::*>(field) ? StoredKind::String
                                                                : StoredKind::Dword;
  }
};

// A table as the routines below take it; the record is named where the
// table alone cannot tell it: StoredDefaults<Kyoutuu_Settei>(kExecuteValues).
template <class Record>
using StoredTable = std::type_identity_t<std::span<const StoredValue<Record>>>;

// Under EXECUTE. The repair puts the alarm file that comes with the program
// in Sound_FileName when there is one.
inline constexpr StoredValue<Kyoutuu_Settei> kExecuteValues[] = {
    {kSoundFileValue, &Kyoutuu_Settei::Sound_FileName},
    {"Setuzoku_Kansi", &Kyoutuu_Settei::Setuzoku_Kansi, 0},
    {"Connect_Time", &Kyoutuu_Settei::Connect_Time, 10},
    {"Disconnect_Time", &Kyoutuu_Settei::Disconnect_Time, 20},
    {"10Yen_Time", &Kyoutuu_Settei::Yen10_Time, 3},
    {"Simebi", &Kyoutuu_Settei::Simebi, 0},
    {"Sound", &Kyoutuu_Settei::Sound, 0},
    {"Tel_Free", &Kyoutuu_Settei::Tel_Free, 0},
    {"Tel_Time", &Kyoutuu_Settei::Tel_Time, 0},
    {"Total_Disp", &Kyoutuu_Settei::Total_Disp, 0},
    {"II_Plan", &Kyoutuu_Settei::II_Plan, 0},
    {"Total_Time", &Kyoutuu_Settei::Total_Time, 0},
    {"Total_Dosuu", &Kyoutuu_Settei::Total_Dosuu, 0},
    {kVersionValue, &Kyoutuu_Settei::Exe_Version, 0, kVersion},
};

// Under WINDOW_CONFIG: the window positions.
inline constexpr StoredValue<Window_Config> kWindowValues[] = {
    {"Main_Form_X", &Window_Config::Main_Form_X},
    {"Main_Form_Y", &Window_Config::Main_Form_Y},
    {"Settei_Form_X", &Window_Config::Settei_Form_X},
    {"Settei_Form_Y", &Window_Config::Settei_Form_Y},
    {"Disp_Form_X", &Window_Config::Disp_Form_X},
    {"Disp_Form_Y", &Window_Config::Disp_Form_Y},
    {"Edit_Form_X", &Window_Config::Edit_Form_X},
    {"Edit_Form_Y", &Window_Config::Edit_Form_Y},
};

// Under kExtraSubkey: the desktop features, all quiet at first.
inline constexpr StoredValue<Extra_Settei> kExtraValues[] = {
    {"Tray_Close", &Extra_Settei::Tray_Close, 0},
    {"Notify", &Extra_Settei::Notify, 1},
    {"Link_Interface", &Extra_Settei::Link_Interface},
    {"Idle_Hangup", &Extra_Settei::Idle_Hangup, 0},
    {"Idle_Lead", &Extra_Settei::Idle_Lead, kIdleLeadDefault},
    {"Idle_Quiet", &Extra_Settei::Idle_Quiet, kIdleQuietDefault},
    {"Hangup_Way", &Extra_Settei::Hangup_Way, kHangupNetworkManager},
    {"Hangup_Command", &Extra_Settei::Hangup_Command},
};

template <class Record>
Record StoredDefaults(StoredTable<Record> values) {
  Record r{};
  for (const StoredValue<Record>& v : values) {
    std::visit(
        [&](auto member) {
          using T = std::remove_reference_t<decltype(r.*member)>;
          if constexpr (std::is_same_v<T, std::string>) {
            r.*member = v.text;
          } else if constexpr (std::is_same_v<T, bool>) {
            r.*member = v.number != 0;
          } else {
            r.*member = v.number;
          }
        },
        v.field);
  }
  return r;
}

// Reads the values of the open key as RegOpe reads them: a missing dword
// keeps its field, a missing string reads as empty.
template <class Record>
void ReadStored(RegOpe& reg, StoredTable<Record> values, Record& r) {
  for (const StoredValue<Record>& v : values) {
    std::visit(
        [&](auto member) {
          using T = std::remove_reference_t<decltype(r.*member)>;
          if constexpr (std::is_same_v<T, std::string>) {
            reg.Reg_Read_Str(v.name, r.*member);
          } else if constexpr (std::is_same_v<T, bool>) {
            reg.Reg_Read_Bool(v.name, r.*member);
          } else {
            reg.Reg_Read_Int(v.name, r.*member);
          }
        },
        v.field);
  }
}

// Writes every value into the open key; true when the store took them all.
template <class Record>
bool WriteStored(RegOpe& reg, StoredTable<Record> values, const Record& r) {
  bool ok = true;
  for (const StoredValue<Record>& v : values) {
    ok = std::visit(
             [&](auto member) {
               using T = std::remove_cvref_t<decltype(r.*member)>;
               if constexpr (std::is_same_v<T, std::string>) {
                 return reg.Reg_Write_Str(v.name, r.*member);
               } else if constexpr (std::is_same_v<T, bool>) {
                 return reg.Reg_Write_Bool(v.name, r.*member);
               } else {
                 return reg.Reg_Write_Int(v.name, r.*member);
               }
             },
             v.field) &&
         ok;
  }
  return ok;
}

// The value of that name, compared without regard to case as the store
// compares names; nullptr when there is none.
template <class Record>
const StoredValue<Record>* FindStored(StoredTable<Record> values, std::string_view name) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  for (const StoredValue<Record>& v : values) {
    const std::string_view candidate = v.name;
    if (candidate.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < name.size() && same; ++i) {
      same = lower(candidate[i]) == lower(name[i]);
    }
    if (same) return &v;
  }
  return nullptr;
}

}  // namespace lw
