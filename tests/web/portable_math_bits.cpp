// Hashes the bits of the portable trigonometry over a sweep of arguments, and the C
// library's for the same arguments, a line per function and block of arguments;
// portable_math.test.mjs builds it for the page and for the desktop and compares.
#include "engine/core/PortableMath.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kFunctions = 7;
const char* const kNames[kFunctions] = {"sin", "cos", "tan", "acos", "atan2", "sindeg", "cosdeg"};

struct Block {
    std::uint64_t portable = 14695981039346656037u, library = 14695981039346656037u; // FNV-1a
};

void Mix(std::uint64_t& h, float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    for (int i = 0; i < 4; ++i)
        h = (h ^ ((b >> (8 * i)) & 0xFFu)) * 1099511628211u;
}

} // namespace

int main() {
    namespace pm = engine::portable;
    constexpr int kBlock = 1000;
    Block blocks[kFunctions];
    const auto put = [&](int f, float portable, float library) {
        Mix(blocks[f].portable, portable);
        Mix(blocks[f].library, library);
    };
    for (int i = -20000; i <= 20000; ++i) {
        const float x = float(i) * 0.00731f; // about -146 to 146 radians
        put(0, pm::Sin(x), std::sin(x));
        put(1, pm::Cos(x), std::cos(x));
        put(2, pm::Tan(x), std::tan(x));
        const float c = float(i) / 20000.0f;
        put(3, pm::Acos(c), std::acos(c));
        const float y = float(i % 97) - 48.5f, z = float(i % 89) * 0.37f - 16;
        put(4, pm::Atan2(y, z), std::atan2(y, z));
        float s = 0, k = 0;
        pm::SinCosDegrees(float(i) * 0.25f, s, k);
        put(5, s, s);
        put(6, k, k);
        if ((i + 20000) % kBlock == kBlock - 1 || i == 20000) {
            for (int f = 0; f < kFunctions; ++f) {
                std::printf("%s %d %016llx %016llx\n", kNames[f], (i + 20000) / kBlock,
                            (unsigned long long)blocks[f].portable, (unsigned long long)blocks[f].library);
                blocks[f] = Block{};
            }
        }
    }
    return 0;
}
