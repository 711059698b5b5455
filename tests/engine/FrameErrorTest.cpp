// A programming error inside a routine or a component step (a stale handle used,
// a throw) ends the frame: World::Step throws it on to the app, which writes its
// crash report and state dump, so the world must still be whole to walk.
#include "engine/core/World.h"
#include "engine/input/TouchManager.h"
#include "engine/testing/TestWorld.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

using namespace engine;

namespace {

struct Target : Component {
    void Poke() {}
};

enum class Where { FirstStep, AfterNextFrame, InSubRoutine, AtEndOfFrame, InWaitCondition };

Routine UseStale(Ref<Target> stale) {
    stale->Poke();
    co_return;
}

Routine SubThenStale(Ref<Target> stale) {
    co_await NextFrame{};
    stale->Poke();
}

Routine Failing(Where where, Ref<Target> stale) {
    switch (where) {
    case Where::FirstStep:
        break;
    case Where::AfterNextFrame:
        co_await NextFrame{};
        break;
    case Where::InSubRoutine:
        co_await SubThenStale(stale);
        break;
    case Where::AtEndOfFrame:
        co_await EndOfFrame{};
        break;
    case Where::InWaitCondition: {
        auto ready = [stale] { return stale->enabled(); };
        co_await WaitUntil{ready};
        break;
    }
    }
    co_await UseStale(stale);
}

Routine Bystander(std::vector<int>* resumed) {
    for (;;) {
        co_await NextFrame{};
        resumed->push_back(Time::frameCount());
    }
}

// Starts the failing routine in its first frame, after the stale handle was made.
struct Starter : Component {
    Where where = Where::FirstStep;
    Ref<Target> stale;
    RoutineHandle failing;
    void Start() override { failing = StartCoroutine(Failing(where, stale)); }
};

// Made after the starter, so its routine waits behind the failing one.
struct Watcher : Component {
    std::vector<int> resumed;
    void Start() override { StartCoroutine(Bystander(&resumed)); }
};

Ref<Target> StaleTarget(engine::testing::TestWorld& tw) {
    GameObject& gone = tw.world.CreateObject("gone");
    Ref<Target> ref(&gone.AddComponent<Target>());
    tw.world.Destroy(gone.ref());
    tw.Frame();
    return ref;
}

bool Walkable(World& world, const std::vector<std::string>& names) {
    std::vector<std::string> seen;
    for (GameObjectRef r : world.HierarchyOrder())
        seen.push_back(r->name + (r->activeInHierarchy() ? "" : "(hidden)"));
    return seen == names;
}

} // namespace

TEST(FrameError, AStaleHandleInARoutineEndsTheFrameAndTheRoutine) {
    const struct {
        const char* name;
        Where where;
        int failingFrame; // frames after the one in which the routine starts
    } cases[] = {
        {"first step", Where::FirstStep, 0},
        {"after a next-frame wait", Where::AfterNextFrame, 1},
        {"in a sub-routine", Where::InSubRoutine, 1},
        {"at the end of the frame", Where::AtEndOfFrame, 0},
        {"in a wait condition", Where::InWaitCondition, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::testing::TestWorld tw;
        const Ref<Target> stale = StaleTarget(tw);
        GameObject& obj = tw.world.CreateObject("starter");
        Starter& starter = obj.AddComponent<Starter>();
        starter.where = c.where;
        starter.stale = stale;
        Watcher& watcher = tw.world.CreateObject("watcher").AddComponent<Watcher>();
        for (int i = 0; i < c.failingFrame; ++i)
            EXPECT_NO_THROW(tw.Frame());
        try {
            tw.Frame();
            ADD_FAILURE() << "the frame went on";
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), "use of a destroyed or missing component");
        }
        EXPECT_FALSE(tw.world.IsRunning(starter.failing));
        EXPECT_TRUE(Walkable(tw.world, {"starter", "watcher"}));
        // Nothing else is lost: the next frames run, and the other routine goes on.
        const std::size_t before = watcher.resumed.size();
        EXPECT_NO_THROW(tw.Frame(2));
        EXPECT_GT(watcher.resumed.size(), before);
    }
}

namespace {

enum class Step { Awake, OnEnable, Start, Update, OnDestroy };

struct Thrower : Component {
    explicit Thrower(Step w) : when(w) {}
    Step when;
    void Fail(Step step) {
        if (step == when) throw std::runtime_error("thrown on purpose");
    }
    void Awake() override { Fail(Step::Awake); }
    void OnEnable() override { Fail(Step::OnEnable); }
    void Start() override { Fail(Step::Start); }
    void Update() override { Fail(Step::Update); }
    void OnDestroy() override { Fail(Step::OnDestroy); }
};

// Makes, at its first update, a child carrying the thrower (its creation steps
// run then) and marks its own object for removal when asked.
struct Maker : Component {
    Step when = Step::Update;
    void Update() override {
        if (made) return;
        made = true;
        GameObject& child = World::current().CreateObject("child", gameObjectRef());
        child.AddComponent<Thrower>(when);
        // Awake and OnEnable ran above; the others need frames or the removal.
        if (when == Step::OnDestroy) World::current().Destroy(gameObjectRef());
    }
    bool made = false;
};

} // namespace

TEST(FrameError, AThrowFromAComponentStepLeavesStepWithItsMessage) {
    const struct {
        const char* name;
        Step when;
        std::vector<std::string> objectsAfter;
    } cases[] = {
        {"Awake", Step::Awake, {"keeper", "maker", "child"}},
        {"OnEnable", Step::OnEnable, {"keeper", "maker", "child"}},
        {"Start", Step::Start, {"keeper", "maker", "child"}},
        {"Update", Step::Update, {"keeper", "maker", "child"}},
        // The removal goes through whole: the object and its child are gone.
        {"OnDestroy", Step::OnDestroy, {"keeper"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::testing::TestWorld tw;
        tw.world.CreateObject("keeper");
        GameObject& maker = tw.world.CreateObject("maker");
        maker.AddComponent<Maker>().when = c.when;
        GameObjectRef makerRef = maker.ref();
        std::string message;
        for (int i = 0; i < 3 && message.empty(); ++i) {
            try {
                tw.Frame();
            } catch (const std::exception& e) {
                message = e.what();
            }
        }
        EXPECT_EQ(message, "thrown on purpose");
        EXPECT_TRUE(Walkable(tw.world, c.objectsAfter));
        EXPECT_EQ(bool(makerRef), c.when != Step::OnDestroy);
    }
}

TEST(FrameError, APointerHandlerThatThrowsLeavesTheLaterEventsForTheNextFrame) {
    engine::testing::TestWorld tw;
    std::vector<int> pressed;
    tw.world.System<engine::TouchManager>().pointersPressed.Add([&](const PointerEventArgs& e) {
        pressed.push_back(e.pointers.at(0).id);
        if (e.pointers.at(0).id == 1) throw std::runtime_error("thrown on purpose");
    });
    tw.Down(1, {10, 10});
    tw.Down(2, {20, 20});
    EXPECT_THROW(tw.Frame(), std::runtime_error);
    EXPECT_EQ(pressed, std::vector<int>{1});
    tw.Frame();
    EXPECT_EQ(pressed, (std::vector<int>{1, 2}));
}
