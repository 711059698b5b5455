/*
 * Builds small scenes, steps them frame by frame and checks the order of lifecycle calls, and what
 * handles, lookups and sent messages give before and after an object is hidden or destroyed.
 * Probes write "label.call@frame" entries into a Journal that a test compares with a literal list,
 * so both order and frame number must match. Clearing the journal between steps limits a
 * comparison to the calls made since. Frame counting starts at 0, so whatever happens before the
 * first Frame is stamped @0.
 */
#include "tests/core/LifecycleProbe.h"

#include "engine/core/World.h"
#include "engine/testing/CoreTestWorld.h"

#include <gtest/gtest.h>

using namespace engine;
using enginetest::Journal;
using enginetest::Probe;

namespace {

// The lambda captures its arguments by value because it runs later, inside Instantiate, after this
// function has returned. The journal itself is only pointed to and must outlive the probes.
Template TwoProbes(Journal* j, bool childActive) {
    return Template{"pair", [j, childActive](World& w) -> GameObject& {
                        GameObject& root = w.CreateObject("root");
                        root.AddComponent<Probe>(j, "root");
                        GameObject& child = w.CreateObject("child", root.ref());
                        child.AddComponent<Probe>(j, "child");
                        // The child is switched off while the pair is still being built. Its probe
                        // stays silent in that case only because waking begins after the builder
                        // returns.
                        child.SetActive(childActive);
                        return root;
                    }};
}

// Deactivates its own object while it wakes.
struct HidesSelfOnAwake : Component {
    // Turns the object inactive in the middle of its own waking pass, so the components added
    // after this one must be skipped.
    void Awake() override { gameObject().SetActive(false); }
};

} // namespace

TEST(Lifecycle, InstantiateWakesBeforeReturningAndStartPrecedesFirstUpdate) {
    Journal j; // outlives the world, whose teardown still writes to it
    engine::testing::CoreTestWorld tw;
    GameObjectRef root = tw.world.Instantiate(TwoProbes(&j, true));
    ASSERT_TRUE(root);
    // Waking goes object by object: the root gets both Awake and OnEnable before the child gets
    // its Awake.
    EXPECT_EQ(j, (Journal{"root.Awake@0", "root.OnEnable@0", "child.Awake@0", "child.OnEnable@0"}));
    j.clear();
    tw.Frame(2);
    // Starts and updates are separate passes: in frame 1 both objects start before either updates,
    // and frame 2 brings updates alone.
    EXPECT_EQ(j, (Journal{"root.Start@1", "child.Start@1", "root.Update@1", "child.Update@1", "root.Update@2",
                          "child.Update@2"}));
    EXPECT_FALSE(tw.world.Instantiate(Template{}));
    EXPECT_TRUE(Log::Contains("The object you want to instantiate is null."));
}

TEST(Lifecycle, InactiveObjectWakesOnlyWhenActivated) {
    Journal j; // outlives the world, whose teardown still writes to it
    engine::testing::CoreTestWorld tw;
    GameObjectRef root = tw.world.Instantiate(TwoProbes(&j, false));
    tw.Frame();
    EXPECT_EQ(j, (Journal{"root.Awake@0", "root.OnEnable@0", "root.Start@1", "root.Update@1"}));
    j.clear();
    root->transform().GetChild(0)->SetActive(true);
    // SetActive wakes the child before it returns, so the calls carry the number of the last frame
    // run, 1, while Start waits for frame 2.
    EXPECT_EQ(j, (Journal{"child.Awake@1", "child.OnEnable@1"}));
    j.clear();
    tw.Frame();
    // The late child starts ahead of the root's update, since pending starts run before the
    // updates of the whole frame.
    EXPECT_EQ(j, (Journal{"child.Start@2", "root.Update@2", "child.Update@2"}));
}

TEST(Lifecycle, ObjectHiddenByItsOwnAwakeWakesNoFurtherComponents) {
    Journal j; // outlives the world, whose teardown still writes to it
    engine::testing::CoreTestWorld tw;
    Template t{"hider", [&j](World& w) -> GameObject& {
                   GameObject& o = w.CreateObject("hider");
                   o.AddComponent<HidesSelfOnAwake>();
                   o.AddComponent<Probe>(&j, "later");
                   return o;
               }};
    GameObjectRef o = tw.world.Instantiate(t);
    tw.Frame();
    EXPECT_TRUE(j.empty());
    o->SetActive(true);
    // Activation wakes only what has not woken yet. If HidesSelfOnAwake ran its Awake again, it
    // would hide the object again before the probe's turn and the journal would stay empty.
    EXPECT_EQ(j, (Journal{"later.Awake@1", "later.OnEnable@1"}));
}

