// A registry export comes from another machine: whatever it holds, the
// import either refuses it or takes only values the settings can hold, and
// accounts for every value and every line it did not understand.

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "common/AppError.h"
#include "common/Sjis.h"
#include "config/RegFile.h"
#include "config/RegImportPlan.h"

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool IsPosition(std::string_view name) {
  const std::string n = Lower(name);
  for (const char* window : {"main", "settei", "disp", "edit"}) {
    for (const char* axis : {"_form_x", "_form_y"}) {
      if (n == std::string(window) + axis) return true;
    }
  }
  return false;
}

// The settings' ranges written out on their own, as the reference: true when
// the number may be stored under that name (any number for an unknown one).
bool MayHold(std::string_view name, std::int32_t v) {
  const std::string n = Lower(name);
  if (n == "setuzoku_kansi" || n == "sound") return v >= -1 && v <= 1;
  if (n == "connect_time" || n == "disconnect_time") return v >= 0 && v <= 59;
  if (n == "10yen_time") return v >= 1 && v <= 10;
  if (n == "simebi") return v >= 0 && v <= 5;
  if (n == "ii_plan") return v == 0 || v == 1200 || v == 3000;
  if (n == "tel_free" || n == "tel_time" || n == "total_disp") return v == 0 || v == 1;
  if (n == "total_time" || n == "total_dosuu") return v >= 0;
  if (IsPosition(n)) return v >= -32768 && v <= 32767;
  return true;
}

bool IsBoolean(std::string_view name) {
  const std::string n = Lower(name);
  return n == "tel_free" || n == "tel_time" || n == "total_disp";
}

// The plain spelling of the key that holds the value of that name.
bool UnderItsKey(std::string_view key, std::string_view name) {
  const std::string k = Lower(key);
  return k == (IsPosition(name) ? "hkey_local_machine\\software\\mrv\\lw10\\window_config"
                                : "hkey_local_machine\\software\\mrv\\lw10\\execute");
}

bool StartsWithLine(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  constexpr std::string_view kLine = " 行目";
  return i > 0 && std::string_view(text).substr(i).starts_with(kLine);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lw::RegFile file;
  try {
    file = lw::Parse_Reg_File(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const lw::AppError&) {
    return 0;
  }
  const lw::ImportPlan plan = lw::Plan_Reg_Import(file);

  // Every value and every problem ends up in exactly one list.
  if (plan.values.size() + plan.skipped.size() + plan.refused.size() !=
      file.values.size() + file.problems.size()) {
    __builtin_trap();
  }
  for (const std::string& line : plan.skipped) {
    if (!StartsWithLine(line)) __builtin_trap();
  }
  for (const std::string& line : plan.refused) {
    if (!StartsWithLine(line)) __builtin_trap();
  }

  std::set<std::string> names;
  for (const lw::ImportValue& v : plan.values) {
    if (v.line < 1 || !names.insert(std::string(v.subkey) + "\\" + v.name).second) __builtin_trap();
    if (v.text) {
      try {
        (void)lw::ToUtf8(v.stored);  // stored as CP932 that reads back
      } catch (const lw::EncodingError&) {
        __builtin_trap();
      }
    } else if (!MayHold(v.name, v.number) ||
               (IsBoolean(v.name) && v.number != 0 && v.number != 1)) {
      __builtin_trap();
    }
  }

  // A number the settings cannot hold, under the program's own key, is refused.
  for (const lw::RegValue& v : file.values) {
    if (v.kind == lw::RegValue::Kind::Dword && UnderItsKey(v.key, v.name) && !IsBoolean(v.name) &&
        !MayHold(v.name, static_cast<std::int32_t>(v.number)) && plan.refused.empty()) {
      __builtin_trap();
    }
  }
  return 0;
}
