/*
 * Builds the import plan for a parsed regedit export. For each value, Take maps its key path to
 * one of the program's two subkeys and finds the name in that subkey's stored-value table. It then
 * checks the kind and hands the value to TakeNumber (range rules) or TakeText (sound-file check
 * and CP932 conversion). Parse problems and rejected values are collected with their line numbers
 * and stable-sorted by line at the end. A name taken twice keeps its first slot in values but gets
 * the later line's contents.
 */
#include "config/RegImportPlan.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <variant>

#include "common/Sjis.h"
#include "config/SetteiRules.h"
#include "config/StoredValues.h"

namespace lw {
namespace {

// A value of the program's keys that an export may bring.
struct Known {
  const char* subkey;
  const char* name;  // as the program spells it
  bool text;         // a string value; the others are integers
  bool boolean;      // an integer kept as 0 or 1
};

template <class Record>
std::optional<Known> FindIn(StoredTable<Record> values, const char* subkey, std::string_view name) {
  // The returned name comes from the table entry, not from the export.
  const StoredValue<Record>* v = FindStored<Record>(values, name);
  if (v == nullptr) return std::nullopt;
  return Known{subkey, v->name, v->kind() == StoredKind::String,
               std::holds_alternative<bool Record::*>(v->field)};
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
  // Upper makes the match case-insensitive. A virtualised path such as
  // "...\VIRTUALSTORE\MACHINE\SOFTWARE\MRV\LW10\EXECUTE" becomes
  // "HKEY_LOCAL_MACHINE\SOFTWARE\MRV\LW10\EXECUTE".
  if (path.starts_with("HKEY_CURRENT_USER\\SOFTWARE\\CLASSES\\VIRTUALSTORE\\MACHINE\\")) {
    path = "HKEY_LOCAL_MACHINE\\" +
           path.substr(std::string_view("HKEY_CURRENT_USER\\SOFTWARE\\CLASSES\\"
                                        "VIRTUALSTORE\\MACHINE\\")
                           .size());
  }
  // Only the first occurrence is replaced.
  Replace(path, "\\SOFTWARE\\WOW6432NODE\\", "\\SOFTWARE\\");
  for (const char* sub : {kExecuteKey, kWindowKey}) {
    // The comparison is against the uppercased path, so it matches only when sub is spelled in
    // upper case.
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
      // Any other kind is described by the value's own text.
      return v.text;
  }
}

bool IsFile(const std::string& path) {
  struct stat st {};
  // An empty path is rejected before stat is called.
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string Where(const RegValue& v) {
  // The unnamed default value is shown as @, as regedit writes it.
  return std::to_string(v.line) + " 行目 [" + v.key + "] " +
         (v.name.empty() ? std::string("@") : "\"" + v.name + "\"");
}

// What happened to one value of the export.
struct Outcome {
  std::optional<ImportValue> value;
  std::string why;
  bool refused = false;  // the program's value, but not one it can hold
};

Outcome Refuse(std::string why) { return {std::nullopt, std::move(why), true}; }
Outcome Skip(std::string why) { return {std::nullopt, std::move(why), false}; }

Outcome TakeNumber(const RegValue& v, const Known& known, const std::string& label) {
  // A dword of 0xFFFFFFFF becomes -1 here, before the range check sees it.
  std::int32_t number = static_cast<std::int32_t>(v.number);  // a DWORD reads back signed
  // Folded before the check, so a stored 5 is judged and kept as 1.
  if (known.boolean) number = number != 0 ? 1 : 0;
  const std::string refusal = StoredNumberRefusal(known.name, number);
  if (!refusal.empty()) return Refuse(refusal + "（" + std::to_string(number) + "）");
  ImportValue p{known.subkey, known.name, false, {}, number, label + std::to_string(number),
                v.line};
  return {std::move(p), {}, false};
}

Outcome TakeText(const RegValue& v, const Known& known, const std::string& label) {
  std::string text = v.text;
  std::string note;
  // This check runs before encoding, so a missing file is taken as the empty text, with the reason
  // added to shown rather than a refusal.
  if (std::string_view(known.name) == kSoundFileValue && !text.empty() && !IsFile(text)) {
    note = "（「" + text + "」はここにないファイルなので空にしました）";
    text.clear();
  }
  // shown carries the UTF-8 text; stored is filled only once the CP932 conversion succeeds.
  ImportValue p{known.subkey, known.name, true, {}, 0, label + "\"" + text + "\"" + note, v.line};
  try {
    p.stored = FromUtf8(text);
  } catch (const EncodingError&) {
    return Refuse("Shift-JIS で表せない文字を含みます。");
  }
  return {std::move(p), {}, false};
}

Outcome Take(const RegValue& v) {
  const std::string subkey = SubkeyOf(v.key);
  if (subkey.empty()) return Skip("Lineward のキーではありません。");
  // An empty name is the default value, which never matches the table.
  const std::optional<Known> known = v.name.empty() ? std::nullopt : Find(subkey, v.name);
  if (!known) return Skip("Lineward の値ではありません。");
  // Deletions are checked only after the name is known, so deleting a foreign value is reported as
  // not the program's.
  if (v.kind == RegValue::Kind::Delete) return Skip("値の削除は取り込みません。");
  const RegValue::Kind want = known->text ? RegValue::Kind::String : RegValue::Kind::Dword;
  if (v.kind != want) {
    return Refuse(std::string(known->text ? "文字列" : "数値（dword）") + "のはずが" + KindName(v) +
                  "です。");
  }
  const std::string label = std::string(known->subkey) + "\\" + known->name + " = ";
  return known->text ? TakeText(v, *known, label) : TakeNumber(v, *known, label);
}

using ByLine = std::vector<std::pair<int, std::string>>;

std::vector<std::string> Sorted(ByLine lines) {
  // Stable sorting keeps a parse problem and a value from the same line in the order they were
  // added.
  std::stable_sort(lines.begin(), lines.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> out;
  for (auto& [line, text] : lines) out.push_back(std::move(text));
  return out;
}

}  // namespace

ImportPlan Plan_Reg_Import(const RegFile& file) {
  ImportPlan plan;
  ByLine skipped, refused;
  for (const RegProblem& p : file.problems) {
    skipped.emplace_back(p.line, std::to_string(p.line) + " 行目: " + p.what);
  }
  // The id uses the table's spelling, so names differing only as the table normalises them
  // collide.
  std::map<std::string, std::size_t> taken;  // the last line of each value wins
  for (const RegValue& v : file.values) {
    Outcome outcome = Take(v);
    if (!outcome.value) {
      (outcome.refused ? refused : skipped).emplace_back(v.line, Where(v) + ": " + outcome.why);
      continue;
    }
    ImportValue& p = *outcome.value;
    const std::string id = std::string(p.subkey) + "\\" + p.name;
    // The first entry keeps its position in values; its contents are overwritten with the later
    // line's, and the earlier line is listed as skipped.
    if (const auto earlier = taken.find(id); earlier != taken.end()) {
      ImportValue& old = plan.values[earlier->second];
      skipped.emplace_back(old.line, std::to_string(old.line) + " 行目 " + old.name + ": " +
                                         std::to_string(v.line) +
                                         " 行目の同じ値で置き換えました。");
      old = std::move(p);
    } else {
      // Records the index before push_back so it points at the new entry.
      taken[id] = plan.values.size();
      plan.values.push_back(std::move(p));
    }
  }
  plan.skipped = Sorted(std::move(skipped));
  plan.refused = Sorted(std::move(refused));
  return plan;
}

}  // namespace lw
