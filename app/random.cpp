/*
 * Produces the program's random draws: a 64-bit seed is spread over four 32-bit state words,
 * NextBits steps that state, and Next reduces its bits to a range. The shared generator starts
 * from a fixed seed, so its draws repeat from run to run until Randomize reseeds it. No lock
 * guards the state.
 */
#include "app/random.h"

#include <chrono>

namespace {
std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}
// k must lie in 1 .. 31: at 0 the right shift would be by 32, which is undefined.
std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void TRandomGenerator::Seed(std::uint64_t seed) {
  for (int i = 0; i < 4; i += 2) {
    const std::uint64_t v = SplitMix(seed);
    FState[i] = static_cast<std::uint32_t>(v);
    FState[i + 1] = static_cast<std::uint32_t>(v >> 32);
  }
}

std::uint32_t TRandomGenerator::NextBits() {
  const std::uint32_t result = Rotl(FState[1] * 5, 7) * 9;
  // Taken now, because FState[1] changes before t is used.
  const std::uint32_t t = FState[1] << 9;
  FState[2] ^= FState[0];
  FState[3] ^= FState[1];
  FState[1] ^= FState[2];
  FState[0] ^= FState[3];
  FState[2] ^= t;
  FState[3] = Rotl(FState[3], 11);
  return result;
}

std::int32_t TRandomGenerator::Next(std::int32_t k) {
  if (k <= 0) return 0;
  const std::uint32_t range = static_cast<std::uint32_t>(k);
  // Reject the top partial block of the 32-bit range so that every residue is equally likely.
  const std::uint32_t limit = UINT32_MAX - (UINT32_MAX % range + 1) % range;
  // For k = 10 the limit is 4294967289, so the six highest values are drawn again.
  std::uint32_t bits;
  do {
    bits = NextBits();
  } while (bits > limit);
  return static_cast<std::int32_t>(bits % range);
}

TRandomGenerator& ProcessRandom() {
  static TRandomGenerator generator;
  return generator;
}

void Randomize() {
  const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
  ProcessRandom().Seed(static_cast<std::uint64_t>(now));
}
