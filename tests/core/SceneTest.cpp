/*
 * Checks how a world swaps scenes: a request only leaves a load pending, and the next frame
 * removes the old objects, builds the new ones, tells the listeners and then runs start and update
 * steps. Scenes prepares both scenes and a kept object, and runs frame 1. Probes and listeners
 * write entries stamped with the frame number into one shared journal, whose order the tests
 * compare.
 */
#include "tests/core/LifecycleProbe.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/testing/CoreTestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;
using enginetest::Journal;
using enginetest::Probe;

namespace {

struct Scenes {
    // Members are destroyed in reverse order and the probes hold a pointer to the journal, so it
    // must stay declared before tw.
    Journal j; // outlives the world
    engine::testing::CoreTestWorld tw;
    GameObjectRef keeper;

    Scenes() {
        tw.world.RegisterScene("First",
                               [this](World& w) { w.CreateObject("old").AddComponent<Probe>(&j, "old"); });
        tw.world.RegisterScene("Second", [this](World& w) {
            GameObject& o = w.CreateObject("new");
            o.AddComponent<Probe>(&j, "new");
        });
        tw.world.sceneLoaded().Add([this](const std::string& name) {
            j.push_back("loaded:" + name + "@" + std::to_string(Time::frameCount()));
        });
        GameObject& k = tw.world.CreateObject("keeper");
        k.AddComponent<Probe>(&j, "keeper");
        tw.world.CreateObject("kept-child", k.ref()).AddComponent<Probe>(&j, "kept-child");
        keeper = k.ref();
        tw.world.DontDestroyOnLoad(keeper);
        tw.world.LoadSceneAsync("First");
        tw.Frame();
        // First was loaded during frame 1. Dropping the setup entries here means a test's own
        // first frame is stamped 2.
        j.clear();
    }
};

// Has no end of its own, so its waiter can be released only when the unload ends it.
Routine Forever() {
    for (;;)
        co_await NextFrame{};
}
Routine Joins(Journal* j, RoutineHandle h) {
    co_await h;
    j->push_back("released@" + std::to_string(Time::frameCount()));
}

} // namespace

TEST(Scene, LoadCompletesAtTheStartOfTheNextFrameAndNotifiesBeforeTheFirstStart) {
    Scenes s;
    EXPECT_EQ(s.tw.world.activeSceneName(), "First");
    EXPECT_TRUE(s.tw.world.LoadSceneAsync("Second"));
    EXPECT_TRUE(s.tw.world.Find("old")); // nothing changes before the next frame
    EXPECT_EQ(s.tw.world.activeSceneName(), "First");
    s.tw.Frame();
    EXPECT_EQ(s.j, (Journal{"old.OnDisable@2", "old.OnDestroy@2", "new.Awake@2", "new.OnEnable@2",
                            "loaded:Second@2", "new.Start@2", "keeper.Update@2", "kept-child.Update@2",
                            "new.Update@2"}));
    EXPECT_EQ(s.tw.world.activeSceneName(), "Second");
    EXPECT_FALSE(s.tw.world.Find("old"));
    EXPECT_TRUE(s.keeper);
    EXPECT_TRUE(s.tw.world.Find("kept-child"));
}

TEST(Scene, OnlyRootObjectsCanBeKeptAcrossLoads) {
    Scenes s;
    GameObjectRef old = s.tw.world.Find("old");
    // The child hangs below old, so the keep request is refused and the child goes away with old.
    GameObject& child = s.tw.world.CreateObject("child", old);
    s.tw.world.DontDestroyOnLoad(child.ref());
    EXPECT_TRUE(Log::Contains(
        "DontDestroyOnLoad only works for root GameObjects or components on root GameObjects."));
    s.tw.world.LoadSceneAsync("Second");
    s.tw.Frame();
    EXPECT_FALSE(s.tw.world.Find("child"));
}

TEST(Scene, UnknownSceneIsRefusedAndChangesNothing) {
    Scenes s;
    EXPECT_FALSE(s.tw.world.LoadSceneAsync("Nowhere"));
    EXPECT_TRUE(Log::Contains(
        "Scene 'Nowhere' couldn't be loaded because it has not been added to the build settings."));
    EXPECT_FALSE(s.tw.world.loadPending());
    s.tw.Frame();
    EXPECT_EQ(s.tw.world.activeSceneName(), "First");
    EXPECT_TRUE(s.tw.world.Find("old"));
}

TEST(Scene, RoutinesOfTheUnloadedSceneEndAndReleaseTheirWaiters) {
    Scenes s;
    Probe* old = s.tw.world.Find("old")->GetComponent<Probe>();
    RoutineHandle h = old->StartCoroutine(Forever());
    // The waiter runs on the kept object, so the unload that ends Forever does not end the waiter
    // as well.
    s.keeper->GetComponent<Probe>()->StartCoroutine(Joins(&s.j, h));
    s.tw.world.LoadSceneAsync("Second");
    s.tw.Frame();
    EXPECT_FALSE(s.tw.world.IsRunning(h));
    EXPECT_EQ(s.j[1], "released@2"); // right after the old object's disable step
}

TEST(Scene, ObjectAlreadyDoomedWhenTheLoadCompletesIsDestroyedOnce) {
    Scenes s;
    // Destroy is called while the count is still 1, yet the steps are stamped 2: removal waits for
    // the next frame, where the load meets the same object.
    s.tw.world.Destroy(s.tw.world.Find("old"));
    s.tw.world.LoadSceneAsync("Second");
    s.tw.Frame(2);
    EXPECT_EQ(std::count(s.j.begin(), s.j.end(), "old.OnDisable@2"), 1);
    EXPECT_EQ(std::count(s.j.begin(), s.j.end(), "old.OnDestroy@2"), 1);
}
