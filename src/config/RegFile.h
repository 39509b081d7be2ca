#pragma once
// Reads a registry export written by regedit: "Windows Registry Editor
// Version 5.00" files are UTF-16LE with a byte-order mark, older "REGEDIT4"
// files are in the ANSI code page (CP932 here).
//
//   [HKEY_LOCAL_MACHINE\SOFTWARE\MRV\LW10\EXECUTE]
//   "Connect_Time"=dword:0000000a          -> Dword 10
//   "Sound_FileName"="c:\\windows\\a.wav"  -> String c:\windows\a.wav
//   "Data"=hex(2):41,00,00,00              -> Other "hex(2)"
//   "Old"=-                                -> Delete
//
// Texts come out as UTF-8. Lines that are not understood are listed as
// problems with their line numbers; what is not a registry export at all, or
// not in its encoding, is an AppError.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lw {

struct RegValue {
  enum class Kind { String, Dword, Other, Delete };
  std::string key;   // the key's path as written between the brackets
  std::string name;  // "" for the key's default value "@"
  Kind kind = Kind::String;
  std::string text;          // String: the value; Other: its type as written, e.g. "hex(2)"
  std::uint32_t number = 0;  // Dword
  int line = 0;              // 1-based, where the value begins
};

struct RegProblem {
  int line = 0;
  std::string what;
};

struct RegFile {
  bool unicode = false;  // version 5 (UTF-16LE) rather than REGEDIT4
  std::vector<RegValue> values;
  std::vector<RegProblem> problems;
};

RegFile Parse_Reg_File(std::string_view bytes);

}  // namespace lw
