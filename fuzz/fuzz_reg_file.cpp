// A registry export comes from another machine: any bytes must either be read
// or refused with AppError, never crash or read out of bounds.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/AppError.h"
#include "config/RegFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const lw::RegFile file =
        lw::Parse_Reg_File(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const lw::RegValue& v : file.values) {
      if (v.line < 1) __builtin_trap();
    }
    for (const lw::RegProblem& p : file.problems) {
      if (p.line < 1) __builtin_trap();
    }
  } catch (const lw::AppError&) {
  }
  return 0;
}
