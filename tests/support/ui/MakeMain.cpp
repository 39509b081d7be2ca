// UiFixture::makeMain apart from the rest of the fixture, so that only the
// tests that start a main window link it.
#include "monitor/ui/LW_Main_Unit.h"
#include "support/ui/UiFixture.h"

namespace lw::test {

std::unique_ptr<TLW_Main> UiFixture::makeMain() {
  reg = std::make_unique<RegOpe>(registryPath());
  return std::make_unique<TLW_Main>(
      MainServices{clock, messages, player, *reg, dataFolder(), kNoSound});
}

}  // namespace lw::test
