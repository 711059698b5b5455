/*
 * Checks when coroutines run: the first step inside StartCoroutine, later steps in the frame phase
 * they wait for, and what becomes of them and their waiters when they are stopped or their owner
 * is hidden or destroyed. The routines note events stamped with the frame number, and the tests
 * compare the list after stepping the world. Tests usually run one frame first, so a routine
 * started afterwards begins at @1 and its first NextFrame resumes at @2.
 */
#include "engine/core/World.h"
#include "engine/testing/CoreTestWorld.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct Recorder : Component {
    std::vector<std::string> events;
    void Note(const std::string& what) { events.push_back(what + "@" + std::to_string(Time::frameCount())); }
};

Routine NextThenEnd(Recorder* r) {
    r->Note("start");
    co_await NextFrame{};
    r->Note("next");
    co_await EndOfFrame{};
    r->Note("end");
    co_await EndOfFrame{};
    r->Note("end2");
}

Routine Child(Recorder* r) {
    r->Note("child");
    co_await NextFrame{};
    r->Note("child-done");
}

// Awaiting a routine directly runs it as part of this one, so stopping the parent ends the child
// too.
Routine Parent(Recorder* r) {
    co_await Child(r);
    r->Note("parent-after");
}

// Awaiting a handle only waits for a routine that runs on its own. It goes on when that routine
// ends or is stopped, or at once if it already has.
Routine Waiter(Recorder* r, RoutineHandle h) {
    co_await h;
    r->Note("joined");
}

Routine Instant(Recorder* r) {
    r->Note("instant");
    // Without a co_return or co_await in its body this would be an ordinary function and not a
    // coroutine.
    co_return;
}

// Nests n + 1 routines that each finish without waiting, so the whole chain is entered and left
// within a single step.
Routine Deep(int n) {
    if (n > 0) co_await Deep(n - 1);
}

} // namespace

TEST(Routine, FirstStepRunsAtOnceAndWaitsFollowTheFrame) {
    engine::testing::CoreTestWorld tw;
    auto& obj = tw.world.CreateObject("o");
    auto& rec = obj.AddComponent<Recorder>();
    tw.Frame(); // frame 1
    rec.StartCoroutine(NextThenEnd(&rec));
    EXPECT_EQ(rec.events, (std::vector<std::string>{"start@1"}));
    tw.Frame(2);
    // next frame resumes in frame 2; the end-of-frame wait issued there ends frame 2,
    // and one issued during the end-of-frame phase resumes at the end of frame 3.
    EXPECT_EQ(rec.events, (std::vector<std::string>{"start@1", "next@2", "end@2", "end2@3"}));
}

TEST(Routine, SubRoutineRunsInlineAndAwaitedHandleJoinsWhenItEnds) {
    engine::testing::CoreTestWorld tw;
    auto& obj = tw.world.CreateObject("o");
    auto& rec = obj.AddComponent<Recorder>();
    tw.Frame();
    RoutineHandle p = rec.StartCoroutine(Parent(&rec));
    rec.StartCoroutine(Waiter(&rec, p));
    RoutineHandle done = rec.StartCoroutine(Instant(&rec));
    // The routine had no wait, so it ended inside StartCoroutine and its handle already names
    // something finished.
    EXPECT_FALSE(tw.world.IsRunning(done));
    rec.StartCoroutine(Waiter(&rec, done)); // already ended: continues at once
    tw.Frame();
    // The joined@1 entry comes from the waiter on the finished routine. The waiter on the parent
    // joins in frame 2, in the same frame as the parent ends and after its last note.
    EXPECT_EQ(rec.events, (std::vector<std::string>{"child@1", "instant@1", "joined@1", "child-done@2",
                                                    "parent-after@2", "joined@2"}));
}

TEST(Routine, StoppingEndsInnerRoutineAndIsHarmlessTwice) {
    engine::testing::CoreTestWorld tw;
    auto& obj = tw.world.CreateObject("o");
    auto& rec = obj.AddComponent<Recorder>();
    tw.Frame();
    RoutineHandle h = rec.StartCoroutine(Parent(&rec));
    RoutineHandle copy = h;
    rec.StartCoroutine(Waiter(&rec, h));
    rec.StopCoroutine(h);
    // Stops through a second handle to the same routine, which has already ended by now.
    rec.StopCoroutine(copy);
    tw.Frame(2);
    // The child never finishes, the waiter is released rather than left hanging.
    EXPECT_EQ(rec.events, (std::vector<std::string>{"child@1", "joined@1"}));
}

