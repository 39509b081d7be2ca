#pragma once
// The texts the configuration store shows when the store file itself
// fails: locked by another program, not writable, damaged. Each names the
// file and the cause, so the user can act on it.
//
//   StoreCause({RegFailure::ReadOnly, "attempt to write a readonly database"})
//     -> "書き込みが許可されていません（attempt to write a readonly database）"
//   SaveFailedText("/home/u/.config/lineward/registry.sqlite3", cause)
//     -> "設定を保存できませんでした。\r\n/home/u/...\r\n原因：書き込みが..."

#include <string>

#include "config/RegOpe.h"

namespace lw {

// What the user is told a failure was, with the system's words after it.
std::string StoreCause(const RegError& error);

// Where the store waits for another program, the user can retry or go on;
// going on does this much.
enum class BusyStep { Load, Save, Repair };
std::string BusyQuestion(const std::string& file, BusyStep step);

// The store cannot be written: told once at start-up.
std::string NotWritableText(const std::string& file, const RegError& error);
// A save (or repair) that stored nothing.
std::string SaveFailedText(const std::string& file, const RegError& error);
// A run that went on without reading a locked store writes nothing.
std::string UnreadSaveText(const std::string& file);

// The store cannot be used at all: the program does not start.
std::string RefusalText(const std::string& file, const RegError& error);
// The same, offering to set the file aside under another name.
std::string SetAsideQuestion(const std::string& file, const RegError& error,
                             const std::string& aside);
std::string SetAsideFailedText(const std::string& file, const std::string& reason);

}  // namespace lw
