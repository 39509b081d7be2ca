#pragma once
// Files for tests: a temporary folder removed with everything in it, and
// whole files read and written as bytes.

#include <string>

namespace lw::test {

// A fresh folder under the system's temporary folder, named from prefix;
// removed with its contents when the object goes.
class TempDir {
 public:
  explicit TempDir(const std::string& prefix = "lw_test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // The path of name inside the folder.
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// The whole file as bytes; empty if it cannot be read.
std::string ReadFile(const std::string& path);
// Replaces the file with bytes.
void WriteFile(const std::string& path, const std::string& bytes);
// Whether anything (a file, a folder, a dangling link) is at path.
bool Exists(const std::string& path);

}  // namespace lw::test
