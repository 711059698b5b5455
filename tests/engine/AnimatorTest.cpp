/*
 * Checks how an animator plays clips and sends their events to the components of its object. A
 * clip is built by hand, put on a fresh object through a template and driven by whole frames of
 * 1/60 s, after which the counts of heard events are compared with the times passed. The default
 * state starts playing when the object is instantiated, before the first frame.
 */
#include "engine/render/Animator.h"
#include "engine/core/World.h"
#include "engine/testing/TestWorld.h"

#include <gtest/gtest.h>

#include <map>

using namespace engine;

namespace {

// Counts the animation events that reach its object; "Again" replays the clip once.
struct EventCounter : Component {
    std::map<std::string, int> seen;
    bool replayed = false;
    // The name is captured by value because the loop variable changes with each turn. It points to
    // a string literal, so it stays valid as long as the component lives.
    EventCounter() {
        for (const char* name : {"AtStart", "Half", "AtEnd"})
            Expose(name, [this, name] { ++seen[name]; });
        Expose("Again", [this] {
            ++seen["Again"];
            // The second call is counted but does not replay the clip. Without this check the clip
            // would restart at each event and never reach its end.
            if (replayed) return;
            replayed = true;
            gameObject().GetComponent<Animator>()->Play("hit");
        });
    }
};

AnimationClip Clip(const char* name, float length, bool loop, std::vector<AnimationEvent> events) {
    AnimationClip c;
    c.name = name;
    c.length = length;
    c.loop = loop;
    c.events = std::move(events);
    return c;
}

struct Animated {
    EventCounter* counter;
    Animator* animator;
};

// The template's function holds the clip by reference, which works because both live until this
// function returns. The pointers handed back belong to components in the world, so they must not
// be used after it is gone.
Animated MakeAnimated(World& w, AnimationClip clip) {
    Template t{"animated", [&clip](World& w) -> GameObject& {
                   GameObject& o = w.CreateObject("animated");
                   o.AddComponent<EventCounter>();
                   auto& a = o.AddComponent<Animator>();
                   a.clips.push_back(clip);
                   a.defaultState = clip.name;
                   return o;
               }};
    GameObjectRef o = w.Instantiate(t);
    return {o->GetComponent<EventCounter>(), o->GetComponent<Animator>()};
}

} // namespace

TEST(Animator, LoopingClipFiresEachEventOncePerPass) {
    engine::testing::TestWorld tw;
    auto [counter, animator] = MakeAnimated(
        tw.world, Clip("spin", 1.0f, true, {{0.0f, "AtStart"}, {0.5f, "Half"}, {1.0f, "AtEnd"}}));
    tw.Frame(140); // 2.33 s: two whole passes and a third begun
    // The start is passed at 0, 1 and 2 s, the half at 0.5 and 1.5 s and the end at 1 and 2 s. An
    // event exactly at the clip's length fires before the next pass begins.
    EXPECT_EQ(counter->seen["AtStart"], 3);
    EXPECT_EQ(counter->seen["Half"], 2);
    EXPECT_EQ(counter->seen["AtEnd"], 2);
    EXPECT_EQ(animator->loopsCompleted(), 2);
    EXPECT_TRUE(animator->playing());
    // The state time starts again with each pass: 2.33 s less two passes of 1 s leaves 0.33 s.
    EXPECT_NEAR(animator->stateTime(), 140.0f / 60 - 2, 1e-3);
}

TEST(Animator, ClipThatDoesNotLoopStopsAtItsEndAfterOnePass) {
    engine::testing::TestWorld tw;
    float posedAt = -1;
    AnimationClip clip = Clip("once", 0.5f, false, {{0.25f, "Half"}, {0.5f, "AtEnd"}});
    clip.sample = [&posedAt](GameObject&, float t) { posedAt = t; };
    auto [counter, animator] = MakeAnimated(tw.world, clip);
    EXPECT_EQ(posedAt, 0.0f); // posed at its start when played
    // 60 frames are 1 s, twice the clip's length, so a second pass would show in the counts.
    tw.Frame(60);
    EXPECT_EQ(counter->seen["Half"], 1);
    EXPECT_EQ(counter->seen["AtEnd"], 1);
    EXPECT_FALSE(animator->playing());
    // Compared exactly: the time is held at the clip's length and does not keep the overshoot of
    // the last frame.
    EXPECT_EQ(animator->stateTime(), 0.5f);
    EXPECT_EQ(posedAt, 0.5f);
    animator->Play("missing"); // unknown states are ignored
    EXPECT_EQ(animator->currentState(), "once");
}

TEST(Animator, EventThatReplaysItsClipRestartsIt) {
    engine::testing::TestWorld tw;
    auto [counter, animator] =
        MakeAnimated(tw.world, Clip("hit", 1.0f, false, {{0.5f, "Again"}, {0.75f, "Half"}}));
    tw.Frame(31); // the event fires at about 0.5 s
    ASSERT_EQ(counter->seen["Again"], 1);
    // 31 frames are about 0.52 s. A clip that had run on would stand there, while the restarted
    // one is still near 0.
    EXPECT_LT(animator->stateTime(), 0.1f);
    EXPECT_TRUE(animator->playing());
    // These 1.5 s cover the whole second pass: "Again" at 0.5 s without a replay, "Half" at 0.75 s
    // and the end at 1 s.
    tw.Frame(90);
    EXPECT_EQ(counter->seen["Again"], 2);
    EXPECT_EQ(counter->seen["Half"], 1); // the first pass was cut before it
    EXPECT_FALSE(animator->playing());
}

TEST(Animator, HiddenObjectDoesNotAdvance) {
    engine::testing::TestWorld tw;
    auto [counter, animator] = MakeAnimated(tw.world, Clip("spin", 1.0f, true, {{0.5f, "Half"}}));
    tw.Frame(10);
    animator->gameObject().SetActive(false);
    tw.Frame(60);
    // The time stays at the 10 frames played while visible. Had the 60 hidden frames counted, the
    // event at 0.5 s would have fired.
    EXPECT_NEAR(animator->stateTime(), 10.0f / 60, 1e-4);
    EXPECT_EQ(counter->seen["Half"], 0);
}
