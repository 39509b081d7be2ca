#pragma once
// Brings the settings of the Windows version over: the values of its registry
// key that this program knows, from a regedit export (see RegFile.h), into the
// store, each checked against its kind and against what the settings dialog
// lets it hold (RegImportPlan.h). Everything else is listed with the reason it
// was left out.
//
//   ConfigStore store(reg, messages, dataFolder, "");
//   ImportResult r = Import_Reg(ReadWholeFile("lw10.reg"), store);
//   r.stored   -> {"EXECUTE\\Connect_Time = 10", ...}
//   r.skipped  -> {"12 行目 [HKEY_LOCAL_MACHINE\\SOFTWARE\\Other] \"Foo\": Lineward
//   のキーではありません。", ...}
//
// All or nothing: one value the program cannot hold (r.refused) and nothing
// at all is stored, so the store never mixes the file's values with others
// it did not mean; the values taken are stored in one transaction.
//
// The program's key is HKEY_LOCAL_MACHINE\SOFTWARE\MRV\LW10; exports from a
// 64-bit Windows (SOFTWARE\WOW6432Node\...) and from the per-user copy that
// Windows keeps for older programs
// (HKEY_CURRENT_USER\Software\Classes\VirtualStore\MACHINE\SOFTWARE\...)
// are taken as the same key. When the store has no configuration yet, the
// same transaction first stores what a first start stores (and an empty log
// is made in the data folder when there is none), so that values the file
// lacks have their defaults. Nothing is written when no value can be taken.

#include <string>
#include <string_view>
#include <vector>

#include "config/ConfigStore.h"

namespace lw {

struct ImportResult {
  std::vector<std::string> stored;   // "SUBKEY\Name = value", UTF-8
  std::vector<std::string> skipped;  // "<line> 行目 ...: reason", UTF-8
  std::vector<std::string> refused;  // the same; any of them and nothing was stored
};

// AppError when the bytes are no registry export or the store cannot be
// written (then nothing was).
ImportResult Import_Reg(std::string_view fileBytes, ConfigStore& store);

}  // namespace lw
