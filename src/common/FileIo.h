#pragma once
// The few POSIX file steps that make a write durable, shared by every writer
// of the log.

#include <string>
#include <string_view>

namespace lw {

// Writes all of data, resuming after short writes and signals; 0 on
// success, else the errno of the failing write.
int WriteAll(int fd, std::string_view data);

// Makes the names in folder (a new or renamed file) durable; false when the
// folder cannot be opened or synced.
bool SyncFolder(const std::string& folder);

}  // namespace lw