TEST(Lifecycle, DisabledComponentWakesButStartsAndUpdatesOnlyOnceEnabled) {
    Journal j; // outlives the world, whose teardown still writes to it
    engine::testing::CoreTestWorld tw;
    GameObject& o = tw.world.CreateObject("o");
    Probe& p = o.AddComponent<Probe>(&j, "p");
    p.SetEnabled(false);
    // Drops what creating and disabling the probe wrote, leaving only the frames to be judged.
    j.clear();
    tw.Frame();
    EXPECT_TRUE(j.empty());
    p.SetEnabled(true);
    tw.Frame();
    // OnEnable comes from SetEnabled itself, still in frame 1. Start was held back while the probe
    // was disabled and now runs in frame 2, just before the first Update.
    EXPECT_EQ(j, (Journal{"p.OnEnable@1", "p.Start@2", "p.Update@2"}));
}

TEST(Lifecycle, DeactivationDisablesSubtreeAndStopsItsRoutines) {
    Journal j; // outlives the world, whose teardown still writes to it
    engine::testing::CoreTestWorld tw;
    GameObjectRef root = tw.world.Instantiate(TwoProbes(&j, true));
    tw.Frame();
    GameObjectRef child = root->transform().GetChild(0);
    Probe* childProbe = child->GetComponent<Probe>();
    int ticks = 0;
    // The pointer is a parameter, not a capture: a coroutine copies its parameters into its own
    // frame, while captures stay in the lambda object and would dangle if that went first.
    auto ticker = [](int* ticks) -> Routine {
        for (;;) {
            co_await NextFrame{};
            ++*ticks;
        }
    };
    RoutineHandle h = childProbe->StartCoroutine(ticker(&ticks));
    j.clear();
    root->SetActive(false);
    EXPECT_EQ(j, (Journal{"root.OnDisable@1", "child.OnDisable@1"}));
    EXPECT_FALSE(tw.world.IsRunning(h));
    // Hiding the root leaves the child's own flag set, which is why activating the root alone
    // brings the child back below.
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    tw.Frame(2);
    EXPECT_EQ(ticks, 0);
    j.clear();
    root->SetActive(true);
    // Frame 3 is the one frame before the deactivation plus the two after it. Awake is not
    // repeated.
    EXPECT_EQ(j, (Journal{"root.OnEnable@3", "child.OnEnable@3"}));
}

TEST(Lifecycle, DestroyIsDeferredToTheFrameEndAndReferencesThenTestAbsent) {
    Journal j; // outlives the world, whose teardown still writes to it
    engine::testing::CoreTestWorld tw;
    GameObjectRef root = tw.world.Instantiate(TwoProbes(&j, true));
    GameObjectRef child = root->transform().GetChild(0);
    Ref<Probe> probe(child->GetComponent<Probe>());
    tw.Frame();
    j.clear();

    // Destroyed in an update: the rest of that frame still sees the objects.
    struct Destroyer : Component {
        GameObjectRef victim;
        bool seenAfter = false;
        void Update() override {
            World::current().Destroy(victim);
            // Read straight after Destroy, so it records that the handle still resolves until the
            // frame ends.
            seenAfter = bool(victim);
        }
    };
    GameObject& killer = tw.world.CreateObject("killer");
    auto& d = killer.AddComponent<Destroyer>();
    d.victim = root;
    tw.Frame();
    EXPECT_TRUE(d.seenAfter);
    // Teardown runs in two passes over the subtree, with both OnDisable calls before the first
    // OnDestroy, all still in frame 2.
    EXPECT_EQ(j, (Journal{"root.Update@2", "child.Update@2", "root.OnDisable@2", "child.OnDisable@2",
                          "root.OnDestroy@2", "child.OnDestroy@2"}));
    EXPECT_FALSE(root);
    EXPECT_FALSE(child);
    EXPECT_FALSE(probe);
    EXPECT_FALSE(tw.world.Find("child"));
    // Going through an absent handle with the arrow throws, whereas testing it only gives false.
    EXPECT_THROW(root->SetActive(false), std::logic_error);
    tw.world.Destroy(root); // destroying what is gone is harmless
    tw.Frame();
}

TEST(Lifecycle, HandleOfADestroyedObjectNeverReachesTheNextTenantOfItsSlot) {
    Journal j; // outlives the world, whose teardown still writes to it
    engine::testing::CoreTestWorld tw;
    GameObject& first = tw.world.CreateObject("first");
    Ref<Probe> oldProbe(&first.AddComponent<Probe>(&j, "first"));
    GameObjectRef old = first.ref();
    tw.world.Destroy(old);
    // Destroy takes effect at the frame end, so without this frame the slot would not yet be free
    // for reuse.
    tw.Frame();
    // Fill freed slots again: whichever one reuses the slot, the old handles stay absent.
    for (int i = 0; i < 4; ++i)
        tw.world.CreateObject("next").AddComponent<Component>();
    EXPECT_FALSE(old);
    EXPECT_FALSE(oldProbe);
    EXPECT_EQ(old.get(), nullptr);
}

