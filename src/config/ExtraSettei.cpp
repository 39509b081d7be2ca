/*
 * Reads and writes Tray_Close, Notify and Link_Interface through a RegOpe under the LINUX subkey
 * of the given base. Each call opens the key, touches those three values and closes it again.
 */
#include "config/ExtraSettei.h"

namespace lw {
namespace {

constexpr int kLocalMachine = 2;

}  // namespace

void Extra_Load(RegOpe& reg, const std::string& regBase, Extra_Settei& extra) {
  // When the key cannot be opened, extra keeps whatever it held, so the caller's defaults stand.
  if (!reg.Reg_Open(kLocalMachine, regBase + "\\" + kExtraSubkey, false)) return;
  reg.Reg_Read_Bool("Tray_Close", extra.Tray_Close);
  reg.Reg_Read_Bool("Notify", extra.Notify);
  reg.Reg_Read_Str("Link_Interface", extra.Link_Interface);
  reg.Reg_Close();
}

bool Extra_Save(RegOpe& reg, const std::string& regBase, const Extra_Settei& extra) {
  if (!reg.Reg_Open(kLocalMachine, regBase + "\\" + kExtraSubkey, true)) return false;
  reg.Reg_Write_Bool("Tray_Close", extra.Tray_Close);
  reg.Reg_Write_Bool("Notify", extra.Notify);
  reg.Reg_Write_Str("Link_Interface", extra.Link_Interface);
  reg.Reg_Close();
  return true;
}

}  // namespace lw
