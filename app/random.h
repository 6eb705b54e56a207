#pragma once
// The process's pseudo-random generator, seeded once from the clock by the saver window.

#include <cstdint>

class TRandomSource {
 public:
  virtual ~TRandomSource() = default;
  // Uniform draw from 0 .. k-1; k <= 0 gives 0.
  virtual std::int32_t Next(std::int32_t k) = 0;
};

// xoshiro128** with rejection sampling, so that every k gets a uniform draw.
class TRandomGenerator final : public TRandomSource {
 public:
  explicit TRandomGenerator(std::uint64_t seed = 0x9E3779B97F4A7C15ULL) { Seed(seed); }
  void Seed(std::uint64_t seed);
  std::int32_t Next(std::int32_t k) override;

 private:
  std::uint32_t NextBits();
  std::uint32_t FState[4] = {};
};

TRandomGenerator& ProcessRandom();
// Seeds ProcessRandom from the clock.
void Randomize();
