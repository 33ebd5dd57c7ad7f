#pragma once
// Seeded random source. Draws are computed here rather than by <random> distributions, whose
// results differ between standard libraries, so one seed gives one game everywhere.
#include <cstdint>

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);

  uint32_t NextU32();
  // Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // Uniform float in [minInclusive, maxInclusive].
  float Range(float minInclusive, float maxInclusive);
  // Uniform float in [0, 1].
  float Value();

 private:
  uint64_t s_[4];
};

}  // namespace engine
