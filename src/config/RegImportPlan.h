#pragma once
// The first half of an import (see RegImport.h), apart from the store: which
// values of a regedit export the program takes, each checked against its kind
// and against what the settings dialog lets it hold (SetteiRules.h), and what
// is left out or refused, with the line and the reason.
//
//   ImportPlan p = Plan_Reg_Import(Parse_Reg_File(bytes));
//   p.values   -> {{"EXECUTE", "Connect_Time", number 15, shown "EXECUTE\\Connect_Time = 15"}, ...}
//   p.skipped  -> {"12 行目 [HKEY_LOCAL_MACHINE\\SOFTWARE\\Other] \"Foo\": Lineward
//   のキーではありません。"} p.refused  -> {"5 行目 [...\\EXECUTE] \"Simebi\": 締め日は
//   0～5（...）のどれかです。（9）"}
//
// Skipped is what is not the program's (other keys and values, deletions,
// lines not understood); refused is a value of the program's that it cannot
// hold (a wrong kind, a number out of range, a text without a CP932 form).
// A boolean is taken as the program writes it, 0 or 1. A sound file path
// that names no file here is taken as the empty text.

#include <cstdint>
#include <string>
#include <vector>

#include "config/RegFile.h"

namespace lw {

struct ImportValue {
  const char* subkey;  // kExecuteKey or kWindowKey
  const char* name;    // as the program spells it
  bool text = false;   // a string (stored holds it) rather than a number
  std::string stored;  // CP932
  std::int32_t number = 0;
  std::string shown;  // "SUBKEY\Name = value", UTF-8
  int line = 0;
};

struct ImportPlan {
  std::vector<ImportValue> values;   // one for each name: the last line wins
  std::vector<std::string> skipped;  // by line, UTF-8
  std::vector<std::string> refused;  // by line, UTF-8
};

ImportPlan Plan_Reg_Import(const RegFile& file);

}  // namespace lw
