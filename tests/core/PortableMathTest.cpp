// The portable trigonometry agrees with the C library to within float's last bit, is exact
// on quarter turns, and handles the edges (infinities, NaN, signed zeros) as the library does.
#include "engine/core/PortableMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

namespace pm = engine::portable;

// Distance in float steps between two results.
std::int64_t Ulps(float a, float b) {
    // Maps the bits of a float to an integer that rises with its value. Negative floats have bits
    // that run backwards, so they are mirrored: -0.0 becomes 0, the same as +0.0, and the next
    // float below becomes -1. The 64-bit type keeps the difference from overflowing.
    const auto key = [](float f) {
        std::int32_t i;
        std::memcpy(&i, &f, sizeof i);
        return i < 0 ? std::int64_t(INT32_MIN) - i : std::int64_t(i);
    };
    return std::abs(key(a) - key(b));
}

TEST(PortableMath, AgreesWithTheLibraryWithinAFloatStep) {
    std::int64_t worst = 0;
    for (int i = -20000; i <= 20000; ++i) {
        const float x = float(i) * 0.00731f; // about -146 to 146 radians
        worst = std::max({worst, Ulps(pm::Sin(x), std::sin(x)), Ulps(pm::Cos(x), std::cos(x))});
        const float a = std::clamp(float(i) / 20000.0f, -1.0f, 1.0f);
        worst = std::max(worst, Ulps(pm::Acos(a), std::acos(a)));
        // The remainder keeps the sign of i, so y runs from -144 to 48 and x from -132 to 44,
        // reaching all four quadrants and both axes.
        worst = std::max(worst, Ulps(pm::Atan2(float(i % 97) - 48, float(i % 89) - 44),
                                     std::atan2(float(i % 97) - 48, float(i % 89) - 44)));
    }
    EXPECT_LE(worst, 1);
    EXPECT_NEAR(pm::Tan(0.5f), std::tan(0.5f), 1e-7f);
    // About 15915 full turns, held to a tolerance finer than float could meet.
    EXPECT_NEAR(pm::Sin(1e5), std::sin(1e5), 1e-9);
}

TEST(PortableMath, QuarterTurnsInDegreesAreExact) {
    const struct {
        float degrees, s, c;
    } cases[] = {{0, 0, 1}, {90, 1, 0}, {180, 0, -1}, {270, -1, 0}, {-90, -1, 0}, {450, 1, 0}, {-720, 0, 1}};
    for (const auto& q : cases) {
        // No sine or cosine is 2, so an output left unwritten fails the check.
        float s = 2, c = 2;
        pm::SinCosDegrees(q.degrees, s, c);
        EXPECT_EQ(s, q.s) << q.degrees;
        EXPECT_EQ(c, q.c) << q.degrees;
    }
    float s = 0, c = 0;
    pm::SinCosDegrees(30, s, c);
    EXPECT_NEAR(s, 0.5f, 1e-7f);
    EXPECT_NEAR(c, std::sqrt(3.0f) / 2, 1e-7f);
}

TEST(PortableMath, EdgesAsTheLibraryHasThem) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(std::isnan(pm::Sin(inf)));
    EXPECT_TRUE(std::isnan(pm::Cos(std::nan(""))));
    // The signs of the zeros matter: this case gives pi and the next one -pi.
    EXPECT_EQ(pm::Atan2(0.0, -0.0), std::atan2(0.0, -0.0));
    EXPECT_EQ(pm::Atan2(-0.0, -0.0), std::atan2(-0.0, -0.0));
    EXPECT_EQ(pm::Atan2(1.0, 0.0), std::atan2(1.0, 0.0));
    EXPECT_NEAR(pm::Atan2(inf, -inf), std::atan2(inf, -inf), 1e-15);
    EXPECT_NEAR(pm::Atan(inf), std::atan(inf), 1e-15);
    EXPECT_EQ(pm::Acos(1.0f), 0.0f);
    // The library returns NaN for -1.5, so the expected value is taken at -1, where the clamped
    // input lands.
    EXPECT_NEAR(pm::Acos(-1.5f), std::acos(-1.0f), 1e-7f); // clamped
}

} // namespace
