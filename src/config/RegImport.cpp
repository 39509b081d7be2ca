#include "config/RegImport.h"

#include <sys/stat.h>

#include "common/AppError.h"
#include "config/RegFile.h"
#include "config/RegImportPlan.h"
#include "config/StoreNotices.h"
#include "config/StoredValues.h"
#include "log/DataAccess.h"

namespace lw {
namespace {

[[noreturn]] void Refused(RegOpe& reg) {
  const RegError error = reg.Reg_Error();
  reg.Reg_Rollback();
  if (error.failure == RegFailure::None) {  // the store is fine, one value was not
    throw AppError(reg.path() + " に書き込めない値がありました（" + error.detail +
                   "）。何も取り込んでいません。");
  }
  throw AppError(SaveFailedText(reg.path(), error));
}

void WriteSubkey(RegOpe& reg, const std::string& base, const char* subkey,
                 const std::vector<ImportValue>& values, bool fresh) {
  if (!reg.Reg_Open(kHkeyLocalMachine, base + "\\" + subkey, true)) Refused(reg);
  if (fresh && std::string_view(subkey) == kExecuteKey) {
    WriteStored(reg, kExecuteValues, StoredDefaults<Kyoutuu_Settei>(kExecuteValues));
  } else if (fresh) {
    WriteStored(reg, kWindowValues, Window_Config{});
  }
  bool ok = true;
  for (const ImportValue& v : values) {
    if (std::string_view(v.subkey) != subkey) continue;
    ok = (v.text ? reg.Reg_Write_Str(v.name, v.stored) : reg.Reg_Write_Int(v.name, v.number)) && ok;
  }
  reg.Reg_Close();
  // Even one value the store would not take is a half import: none at all.
  if (!ok) Refused(reg);
}

// One transaction: the file's values, and a first start's defaults under
// them when the store has no configuration yet. Returns whether it had none.
bool Write(ConfigStore& store, const std::vector<ImportValue>& values) {
  RegOpe& reg = store.reg();
  // A lock held elsewhere is waited for here, then refused: a command asks nothing.
  if (!reg.Reg_Begin(true)) Refused(reg);
  // Names compare without regard to case: either spelling of the base is this key.
  store.Reg_Base() = "SOFTWARE\\MRV\\LW10";
  const bool fresh = !reg.Reg_Open(kHkeyLocalMachine, store.Reg_Base(), false);
  if (fresh && reg.Reg_Error().failure != RegFailure::None) Refused(reg);
  reg.Reg_Close();
  WriteSubkey(reg, store.Reg_Base(), kExecuteKey, values, fresh);
  WriteSubkey(reg, store.Reg_Base(), kWindowKey, values, fresh);
  if (!reg.Reg_Commit()) Refused(reg);
  return fresh;
}

}  // namespace

ImportResult Import_Reg(std::string_view fileBytes, ConfigStore& store) {
  ImportPlan plan = Plan_Reg_Import(Parse_Reg_File(fileBytes));
  ImportResult result{{}, std::move(plan.skipped), std::move(plan.refused)};
  if (!result.refused.empty() || plan.values.empty()) return result;

  if (Write(store, plan.values)) {
    // As a first start: an empty log where there is none; anything under its name stays.
    struct stat st {};
    if (::lstat(LogPath(store.Data_Folder()).c_str(), &st) != 0) {
      Log_Create(store.Data_Folder(), store.messages());
    }
  }
  for (const ImportValue& v : plan.values) result.stored.push_back(v.shown);
  return result;
}

}  // namespace lw
