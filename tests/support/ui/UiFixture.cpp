#include "support/ui/UiFixture.h"

#include <fstream>
#include <iterator>

namespace lw::test {

UiFixture::UiFixture() {
  messages.setScripted(true);
  clock.Set(MakeDateTime(2024, 3, 10, 14, 0, 0));
}

std::string UiFixture::readLog() const {
  std::ifstream in(dataFolder() + "/LW10.CSV", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void UiFixture::writeLog(const std::string& bytes) const {
  std::ofstream(dataFolder() + "/LW10.CSV", std::ios::binary) << bytes;
}

std::unique_ptr<TLW_Main> UiFixture::makeMain() {
  reg = std::make_unique<RegOpe>(registryPath());
  return std::make_unique<TLW_Main>(
      MainServices{clock, messages, player, *reg, dataFolder(), "/nonexistent/alarm.wav"});
}

}  // namespace lw::test
