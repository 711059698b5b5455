#pragma once
// The shared random generator. The game never seeds it; the runner does.
#include <cstdint>

namespace engine {

class Random {
  public:
    static void InitState(std::uint64_t seed);
    // Uniform float with both ends inclusive.
    static float Range(float minInclusive, float maxInclusive);
    // Uniform integer in [min, max); returns min when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Uniform float in [0, 1], both ends inclusive.
    static float Value();
};

} // namespace engine
