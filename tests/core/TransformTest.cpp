/*
 * Checks how an object's local position, angle and scale combine with its parent's into a place in
 * the world, and how they change when the parent does. A point is scaled, turned and then moved by
 * the parent; setting a world position goes the other way. SetParent recomputes the local values
 * to keep the world place unless its second argument is false. Root and child lists must follow
 * every change of parent.
 */
#include "engine/core/World.h"
#include "engine/testing/CoreTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {
// Turning by an angle goes through rounded sines and cosines, so most results are compared with a
// small tolerance.
void ExpectNear(glm::vec3 a, glm::vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}
} // namespace

TEST(Transform, WorldPlacementComposesParentTurnScaleAndOffset) {
    engine::testing::CoreTestWorld tw;
    GameObject& parent = tw.world.CreateObject("parent");
    parent.transform().localPosition = {10, 0, 1};
    parent.transform().localAngle = 90;
    parent.transform().localScale = {2, 3, 1};
    GameObject& child = tw.world.CreateObject("child", parent.ref());
    child.transform().localPosition = {1, 1, 2};
    child.transform().localAngle = 45;
    // Scale first (2, 3), then a quarter turn: (1, 1) -> (2, 3) -> (-3, 2).
    ExpectNear(child.transform().position(), {7, 2, 3});
    EXPECT_FLOAT_EQ(child.transform().angle(), 135);
    ExpectNear(child.transform().lossyScale(), {2, 3, 1});

    // Works backwards to a local position: (4, 5) less the offset is (-6, 5), turned back it is
    // (5, 6), and divided by the scale it is (2.5, 2).
    child.transform().SetPosition({4, 5, 6});
    ExpectNear(child.transform().position(), {4, 5, 6});
    ExpectNear(parent.transform().InverseTransformPoint(parent.transform().TransformPoint({0.3f, -2, 1})),
               {0.3f, -2, 1});
}

TEST(Transform, QuarterTurnsKeepHalfUnitsExact) {
    engine::testing::CoreTestWorld tw;
    GameObject& center = tw.world.CreateObject("center");
    center.transform().localPosition = {4, 6, 0};
    GameObject& cell = tw.world.CreateObject("cell", center.ref());
    cell.transform().localPosition = {0.5f, 1.5f, 0};
    // Eight turns reach -630 degrees, so angles beyond a full circle must be exact too. After one
    // turn (0.5, 1.5) becomes (1.5, -0.5), which lands on (5.5, 5.5).
    for (int turn = 0; turn < 8; ++turn) {
        center.transform().localAngle = -90.0f * float(turn);
        const glm::vec3 p = cell.transform().position();
        // Exact halves, not nearly halves: the board maps cells by truncation.
        EXPECT_EQ(p.x - std::floor(p.x), 0.5f) << turn;
        EXPECT_EQ(p.y - std::floor(p.y), 0.5f) << turn;
    }
}

TEST(Transform, ReparentingKeepsOrResetsTheWorldPlaceAndRefusesCycles) {
    engine::testing::CoreTestWorld tw;
    GameObject& a = tw.world.CreateObject("a");
    a.transform().localPosition = {5, 5, 0};
    a.transform().localAngle = 30;
    GameObject& b = tw.world.CreateObject("b");
    b.transform().localPosition = {1, 2, 0};
    b.transform().localAngle = 10;

    // Keeping the world angle of 10 under a parent turned by 30 means a local angle of -20.
    b.transform().SetParent(a.ref());
    ExpectNear(b.transform().position(), {1, 2, 0});
    EXPECT_NEAR(b.transform().angle(), 10, 1e-4);
    EXPECT_EQ(a.transform().GetChild(0).get(), &b);
    EXPECT_EQ(tw.world.Roots(), (std::vector<GameObjectRef>{a.ref()}));

    a.transform().SetParent(b.ref()); // b is below a: refused
    EXPECT_FALSE(a.transform().parent());

    // An empty parent makes b a root again. It joins the end of the root list, behind a.
    b.transform().SetParent({}, false);
    EXPECT_FALSE(b.transform().parent());
    EXPECT_EQ(a.transform().childCount(), 0);
    EXPECT_EQ(tw.world.Roots(), (std::vector<GameObjectRef>{a.ref(), b.ref()}));
    EXPECT_FALSE(a.transform().GetChild(0));
}

TEST(Transform, ChildOfAHiddenParentIsInactiveInTheHierarchy) {
    engine::testing::CoreTestWorld tw;
    GameObject& a = tw.world.CreateObject("a");
    GameObject& b = tw.world.CreateObject("b", a.ref());
    // Hiding a leaves b's own flag alone; b counts as inactive only through its parent. Hidden
    // objects still appear in the hierarchy order.
    a.SetActive(false);
    EXPECT_TRUE(b.activeSelf());
    EXPECT_FALSE(b.activeInHierarchy());
    EXPECT_EQ(tw.world.HierarchyOrder(), (std::vector<GameObjectRef>{a.ref(), b.ref()}));
}

TEST(Transform, ReparentingKeepsTheWorldSize) {
    engine::testing::CoreTestWorld tw;
    GameObject& big = tw.world.CreateObject("big");
    big.transform().localScale = {2, 4, 1};
    GameObject& item = tw.world.CreateObject("item", big.ref());
    item.transform().localScale = {0.5f, 0.5f, 1};
    // The world size is (0.5 * 2, 0.5 * 4) = (1, 2), which becomes the local scale once there is
    // no parent. Going back under big divides it again to (0.5, 0.5).
    item.transform().SetParent({});
    ExpectNear(item.transform().lossyScale(), {1, 2, 1});
    item.transform().SetParent(big.ref());
    ExpectNear(item.transform().localScale, {0.5f, 0.5f, 1});
    item.transform().SetParent({}, false); // without keeping the world place, local values stay
    ExpectNear(item.transform().localScale, {0.5f, 0.5f, 1});
}