TEST(Routine, DeepChainOfInstantSubRoutinesDoesNotOverflow) {
    engine::testing::CoreTestWorld tw;
    auto& obj = tw.world.CreateObject("o");
    auto& rec = obj.AddComponent<Recorder>();
    tw.Frame();
    RoutineHandle h = rec.StartCoroutine(Deep(20000));
    // All 20001 levels have finished by the time StartCoroutine returns. Resuming each level from
    // a nested call could exhaust the stack.
    EXPECT_FALSE(tw.world.IsRunning(h));
}

TEST(Routine, WaitUntilIsTestedFromTheNextFrame) {
    engine::testing::CoreTestWorld tw;
    auto& obj = tw.world.CreateObject("o");
    auto& rec = obj.AddComponent<Recorder>();
    tw.Frame();
    int tests = 0;
    bool open = false;
    auto body = [](Recorder* r, int* tests, const bool* open) -> Routine {
        auto ready = [tests, open] {
            ++*tests;
            return *open;
        };
        co_await WaitUntil{ready};
        r->Note("open");
    };
    rec.StartCoroutine(body(&rec, &tests, &open));
    EXPECT_EQ(tests, 0);
    tw.Frame(2);
    // One test per frame, in frames 2 and 3, both finding the gate shut.
    EXPECT_EQ(tests, 2);
    open = true;
    tw.Frame();
    EXPECT_EQ(rec.events, (std::vector<std::string>{"open@4"}));
}

TEST(Routine, DiesWithItsObject) {
    engine::testing::CoreTestWorld tw;
    auto& obj = tw.world.CreateObject("o");
    auto& rec = obj.AddComponent<Recorder>();
    tw.Frame();
    std::vector<std::string> seen;
    auto body = [](std::vector<std::string>* seen) -> Routine {
        for (;;) {
            co_await NextFrame{};
            seen->push_back("tick");
        }
    };
    rec.StartCoroutine(body(&seen));
    tw.Frame();
    tw.world.Destroy(obj.ref());
    tw.Frame(3);
    // Ticks fall in frames 2 and 3. Destroy is called between them but takes effect only at the
    // end of frame 3, and the two later frames add nothing.
    EXPECT_EQ(seen.size(), 2u); // the frame of the destroy still runs it
}

namespace {

// Starts a routine from its update of one chosen frame, as game code does.
struct StartsInUpdate : Recorder {
    int frame = 2;
    int* predTests = nullptr;
    static Routine WaitsNextFrame(Recorder* r) {
        co_await NextFrame{};
        r->Note("next");
    }
    static Routine WaitsUntilTrue(Recorder* r, int* tests) {
        auto always = [tests] {
            ++*tests;
            return true;
        };
        co_await WaitUntil{always};
        r->Note("until");
    }
    void Update() override {
        // Limits the start to one frame; otherwise each update would add another pair of routines.
        if (Time::frameCount() != frame) return;
        StartCoroutine(WaitsNextFrame(this));
        StartCoroutine(WaitsUntilTrue(this, predTests));
        // Starting the routine must not test the predicate, even though it would be true at once.
        EXPECT_EQ(*predTests, 0);
    }
};

// Takes a pointer to the handle because the handle does not exist until StartCoroutine returns,
// after the first step. It is read only after the first wait, when the caller has filled it in.
Routine StopsItself(Recorder* r, RoutineHandle* self) {
    r->Note("before");
    co_await NextFrame{};
    r->StopCoroutine(*self);
    r->Note("rest-of-step");
    co_await NextFrame{};
    r->Note("never");
}

// The loop has no exit, so this ends only when it is stopped or its owner is hidden or destroyed.
Routine Forever(Recorder* r) {
    for (;;)
        co_await NextFrame{};
    r->Note("never");
}

Routine EndsAtFrameEnd(Recorder* r) {
    co_await EndOfFrame{};
    r->Note("ended");
}

} // namespace

TEST(Routine, WaitsIssuedDuringUpdateResumeInTheNextFrame) {
    engine::testing::CoreTestWorld tw;
    int tests = 0;
    auto& obj = tw.world.CreateObject("o");
    auto& c = obj.AddComponent<StartsInUpdate>();
    c.predTests = &tests;
    tw.Frame(2);
    // The waits were issued during the updates of frame 2, and nothing later in that frame may
    // satisfy them.
    EXPECT_TRUE(c.events.empty());
    EXPECT_EQ(tests, 0);
    tw.Frame();
    EXPECT_EQ(c.events, (std::vector<std::string>{"next@3", "until@3"}));
    EXPECT_EQ(tests, 1);
}

TEST(Routine, StoppingItselfFinishesTheCurrentStepOnly) {
    engine::testing::CoreTestWorld tw;
    auto& obj = tw.world.CreateObject("o");
    auto& rec = obj.AddComponent<Recorder>();
    tw.Frame();
    RoutineHandle self;
    self = rec.StartCoroutine(StopsItself(&rec, &self));
    RoutineHandle watch = self;
    rec.StartCoroutine(Waiter(&rec, watch));
    tw.Frame(3);
    EXPECT_FALSE(tw.world.IsRunning(watch));
    // Stopping does not cut the running step short: its last note still comes, then the waiter is
    // released in the same frame, and the second wait never resumes.
    EXPECT_EQ(rec.events, (std::vector<std::string>{"before@1", "rest-of-step@2", "joined@2"}));
}

