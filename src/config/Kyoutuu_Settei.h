#pragma once
// The two program-wide configuration records, as stored under
// HKEY_LOCAL_MACHINE\<Reg_Base>\EXECUTE and \WINDOW_CONFIG.

#include <cstdint>
#include <string>

namespace lw {

struct Kyoutuu_Settei {
  std::int32_t Setuzoku_Kansi = 0;   // 0 する, 1 しない（ＬＡＮ接続等）, -1 none
  std::int32_t Connect_Time = 0;     // seconds
  std::int32_t Disconnect_Time = 0;  // seconds
  bool Tel_Free = false;             // テレホーダイ
  bool Tel_Time = false;             // タイムプラス
  std::int32_t Yen10_Time = 0;       // value "10Yen_Time", minutes
  std::int32_t Simebi = 0;           // 0..4 closing day 5..25, 5 末日
  std::int32_t Sound = 0;            // 0 する, 1 しない, -1 none
  std::string Sound_FileName;        // CP932 bytes
  bool Total_Disp = false;
  std::int32_t II_Plan = 0;      // 0, 1200 or 3000
  std::int32_t Total_Time = 0;   // seconds in the current billing period
  std::int32_t Total_Dosuu = 0;  // units in the current billing period
  std::string Exe_Version;       // "1.4"
};

struct Window_Config {
  std::int32_t Main_Form_X = 0, Main_Form_Y = 0;
  std::int32_t Settei_Form_X = 0, Settei_Form_Y = 0;
  std::int32_t Disp_Form_X = 0, Disp_Form_Y = 0;
  std::int32_t Edit_Form_X = 0, Edit_Form_Y = 0;
};

// The units an ｉ・アイプラン includes: 0 for no plan, 300 for 1200, 750 for
// any other (every plan other than 1200 counts as 3000).
inline std::int32_t Ii_Plan_Allowance(std::int32_t iiPlan) {
  if (iiPlan == 0) return 0;
  return iiPlan == 1200 ? 300 : 750;
}

}  // namespace lw
