#pragma once
// The two choices of the settings dialog that the running monitor follows as
// soon as they are clicked, before any save: whether the connection time is
// watched (接続時間監視) and whether the alarm sounds (音楽設定). The monitor
// is one; the dialog holds it as these two only.
//
//   choices.Kansi_Choice = 1;   // しない: the next connection only counts up

namespace lw {

struct MonitorChoices {
  int Kansi_Choice = 0;  // 0 する, 1 しない, -1 none
  int Sound_Choice = 0;  // 0 する, 1 しない, -1 none
};

}  // namespace lw
