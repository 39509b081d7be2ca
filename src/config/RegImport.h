#pragma once
// Brings the settings of the Windows version over: the values of its registry
// key that this program knows, from a regedit export (see RegFile.h), into the
// store, each with its kind. Everything else is listed with the reason it was
// left out.
//
//   ConfigStore store(reg, messages, dataFolder, "");
//   ImportResult r = Import_Reg(ReadWholeFile("lw10.reg"), store);
//   r.stored   -> {"EXECUTE\\Connect_Time = 10", ...}
//   r.skipped  -> {"12 行目 [HKEY_LOCAL_MACHINE\\SOFTWARE\\Other] \"Foo\": Lineward
//   のキーではありません。", ...}
//
// The program's key is HKEY_LOCAL_MACHINE\SOFTWARE\MRV\LW10; exports from a
// 64-bit Windows (SOFTWARE\WOW6432Node\...) and from the per-user copy that
// Windows keeps for older programs
// (HKEY_CURRENT_USER\Software\Classes\VirtualStore\MACHINE\SOFTWARE\...)
// are taken as the same key. A sound file
// path that names no file here is stored as the empty text. When the store has
// no configuration yet it is first made as at a first start (defaults, and an
// empty log in the data folder when there is none), so that values the file
// lacks have their defaults. Nothing is written when no value can be taken.

#include <string>
#include <string_view>
#include <vector>

#include "config/ConfigStore.h"

namespace lw {

struct ImportResult {
  std::vector<std::string> stored;   // "SUBKEY\Name = value", UTF-8
  std::vector<std::string> skipped;  // "<line> 行目 ...: reason", UTF-8
};

// AppError when the bytes are no registry export or the store cannot be
// written.
ImportResult Import_Reg(std::string_view fileBytes, ConfigStore& store);

}  // namespace lw
