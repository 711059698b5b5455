// The background follower and the animation end counter.
#include "engine/core/World.h"
#include "engine/render/Animator.h"
#include "engine/testing/TestWorld.h"
#include "lib/presentation/AnimEndCount.h"
#include "lib/presentation/BGControl.h"

#include <gtest/gtest.h>

#include <vector>

using VaroLib::AnimEndCount;
using VaroLib::BGControl;

namespace {

// x and y come out of a rotation, so they get a tolerance. z takes no part in the turn and must
// match exactly.
void ExpectNear(glm::vec3 got, glm::vec3 want) {
    EXPECT_NEAR(got.x, want.x, 1e-5f);
    EXPECT_NEAR(got.y, want.y, 1e-5f);
    EXPECT_EQ(got.z, want.z);
}

struct Follower {
    // The centre stays at the origin, so `start` is also the object's offset from its target. The
    // fields are set right after AddComponent, before the first frame runs.
    explicit Follower(engine::World& w, glm::vec3 start, float degrees) {
        engine::GameObject& c = w.CreateObject("Centre");
        centre = c.ref();
        engine::GameObject& bg = w.CreateObject("Background");
        bg.transform().localPosition = start;
        auto& control = bg.AddComponent<BGControl>();
        control.m_TargetCenter = centre;
        control.m_RotateZ = degrees;
        background = bg.ref();
    }
    glm::vec3 at() const { return background->transform().position(); }
    engine::GameObjectRef centre, background;
};

} // namespace

TEST(BGControl, QuarterTurnPutsAnObjectRightOfTheTargetAboveIt) {
    engine::testing::TestWorld tw;
    // A quarter turn takes the offset (2, 0) to (0, 2). With the centre later at (1, -1) the sum
    // is (1, 1), while the centre's z of -3 is ignored.
    Follower f(tw.world, {2, 0, 7}, 90);
    tw.Frame();
    ExpectNear(f.at(), {0, 2, 7});
    f.centre->transform().localPosition = {1, -1, -3};
    tw.Frame();
    ExpectNear(f.at(), {1, 1, 7}); // follows the target; its own z stays
}

TEST(BGControl, NoTurnKeepsTheStartingOffsetAndOverridesOtherMoves) {
    engine::testing::TestWorld tw;
    Follower f(tw.world, {3, 4, 2}, 0);
    tw.Frame();
    ExpectNear(f.at(), {3, 4, 2}); // a target that has not moved: the object stays
    f.centre->transform().localPosition = {-1, 2, 0};
    // The foreign x and y of 50 are thrown away: the offset (3, 4) plus the new centre (-1, 2)
    // gives (2, 6). Only the foreign z of 5 survives, because z is read from the object itself.
    f.background->transform().localPosition = {50, 50, 5}; // moved by something else
    tw.Frame();
    ExpectNear(f.at(), {2, 6, 5});
}

TEST(BGControl, MissingTargetLeavesTheObjectAndSaysSoOnce) {
    engine::testing::TestWorld tw;
    Follower f(tw.world, {2, 0, 0}, 90);
    // Cleared before the first frame, so no offset is ever applied. Three frames run, yet only one
    // message may appear.
    f.background->GetComponent<BGControl>()->m_TargetCenter = {};
    tw.Frame(3);
    ExpectNear(f.at(), {2, 0, 0});
    EXPECT_EQ(tw.LogCount("BGControl on 'Background': m_TargetCenter is not set"), 1);
}

TEST(AnimEndCount, CountsFromAResetAndTheCallbackSeesEachNewCount) {
    engine::testing::TestWorld tw;
    auto& counter = tw.world.CreateObject("Counter").AddComponent<AnimEndCount>();
    EXPECT_EQ(counter.m_LoopCount, 0);
    counter.CallBackAnimEndCount(); // without a callback it only counts
    EXPECT_EQ(counter.m_LoopCount, 1);
    std::vector<int> seen;
    // The callback runs after the increment, so the first value it sees is 1 and not 0.
    counter.m_CallBack = [&](AnimEndCount& c) { seen.push_back(c.m_LoopCount); };
    // The count stands at 1 here. Without the reset the callback would see 2, 3, 4.
    counter.ResetAnimCount();
    for (int i = 0; i < 3; ++i)
        counter.CallBackAnimEndCount();
    EXPECT_EQ(counter.m_LoopCount, 3);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

TEST(AnimEndCount, AnAnimationEventAtTheEndOfEachPassCallsIt) {
    engine::testing::TestWorld tw;
    engine::GameObject& o = tw.world.CreateObject("Animated");
    auto& counter = o.AddComponent<AnimEndCount>();
    std::vector<int> seen;
    counter.m_CallBack = [&](AnimEndCount& c) { seen.push_back(c.m_LoopCount); };
    auto& anim = o.AddComponent<engine::Animator>();
    engine::AnimationClip clip;
    clip.name = "spin";
    clip.length = 0.5f; // 30 frames
    clip.loop = true;
    // The event sits exactly at the clip's length, so it fires as a pass completes: 29 frames
    // reach 0.483 s and do not trigger it, the 30th does. The next 60 frames hold two more passes.
    clip.events.push_back({0.5f, "CallBackAnimEndCount"});
    anim.clips.push_back(clip);
    anim.Play("spin");
    tw.Frame(29);
    EXPECT_EQ(counter.m_LoopCount, 0);
    tw.Frame();
    EXPECT_EQ(counter.m_LoopCount, 1);
    tw.Frame(60);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    // Send finds the object by name and the method by its string, the same string the clip event
    // uses. Renaming the method breaks both routes.
    EXPECT_TRUE(tw.world.Send("Animated", "CallBackAnimEndCount"))
        << "also reachable by name, as a button would";
    EXPECT_EQ(counter.m_LoopCount, 4);
}
