#pragma once
// The random generator of the world that is stepping. The game never seeds it:
// the world starts it from its definition's seed.
#include <cstdint>

namespace engine {

// xoshiro128** : small, fast and the same on every compiler and library.
struct RandomState {
    std::uint32_t s[4] = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x85A308D3u};
    std::uint32_t Next();
    void Seed(std::uint64_t seed);
};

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
