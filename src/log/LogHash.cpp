/*
 * Hashes 32-byte stripes over four lanes and buffers a partial stripe between Add calls, so split
 * input hashes like whole input. Digest only reads the state, so it can be taken mid-stream.
 */
#include "log/LogHash.h"

#include <cstring>

namespace lw {
namespace {

constexpr std::uint64_t kMul1 = 0x9E3779B185EBCA87u;
constexpr std::uint64_t kMul2 = 0xC2B2AE3D27D4EB4Fu;

// Callers pass r from 1 to 63, so both shifts stay under 64.
inline std::uint64_t Rotl(std::uint64_t v, int r) { return (v << r) | (v >> (64 - r)); }

// memcpy allows unaligned input and reads in host byte order.
inline std::uint64_t Load(const char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

inline std::uint64_t Round(std::uint64_t lane, std::uint64_t word) {
  return Rotl(lane + word * kMul2, 31) * kMul1;
}

inline std::uint64_t Mix(std::uint64_t h) {
  h ^= h >> 33;
  h *= kMul2;
  h ^= h >> 29;
  h *= kMul1;
  return h ^ (h >> 32);
}

}  // namespace

void LogHash::Stripes(const char* p, std::uint64_t stripes) {
  std::uint64_t a = lane_[0], b = lane_[1], c = lane_[2], d = lane_[3];
  for (; stripes > 0; --stripes, p += 32) {
    a = Round(a, Load(p));
    b = Round(b, Load(p + 8));
    c = Round(c, Load(p + 16));
    d = Round(d, Load(p + 24));
  }
  lane_[0] = a, lane_[1] = b, lane_[2] = c, lane_[3] = d;
}

void LogHash::Add(std::string_view bytes) {
  total_ += bytes.size();
  const char* p = bytes.data();
  std::uint64_t n = bytes.size();
  if (pendingSize_ > 0) {
    // For example, 20 bytes pending and 20 new: 12 complete the stripe and the other 8 go the
    // usual way.
    const std::uint64_t take = n < 32 - pendingSize_ ? n : 32 - pendingSize_;
    std::memcpy(pending_ + pendingSize_, p, take);
    pendingSize_ += take;
    p += take;
    n -= take;
    // Still short of a stripe, so every new byte is only buffered.
    if (pendingSize_ < 32) return;
    Stripes(pending_, 1);
    pendingSize_ = 0;
  }
  Stripes(p, n / 32);
  p += n / 32 * 32;
  pendingSize_ = n % 32;
  if (pendingSize_ > 0) std::memcpy(pending_, p, pendingSize_);
}

std::uint64_t LogHash::Digest() const {
  std::uint64_t h =
      Rotl(lane_[0], 1) + Rotl(lane_[1], 7) + Rotl(lane_[2], 12) + Rotl(lane_[3], 18) + total_;
  std::uint64_t i = 0;
  // Leftover bytes go as whole 8-byte words, then one by one. For example, 13 pending make one
  // word and five bytes.
  for (; i + 8 <= pendingSize_; i += 8) h = Round(h, Load(pending_ + i));
  for (; i < pendingSize_; ++i) h = Rotl(h ^ (static_cast<unsigned char>(pending_[i]) * kMul1), 11);
  return Mix(h);
}

}  // namespace lw
