/*
 * Wraps POSIX and standard-library file calls for tests: a uniquely named temporary folder that
 * removes itself, and whole-file reads, writes and existence checks.
 */
#include "support/TestFiles.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace lw::test {

TempDir::TempDir(const std::string& prefix) {
  std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "_XXXXXX")).string();
  // mkdtemp replaces the six X's in place, so the string's own buffer is passed writable and then
  // holds the name it made.
  const char* made = ::mkdtemp(tmpl.data());
  if (made == nullptr) throw std::runtime_error("mkdtemp failed for " + tmpl);
  path_ = made;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

std::string ReadFile(const std::string& path) {
  // In blocks, not by the character: crash tests read logs hundreds of times.
  std::ifstream in(path, std::ios::binary);
  std::string bytes;
  char block[65536];
  // The last read falls short and sets failbit, but gcount still counts its bytes, so they are
  // appended before the loop stops. A file that cannot be opened reads as empty.
  while (in.read(block, sizeof block) || in.gcount() > 0) {
    bytes.append(block, static_cast<std::size_t>(in.gcount()));
  }
  return bytes;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

bool Exists(const std::string& path) {
  struct stat st {};
  // lstat looks at a link itself rather than its target.
  return lstat(path.c_str(), &st) == 0;
}

}  // namespace lw::test
