/*
 * Keeps the mark of a watched connection as three string values under the extra subkey of the base
 * key, and reads it back. Saving and clearing share one writer that opens a transaction, writes
 * all three values (empty texts when clearing) and commits only when every write succeeded,
 * otherwise rolling back. Loading opens the key read-only, outside any transaction, and returns a
 * mark only when both times parse whole and the unit text is a non-negative integer. A cleared
 * mark's empty texts therefore load as nullopt.
 */
#include "config/RunMark.h"

#include <charconv>

#include "config/ExtraSettei.h"

namespace lw {
namespace {

bool ParseMs(const std::string& text, DateTime& value) {
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  // The text must be digits to its very end: "12x" fails because from_chars stops its ptr before
  // end.
  return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

bool IsUnits(const std::string& text) {
  std::int32_t units = 0;
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, units);
  // Rejects "-3" and, because from_chars reports an error on it, the empty text.
  return result.ec == std::errc() && result.ptr == end && units >= 0;
}

// The three values in one transaction: a mark is stored whole or not at all.
bool Write(RegOpe& reg, const std::string& regBase, const Run_Mark& mark, bool present) {
  if (!reg.Reg_Begin(true)) return false;
  if (!reg.Reg_Open(kHkeyLocalMachine, regBase + "\\" + kExtraSubkey, true)) {
    reg.Reg_Rollback();
    return false;
  }
  bool ok = reg.Reg_Write_Str("Run_Seen", present ? std::to_string(mark.Seen) : "");
  // The write comes before "&& ok", so every value is written even after an earlier failure; the
  // rollback then discards them all.
  ok = reg.Reg_Write_Str("Run_Dosuu", present ? mark.Dosuu : "") && ok;
  ok = reg.Reg_Write_Str("Run_Start", present ? std::to_string(mark.Start) : "") && ok;
  reg.Reg_Close();
  if (!ok) {
    reg.Reg_Rollback();
    return false;
  }
  return reg.Reg_Commit();
}

}  // namespace

bool Run_Mark_Save(RegOpe& reg, const std::string& regBase, const Run_Mark& mark) {
  return Write(reg, regBase, mark, true);
}

bool Run_Mark_Clear(RegOpe& reg, const std::string& regBase) {
  return Write(reg, regBase, {}, false);
}

std::optional<Run_Mark> Run_Mark_Load(RegOpe& reg, const std::string& regBase) {
  if (!reg.Reg_Open(kHkeyLocalMachine, regBase + "\\" + kExtraSubkey, false)) return std::nullopt;
  std::string start, seen;
  Run_Mark mark;
  reg.Reg_Read_Str("Run_Start", start);
  reg.Reg_Read_Str("Run_Seen", seen);
  reg.Reg_Read_Str("Run_Dosuu", mark.Dosuu);
  reg.Reg_Close();
  if (!ParseMs(start, mark.Start) || !ParseMs(seen, mark.Seen) || !IsUnits(mark.Dosuu)) {
    return std::nullopt;
  }
  return mark;
}

}  // namespace lw
