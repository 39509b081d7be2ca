#pragma once
// A fast 64-bit hash of a byte stream fed in pieces of any size: the readers
// keep it over what they read, so that a rewrite can tell an edit anywhere
// in that part (not only at its end) from rows appended after it. Not for
// security; four independent multiply lanes of 8 bytes keep it at memory
// speed.
//
//   LogHash h;
//   h.Add("abc"); h.Add("def");
//   h.Digest() == LogHash::Of("abcdef")

#include <cstdint>
#include <string_view>

namespace lw {

class LogHash {
 public:
  void Add(std::string_view bytes);
  std::uint64_t Digest() const;
  std::uint64_t bytes() const { return total_; }
  static std::uint64_t Of(std::string_view bytes) {
    LogHash h;
    h.Add(bytes);
    return h.Digest();
  }

 private:
  void Stripes(const char* p, std::uint64_t stripes);

  std::uint64_t lane_[4] = {0x9E3779B185EBCA87u, 0xC2B2AE3D27D4EB4Fu, 0x165667B19E3779F9u,
                            0x85EBCA77C2B2AE63u};
  char pending_[32] = {};
  std::uint64_t pendingSize_ = 0;
  std::uint64_t total_ = 0;
};

}  // namespace lw
