#include "config/RegImport.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <optional>

#include "common/AppError.h"
#include "common/Sjis.h"
#include "config/RegFile.h"
#include "config/StoredValues.h"

namespace lw {
namespace {

// A value of the program's keys that an export may bring.
struct Known {
  const char* subkey;
  const char* name;  // as the program spells it
  bool text;         // a string value; the others are integers (booleans as 0 and 1)
};

template <class Record>
std::optional<Known> FindIn(StoredTable<Record> values, const char* subkey, std::string_view name) {
  const StoredValue<Record>* v = FindStored<Record>(values, name);
  if (v == nullptr) return std::nullopt;
  return Known{subkey, v->name, v->kind() == StoredKind::String};
}

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

void Replace(std::string& s, std::string_view from, std::string_view to) {
  if (const auto at = s.find(from); at != std::string::npos) s.replace(at, from.size(), to);
}

// "EXECUTE" or "WINDOW_CONFIG" when key is one of the program's subkeys, else "".
std::string SubkeyOf(std::string_view key) {
  std::string path = Upper(key);
  if (path.starts_with("HKEY_CURRENT_USER\\SOFTWARE\\CLASSES\\VIRTUALSTORE\\MACHINE\\")) {
    path = "HKEY_LOCAL_MACHINE\\" +
           path.substr(std::string_view("HKEY_CURRENT_USER\\SOFTWARE\\CLASSES\\"
                                        "VIRTUALSTORE\\MACHINE\\")
                           .size());
  }
  Replace(path, "\\SOFTWARE\\WOW6432NODE\\", "\\SOFTWARE\\");
  for (const char* sub : {kExecuteKey, kWindowKey}) {
    if (path == std::string("HKEY_LOCAL_MACHINE\\SOFTWARE\\MRV\\LW10\\") + sub) return sub;
  }
  return "";
}

std::optional<Known> Find(const std::string& subkey, std::string_view name) {
  if (subkey == kExecuteKey) return FindIn<Kyoutuu_Settei>(kExecuteValues, kExecuteKey, name);
  if (subkey == kWindowKey) return FindIn<Window_Config>(kWindowValues, kWindowKey, name);
  return std::nullopt;
}

std::string KindName(const RegValue& v) {
  switch (v.kind) {
    case RegValue::Kind::String:
      return "文字列";
    case RegValue::Kind::Dword:
      return "数値（dword）";
    default:
      return v.text;
  }
}

bool IsFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

struct Pending {
  Known known;
  std::string stored;  // CP932 for a string
  std::int32_t number = 0;
  std::string shown;
  int line = 0;
};

std::string Where(const RegValue& v) {
  return std::to_string(v.line) + " 行目 [" + v.key + "] " +
         (v.name.empty() ? std::string("@") : "\"" + v.name + "\"");
}

// The value as it goes into the store, or the reason it does not.
std::optional<Pending> Take(const RegValue& v, std::string& why) {
  const std::string subkey = SubkeyOf(v.key);
  if (subkey.empty()) {
    why = "Lineward のキーではありません。";
    return std::nullopt;
  }
  const std::optional<Known> known = v.name.empty() ? std::nullopt : Find(subkey, v.name);
  if (!known) {
    why = "Lineward の値ではありません。";
    return std::nullopt;
  }
  if (v.kind == RegValue::Kind::Delete) {
    why = "値の削除は取り込みません。";
    return std::nullopt;
  }
  const RegValue::Kind want = known->text ? RegValue::Kind::String : RegValue::Kind::Dword;
  if (v.kind != want) {
    why =
        std::string(known->text ? "文字列" : "数値（dword）") + "のはずが" + KindName(v) + "です。";
    return std::nullopt;
  }
  Pending p{*known, {}, 0, {}, v.line};
  const std::string label = std::string(known->subkey) + "\\" + known->name + " = ";
  if (!known->text) {
    p.number = static_cast<std::int32_t>(v.number);  // a DWORD reads back signed
    p.shown = label + std::to_string(p.number);
    return p;
  }
  std::string text = v.text;
  std::string note;
  if (std::string_view(known->name) == kSoundFileValue && !text.empty() && !IsFile(text)) {
    note = "（「" + text + "」はここにないファイルなので空にしました）";
    text.clear();
  }
  try {
    p.stored = FromUtf8(text);
  } catch (const EncodingError&) {
    why = "Shift-JIS で表せない文字を含みます。";
    return std::nullopt;
  }
  p.shown = label + "\"" + text + "\"" + note;
  return p;
}

void Write(ConfigStore& store, const char* subkey, const std::vector<Pending>& values) {
  RegOpe& reg = store.reg();
  if (!reg.Reg_Open(kHkeyLocalMachine, store.Reg_Base() + "\\" + subkey, true)) {
    throw AppError(reg.path() + " の " + subkey + " キーを開けません。");
  }
  bool ok = true;
  for (const Pending& p : values) {
    if (std::string_view(p.known.subkey) != subkey) continue;
    ok = (p.known.text ? reg.Reg_Write_Str(p.known.name, p.stored)
                       : reg.Reg_Write_Int(p.known.name, p.number)) &&
         ok;
  }
  reg.Reg_Close();
  if (!ok) throw AppError(reg.path() + " の " + subkey + " キーに書き込めない値がありました。");
}

}  // namespace

ImportResult Import_Reg(std::string_view fileBytes, ConfigStore& store) {
  const RegFile file = Parse_Reg_File(fileBytes);
  ImportResult result;
  std::vector<std::pair<int, std::string>> skipped;  // by line
  for (const RegProblem& p : file.problems) {
    skipped.emplace_back(p.line, std::to_string(p.line) + " 行目: " + p.what);
  }
  std::vector<Pending> pending;
  std::map<std::string, std::size_t> taken;  // the last line of each value wins
  for (const RegValue& v : file.values) {
    std::string why;
    std::optional<Pending> p = Take(v, why);
    if (!p) {
      skipped.emplace_back(v.line, Where(v) + ": " + why);
      continue;
    }
    const std::string id = std::string(p->known.subkey) + "\\" + p->known.name;
    if (const auto earlier = taken.find(id); earlier != taken.end()) {
      Pending& old = pending[earlier->second];
      skipped.emplace_back(old.line, std::to_string(old.line) + " 行目 " + old.known.name + ": " +
                                         std::to_string(v.line) +
                                         " 行目の同じ値で置き換えました。");
      old = std::move(*p);
    } else {
      taken[id] = pending.size();
      pending.push_back(std::move(*p));
    }
  }
  std::stable_sort(skipped.begin(), skipped.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [line, text] : skipped) result.skipped.push_back(std::move(text));
  if (pending.empty()) return result;

  if (store.Choose_Reg_Base() == 0) throw AppError(store.reg().path() + " を開けません。");
  if (!store.Base_Exists()) store.Registry_Repair();
  Write(store, kExecuteKey, pending);
  Write(store, kWindowKey, pending);
  for (const Pending& p : pending) result.stored.push_back(p.shown);
  return result;
}

}  // namespace lw
