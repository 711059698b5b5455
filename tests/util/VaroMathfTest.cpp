// Rounding to a step and the Bezier / Hermite curves.
#include "lib/util/VaroMathf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

using VaroLib::tSplineData;
using VaroLib::VaroMathf;

namespace {

// Compares axis by axis with a tolerance of a few units in the last place, since the curve sums
// round differently from the expected values.
void ExpectVec(glm::vec3 got, glm::vec3 want) {
    EXPECT_FLOAT_EQ(got.x, want.x);
    EXPECT_FLOAT_EQ(got.y, want.y);
    EXPECT_FLOAT_EQ(got.z, want.z);
}

} // namespace

TEST(VaroMathf, RoundLimitSendsExactHalvesToTheEvenNeighbourOnBothSidesOfZero) {
    struct Case {
        // adj is the number of steps per unit, not the size of a step. With adj 4, 0.375 scales to
        // 1.5, goes to the even 2 and comes back as 0.5, while 0.125 scales to 0.5 and goes to 0.
        float in, adj, want;
    };
    const Case cases[] = {
        {2.5f, 1, 2},  {3.5f, 1, 4},      {-2.5f, 1, -2}, {-3.5f, 1, -4},      {0.5f, 1, 0},
        {-0.5f, 1, 0}, {1.5f, 1, 2},      {-1.5f, 1, -2}, {2.6f, 1, 3},        {-2.6f, 1, -3},
        {2.4f, 1, 2},  {0.375f, 4, 0.5f}, {0.125f, 4, 0}, {-0.375f, 4, -0.5f}, {1.26f, 10, 1.3f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(VaroMathf::RoundLimit(c.in, c.adj), c.want) << c.in << " by " << c.adj;
    EXPECT_TRUE(std::isnan(VaroMathf::RoundLimit(1, 0))) << "no step: not a number, not a crash";
}

TEST(VaroMathf, BezierRunsFromTheFirstNodeThroughBothHandlesToTheSecond) {
    // A node's power is an offset from its own position, added at both ends of the curve: (0, 0,
    // 0) + (1, 2, 0) gives P1 and (4, 0, 2) + (0, 2, -1) gives P2.
    const std::vector<tSplineData> nodes{tSplineData({0, 0, 0}, {0, 0, 0}, glm::vec3{1, 2, 0}),
                                         tSplineData({4, 0, 2}, {0, 0, 0}, glm::vec3{0, 2, -1}),
                                         tSplineData({100, 100, 100}, {0, 0, 0})}; // ignored
    ExpectVec(VaroMathf::CalcBezier(nodes, 0), {0, 0, 0});
    ExpectVec(VaroMathf::CalcBezier(nodes, 1), {4, 0, 2});
    // (P0 + 3 P1 + 3 P2 + P3) / 8 with P1 = (1, 2, 0), P2 = (4, 2, 1).
    ExpectVec(VaroMathf::CalcBezier(nodes, 0.5f),
              {(0 + 3 * 1 + 3 * 4 + 4) / 8.0f, (3 * 2 + 3 * 2) / 8.0f, (3 * 1 + 2) / 8.0f});
    EXPECT_FLOAT_EQ(VaroMathf::BezierPoint(0, 1, 2, 3, 2), 6) << "s is not clamped";
}

TEST(VaroMathf, HermiteMeetsItsInnerPointsForAnyTension) {
    // The tension acts on the tangents alone, and their weights are zero at both ends of the
    // range, so even values outside 0 to 1 cannot move the end points.
    for (float brend : {-1.0f, 0.0f, 0.5f, 1.0f, 3.0f}) {
        EXPECT_FLOAT_EQ(VaroMathf::HermitePoint(-2, 1, 5, 11, 0, brend), 1) << brend;
        EXPECT_FLOAT_EQ(VaroMathf::HermitePoint(-2, 1, 5, 11, 1, brend), 5) << brend;
    }
    EXPECT_FLOAT_EQ(VaroMathf::HermitePoint(0, 0, 1, 1, 0.5f, 0), 0.5f);
    // Flat tangents (brend 1) give the smoothstep curve: 0.25 at range 0.25 is 0.15625.
    EXPECT_FLOAT_EQ(VaroMathf::HermitePoint(7, 0, 1, -7, 0.25f, 1), 0.15625f);
    // The curve runs between the middle two points, and the outer two only shape its tangents:
    // halfway from (1, 2, 3) to (2, 4, 6) is (1.5, 3, 4.5).
    const std::vector<glm::vec3> points{{0, 0, 0}, {1, 2, 3}, {2, 4, 6}, {3, 6, 9}};
    ExpectVec(VaroMathf::CalcHermitian(points, 0.5f, 0), {1.5f, 3, 4.5f}); // a straight line stays straight
    std::vector<tSplineData> nodes;
    for (glm::vec3 p : points)
        nodes.emplace_back(p, glm::vec3{0, 0, 0});
    // A zero rotation gives these nodes a power of (1, 1, 1), so the results would differ if the
    // power entered the curve.
    ExpectVec(VaroMathf::CalcHermitian(nodes, 0.25f, 0), VaroMathf::CalcHermitian(points, 0.25f, 0));
}

TEST(VaroMathf, ShortListsAreAClearErrorNotAReadPastTheEnd) {
    const std::vector<tSplineData> one{tSplineData({0, 0, 0}, {0, 0, 0})};
    // Four points are enough and three are refused, so this is the longest list that must throw.
    const std::vector<glm::vec3> three{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}};
    try {
        VaroMathf::CalcBezier(one, 0.5f);
        FAIL() << "no error";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "CalcBezier needs at least 2 nodes, got 1");
    }
    EXPECT_THROW(VaroMathf::CalcHermitian(three, 0.5f, 0), std::out_of_range);
    EXPECT_THROW(VaroMathf::CalcHermitian(std::vector<tSplineData>(3), 0.5f, 0), std::out_of_range);
}

TEST(tSplineData, PowerDefaultsFromTheRotation) {
    EXPECT_EQ(tSplineData({1, 2, 3}, {0, 0, 0}).mPower, glm::vec3(1, 1, 1));
    // Each axis is 1 - angle / 180: 90 gives 0.5, 180 gives 0 and 360 gives -1. The angle is not
    // wrapped, so 360 and 0 differ.
    EXPECT_EQ(tSplineData({1, 2, 3}, {90, 180, 360}).mPower, glm::vec3(0.5f, 0, -1));
    const tSplineData given({1, 2, 3}, {90, 0, 0}, glm::vec3{7, 8, 9});
    EXPECT_EQ(given.mPower, glm::vec3(7, 8, 9));
    EXPECT_EQ(given.mPos, glm::vec3(1, 2, 3));
    EXPECT_EQ(given.mRot, glm::vec3(90, 0, 0));
}