TEST(Routine, DeactivatingTheOwnerEndsItsRoutinesAndReleasesWaitersOnOtherObjects) {
    engine::testing::CoreTestWorld tw;
    auto& worker = tw.world.CreateObject("worker");
    auto& busy = worker.AddComponent<Recorder>();
    auto& watcher = tw.world.CreateObject("watcher").AddComponent<Recorder>();
    tw.Frame();
    RoutineHandle h = busy.StartCoroutine(Forever(&busy));
    watcher.StartCoroutine(Waiter(&watcher, h));
    tw.Frame();
    worker.SetActive(false);
    EXPECT_FALSE(tw.world.IsRunning(h));
    // The waiter belongs to another object, so it is released inside SetActive, before a further
    // frame runs.
    EXPECT_EQ(watcher.events, (std::vector<std::string>{"joined@2"}));
    EXPECT_TRUE(busy.events.empty());
    // A deactivated object cannot start routines, and says so.
    EXPECT_FALSE(busy.StartCoroutine(Forever(&busy)));
    EXPECT_TRUE(
        Log::Count("Coroutine couldn't be started because the the game object 'worker' is inactive!") == 1);
}

TEST(Routine, WaiterOnARoutineEndingAtFrameEndResumesInThatPhase) {
    engine::testing::CoreTestWorld tw;
    auto& rec = tw.world.CreateObject("o").AddComponent<Recorder>();
    tw.Frame();
    RoutineHandle h = rec.StartCoroutine(EndsAtFrameEnd(&rec));
    rec.StartCoroutine(Waiter(&rec, h));
    tw.Frame();
    // The waiter resumes within the end-of-frame phase of frame 2 and is not put off to frame 3.
    EXPECT_EQ(rec.events, (std::vector<std::string>{"ended@2", "joined@2"}));
}

namespace {
// Writes to a vector outside the components, so the result can still be read after the object and
// its recorders are destroyed.
Routine JoinsInto(std::vector<std::string>* out, RoutineHandle h) {
    co_await h;
    out->push_back("joined@" + std::to_string(Time::frameCount()));
}
} // namespace

TEST(Routine, WaiterOnTheSameObjectEndsWithItInsteadOfRunningOn) {
    std::vector<std::string> joined;
    engine::testing::CoreTestWorld tw;
    auto& obj = tw.world.CreateObject("o");
    auto& rec = obj.AddComponent<Recorder>();
    auto& other = obj.AddComponent<Recorder>();
    tw.Frame();
    // Starts two endless routines on two components of one object, and three waiters on them.
    // Components are torn down one after another, so a waiter may come before or after the routine
    // it waits on, and it must stay silent in either order.
    auto startPair = [&] {
        RoutineHandle a = rec.StartCoroutine(Forever(&rec));
        RoutineHandle b = other.StartCoroutine(Forever(&other));
        rec.StartCoroutine(JoinsInto(&joined, a));   // same component
        rec.StartCoroutine(JoinsInto(&joined, b));   // same object, earlier component
        other.StartCoroutine(JoinsInto(&joined, a)); // same object, later component
    };
    startPair();
    obj.SetActive(false);
    // Hiding the object ends its waiters together with the routines they wait on, whereas a waiter
    // on another object would be released.
    EXPECT_TRUE(joined.empty());
    obj.SetActive(true);
    // The first set is gone for good, so a fresh one is started to check the same rule for
    // destruction.
    startPair();
    tw.world.Destroy(obj.ref());
    tw.Frame();
    EXPECT_TRUE(joined.empty());
}

namespace {
// Only the innermost level waits, which leaves the levels above it suspended until the next frame.
Routine DeepThenWait(int n) {
    if (n > 0)
        co_await DeepThenWait(n - 1);
    else
        co_await NextFrame{};
}
} // namespace

TEST(Routine, DeepChainThatWaitsAtTheBottomUnwindsWithoutOverflow) {
    engine::testing::CoreTestWorld tw;
    auto& rec = tw.world.CreateObject("o").AddComponent<Recorder>();
    tw.Frame();
    RoutineHandle h = rec.StartCoroutine(DeepThenWait(20000));
    EXPECT_TRUE(tw.world.IsRunning(h));
    tw.Frame();
    // One resumption at the bottom completes all 20001 levels in the same frame, each handing back
    // to the one that awaited it.
    EXPECT_FALSE(tw.world.IsRunning(h));
}
