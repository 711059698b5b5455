/*
 * Draws numbers from the generator state held by the current world, so results depend on the seed
 * and on the order of draws in that world. Seeding spreads one 64-bit value over the four state
 * words.
 */
#include "engine/core/Random.h"

#include "engine/core/World.h"

namespace engine {
namespace {
std::uint32_t Rotl(std::uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}
RandomState& R() {
    return World::current().random();
}

std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
} // namespace

std::uint32_t RandomState::Next() {
    const std::uint32_t result = Rotl(s[1] * 5, 7) * 9;
    // Saved before s[1] is mixed below; the order of these steps defines the sequence.
    const std::uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

void RandomState::Seed(std::uint64_t seed) {
    for (int i = 0; i < 4; i += 2) {
        std::uint64_t v = SplitMix(seed);
        s[i] = std::uint32_t(v);
        s[i + 1] = std::uint32_t(v >> 32);
    }
    // From an all-zero state Next would return 0 forever.
    if ((s[0] | s[1] | s[2] | s[3]) == 0) s[0] = 1;
}

void Random::InitState(std::uint64_t seed) {
    R().Seed(seed);
}

float Random::Value() {
    // 24 bits over [0, 2^24 - 1] so that both 0 and 1 can come out exactly.
    const std::uint32_t bits = R().Next() >> 8;
    return float(double(bits) / double((1u << 24) - 1));
}

float Random::Range(float minInclusive, float maxInclusive) {
    const float t = Value();
    return minInclusive + (maxInclusive - minInclusive) * t;
}

int Random::Range(int minInclusive, int maxExclusive) {
    // An empty range returns without drawing, so the sequence does not advance.
    if (maxExclusive <= minInclusive) return minInclusive;
    // Worked out in 64 bits because the span can exceed int, up to 4294967295.
    const std::uint64_t span = std::uint64_t(std::int64_t(maxExclusive) - minInclusive);
    return int(std::int64_t(minInclusive) + std::int64_t(R().Next() % span));
}

} // namespace engine
