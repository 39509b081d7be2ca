#pragma once
// A connection the program was watching when it was killed (or the machine
// lost power): kept in the store by RunMarkKeeper while watching, offered to
// the log at the next start.
//
//   start press 14:00:00, Connect_Time 10, last seen 14:07:35 with "3" units
//   -> asks; Yes appends "1","20240310 14:00:10","20240310 14:07:35","00:07:25","3","　"
//   the mark is gone once the row is in the log or the answer was No.
//
// A mark no watched connection can leave (a hand-edited or damaged store) is
// said to be damaged, cleared and not logged: a start after its last-seen
// time, in the future or before 1900, longer than kLongestMarked, or more
// units than its time can hold.

#include <cstdint>
#include <string>

#include "common/Clock.h"
#include "common/MessageService.h"
#include "config/ConfigStore.h"
#include "config/RunMark.h"
#include "log/DataAccess.h"
#include "monitor/Monitor.h"

namespace lw {

// Marks are written at least this often while watching (and at every unit).
inline constexpr Duration kRunMarkInterval = MakeDuration(0, 0, 30);

// The row the stop press would have logged had it come at mark.Seen: a
// connection no longer than connectTime logs "0" units with its end at its
// start; a longer one begins connectTime after the press.
Log_Connection Unfinished_Row(const Run_Mark& mark, std::int32_t connectTime);

// The bounds of a believable mark: a connection watched this long is no
// longer one the user forgot; the clock may have been set back this much
// since (summer time); no unit is shorter than a minute.
inline constexpr Duration kLongestMarked = 7 * kMsPerDay;
inline constexpr Duration kMarkClockSlack = MakeDuration(2, 0, 0);

// Why no watched connection leaves this mark by now; "" when one can.
std::string Mark_Damage(const Run_Mark& mark, DateTime now);

// At start-up, after the settings are loaded: when the store holds a mark,
// asks whether to log it and on Yes appends its row. Returns whether a mark
// was found.
bool Offer_Unfinished(ConfigStore& config, MessageService& messages, const Clock& clock);

// Keeps the mark in step with the monitor; Observe after every change of it
// (each render of the main window).
class RunMarkKeeper {
 public:
  explicit RunMarkKeeper(ConfigStore& config) : config_(config) {}
  void Observe(const Monitor& monitor);

 private:
  ConfigStore& config_;
  bool watching_ = false;
  DateTime written_ = 0;
  std::string dosuu_;
};

}  // namespace lw
