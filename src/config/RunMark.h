#pragma once
// The mark of a connection being watched, kept in the store so that a
// connection is not lost when the program is killed or the machine loses
// power: the start press, the time last seen alive and the units counted.
// Values Run_Start, Run_Seen (ms since 1899-12-30, decimal text) and
// Run_Dosuu (the unit counter's text) under <Reg_Base>\LINUX; an empty
// Run_Start is no mark.
//
//   Run_Mark_Save(reg, base, {start, now, "3"});
//   Run_Mark_Load(reg, base)   -> Run_Mark{start, now, "3"}
//   Run_Mark_Clear(reg, base); Run_Mark_Load(reg, base) -> nullopt

#include <optional>
#include <string>

#include "common/DateTime.h"
#include "config/RegOpe.h"

namespace lw {

struct Run_Mark {
  DateTime Start = 0;  // the start press
  DateTime Seen = 0;   // last seen watching
  std::string Dosuu;   // units counted by then, decimal text
  friend bool operator==(const Run_Mark&, const Run_Mark&) = default;
};

bool Run_Mark_Save(RegOpe& reg, const std::string& regBase, const Run_Mark& mark);
bool Run_Mark_Clear(RegOpe& reg, const std::string& regBase);
// The mark, or nullopt when there is none or it cannot be read whole.
std::optional<Run_Mark> Run_Mark_Load(RegOpe& reg, const std::string& regBase);

}  // namespace lw