// Static state (singletons, caches) can keep a handle past its world. However often
// either world reuses its slots, the handle must never reach an object of the later one.
TEST(Lifecycle, HandleKeptPastItsWorldNeverReachesALaterWorld) {
    // Creates and destroys one object per round. Returns the first round in which the watched
    // handle resolves, or -1 if it stays absent.
    auto churn = [](engine::testing::CoreTestWorld& tw, int times, GameObjectRef watched) {
        for (int i = 0; i < times; ++i) {
            GameObjectRef made = tw.world.CreateObject("churn").ref();
            // Tested while the new object is alive, because a mistaken match could only show while
            // the slot is occupied.
            if (watched) return i; // the old handle resolved to something of this world
            tw.world.Destroy(made);
            tw.Frame();
        }
        return -1;
    };
    GameObjectRef kept;
    {
        engine::testing::CoreTestWorld first;
        // An empty handle is watched here, so the call runs all its rounds, and its result is not
        // needed.
        churn(first, 200000, {});
        kept = first.world.CreateObject("kept").ref();
        ASSERT_TRUE(kept);
    }
    // Made after the block above has destroyed the first world, so the two worlds never exist
    // together.
    engine::testing::CoreTestWorld later;
    EXPECT_EQ(churn(later, 200000, kept), -1);
}

TEST(Lifecycle, FindSeesActiveObjectsOnlyAndFindObjectOfTypeSkipsTheDoomed) {
    Journal j; // outlives the world, whose teardown still writes to it
    engine::testing::CoreTestWorld tw;
    GameObject& hidden = tw.world.CreateObject("twin");
    hidden.AddComponent<Probe>(&j, "hidden");
    // The hidden twin was created first, so a search that ignored the active state would find it
    // before the shown one.
    hidden.SetActive(false);
    GameObject& shown = tw.world.CreateObject("twin");
    Probe& shownProbe = shown.AddComponent<Probe>(&j, "shown");
    EXPECT_EQ(tw.world.Find("twin").get(), &shown);
    EXPECT_FALSE(tw.world.Find("nobody"));
    EXPECT_EQ(tw.world.FindObjectOfType<Probe>(), &shownProbe);
    tw.world.Destroy(shown.ref());
    // No frame has run since Destroy, so the object still exists, yet the search passes over it.
    // The hidden probe is not offered in its place.
    EXPECT_EQ(tw.world.FindObjectOfType<Probe>(), nullptr);
}

TEST(Lifecycle, ExposedOperationsAreCalledByName) {
    Journal j; // outlives the world, whose teardown still writes to it
    engine::testing::CoreTestWorld tw;
    GameObject& a = tw.world.CreateObject("a");
    a.AddComponent<Probe>(&j, "a1");
    // A plain component exposes no "Ping". Placed between the probes, it shows that the call
    // passes over it and still reaches a2.
    a.AddComponent<Component>();
    a.AddComponent<Probe>(&j, "a2");
    GameObject& b = tw.world.CreateObject("b");
    b.AddComponent<Probe>(&j, "b");
    GameObject& off = tw.world.CreateObject("off");
    off.AddComponent<Probe>(&j, "off");
    off.SetActive(false);
    j.clear();

    EXPECT_TRUE(a.SendMessage("Ping"));
    EXPECT_FALSE(a.SendMessage("Pong"));
    EXPECT_EQ(j, (Journal{"a1.Ping@0", "a2.Ping@0"}));
    j.clear();
    EXPECT_TRUE(tw.world.Send("b", "Ping"));
    EXPECT_FALSE(tw.world.Send("off", "Ping"));
    EXPECT_FALSE(tw.world.Send("b", "Pong"));
    EXPECT_EQ(j, (Journal{"b.Ping@0"}));
    j.clear();
    // The star addresses every active object, so "off" is left out.
    EXPECT_TRUE(tw.world.Send("*", "Ping"));
    EXPECT_EQ(j, (Journal{"a1.Ping@0", "a2.Ping@0", "b.Ping@0"}));
}

TEST(Lifecycle, ObjectMadeDuringUpdateStartsAndUpdatesFromTheNextFrame) {
    Journal j;
    engine::testing::CoreTestWorld tw;
    struct Spawner : Component {
        Journal* j = nullptr;
        void Update() override {
            if (Time::frameCount() == 1)
                World::current().CreateObject("spawned").AddComponent<Probe>(j, "spawned");
        }
    };
    // The pointer is set after AddComponent returns, which is early enough because only Update
    // reads it, and no frame has run yet.
    tw.world.CreateObject("spawner").AddComponent<Spawner>().j = &j;
    tw.Frame(2);
    // The spawned object wakes within frame 1 but joins neither the starts nor the updates of that
    // frame.
    EXPECT_EQ(j, (Journal{"spawned.Awake@1", "spawned.OnEnable@1", "spawned.Start@2", "spawned.Update@2"}));
}
