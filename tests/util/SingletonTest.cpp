/*
 * Checks two ways of keeping one instance per class: a component that lives on an object in a
 * world, and a plain shared object that is made on first use. In both, CheckInstance registers the
 * first object and refuses others, while isInstance only looks. Instance on the component searches
 * the active world when nothing is registered, and on the plain class creates the object.
 * Registrations belong to a world, so each test sets up its own before touching either class.
 */
#include "lib/util/Singleton.h"
#include "engine/testing/TestWorld.h"
#include "lib/util/SingletonBehaviour.h"

#include <gtest/gtest.h>

// Named at file scope so that the warning carries a plain class name.
class SingletonProbe : public VaroLib::Pattern::SingletonBehaviour<SingletonProbe> {
  public:
    bool registered = false;
    // Keeps the answer of CheckInstance, so a test can tell the registered probe from a refused
    // duplicate. It is set by the time AddComponent returns, with no frame needed.
    void Awake() override { registered = CheckInstance(); }
};

namespace {

using Probe = VaroLib::Pattern::SingletonBehaviour<SingletonProbe>;

engine::Ref<SingletonProbe> AddProbe(engine::World& w, const std::string& name) {
    return engine::Ref<SingletonProbe>(&w.CreateObject(name).AddComponent<SingletonProbe>());
}

} // namespace

// A failed search is not remembered: two reads search twice and give two warnings. isInstance
// neither searches nor warns.
TEST(SingletonBehaviour, EmptyRegistrationSearchesAndWarnsOnEveryRead) {
    engine::testing::TestWorld tw;
    EXPECT_FALSE(Probe::isInstance());
    EXPECT_EQ(tw.LogCount("SingletonProbe is nothing"), 0);
    EXPECT_EQ(Probe::Instance(), nullptr);
    EXPECT_EQ(Probe::Instance(), nullptr);
    EXPECT_EQ(tw.LogCount("SingletonProbe is nothing"), 2);
}

TEST(SingletonBehaviour, DuplicateIsRemovedAtTheEndOfTheFrame) {
    engine::testing::TestWorld tw;
    auto first = AddProbe(tw.world, "First");
    auto second = AddProbe(tw.world, "Second");
    engine::GameObjectRef secondObject = second->gameObjectRef();
    EXPECT_TRUE(first->registered);
    EXPECT_FALSE(second->registered);
    EXPECT_TRUE(secondObject); // still there during this frame
    tw.Frame();
    EXPECT_FALSE(secondObject);
    // Removing the duplicate clears the registration although it named the first probe. The next
    // read finds that probe again by searching, hence no warning.
    EXPECT_FALSE(Probe::isInstance()); // emptied by the duplicate's removal
    EXPECT_EQ(Probe::Instance(), first.get());
    EXPECT_TRUE(Probe::isInstance());
    EXPECT_FALSE(tw.Logged("SingletonProbe is nothing"));
}

TEST(SingletonBehaviour, DestroyingTheRegisteredOneLetsTheNextReadSearch) {
    engine::testing::TestWorld tw;
    auto first = AddProbe(tw.world, "First");
    // Destroy takes effect at the end of the frame, so the frame must run before the registration
    // is checked.
    engine::Destroy(first->gameObjectRef());
    tw.Frame();
    EXPECT_FALSE(Probe::isInstance());
    EXPECT_EQ(Probe::Instance(), nullptr);
    EXPECT_EQ(tw.LogCount("SingletonProbe is nothing"), 1);
}

TEST(SingletonBehaviour, InactiveComponentIsNotFoundBySearch) {
    engine::testing::TestWorld tw;
    auto probe = AddProbe(tw.world, "Probe");
    probe->gameObject().SetActive(false);
    // Drop the registration the way a removed duplicate would.
    engine::Destroy(AddProbe(tw.world, "Dup")->gameObjectRef());
    tw.Frame();
    EXPECT_EQ(Probe::Instance(), nullptr);
    probe->gameObject().SetActive(true);
    EXPECT_EQ(Probe::Instance(), probe.get());
}

TEST(SingletonBehaviour, RegistrationFromAnEndedWorldIsGone) {
    {
        engine::testing::TestWorld tw;
        AddProbe(tw.world, "Old");
        ASSERT_TRUE(Probe::isInstance());
    }
    engine::testing::TestWorld tw;
    tw.world.CreateObject("Same slot").AddComponent<engine::Component>();
    EXPECT_FALSE(Probe::isInstance());
}

// ------------------------------------------------------------ plain singleton

namespace {

// Counts the hook calls and lets the tests call CheckInstance directly.
class Counter : public VaroLib::Pattern::Singleton<Counter> {
  public:
    int initialized_calls = 0, disposed_calls = 0;
    bool Register() { return CheckInstance(); }

  protected:
    void OnInitialize() override { ++initialized_calls; }
    void OnDispose() override { ++disposed_calls; }
};

} // namespace

TEST(Singleton, InstanceIsMadeOnceUntilDisposed) {
    engine::World world; // a world of its own: no instance yet
    engine::WorldScope active(world);
    EXPECT_FALSE(Counter::isInstance());
    std::shared_ptr<Counter> a = Counter::Instance();
    EXPECT_EQ(Counter::Instance(), a);
    EXPECT_TRUE(a->initialized());
    // Instance has already initialized the object, so this second call must not run OnInitialize
    // again: the count stays 1.
    a->Initialize();
    EXPECT_EQ(a->initialized_calls, 1);
    a->Dispose();
    EXPECT_EQ(a->disposed_calls, 1);
    EXPECT_FALSE(Counter::isInstance());
    EXPECT_FALSE(a->initialized()); // a property of the class
    // The variable a still owns the disposed object, so a new one cannot get the same address and
    // the comparison is reliable.
    EXPECT_NE(Counter::Instance(), a);
}

TEST(Singleton, EachWorldHasItsOwnInstance) {
    engine::World first;
    engine::WorldScope firstActive(first);
    std::shared_ptr<Counter> a = Counter::Instance();
    std::shared_ptr<Counter> b;
    {
        engine::World second;
        // Scopes nest: this world is active until the block ends, then the first one is again.
        // Declared after its world, the scope ends before it.
        engine::WorldScope secondActive(second);
        EXPECT_FALSE(Counter::isInstance());
        b = Counter::Instance();
        EXPECT_NE(a, b);
    }
    EXPECT_EQ(Counter::Instance(), a) << "the first world's instance is back with its world";
}

TEST(Singleton, CheckInstanceRegistersOnlyTheFirstObject) {
    engine::World world; // a world of its own: no instance yet
    auto fresh = std::make_shared<Counter>();
    engine::WorldScope active(world);
    EXPECT_FALSE(Counter::isInstance()); // constructing does not register
    EXPECT_TRUE(fresh->Register());
    EXPECT_EQ(Counter::Instance(), fresh);
    EXPECT_TRUE(fresh->Register()); // the registered one itself

    auto other = std::make_shared<Counter>();
    EXPECT_FALSE(other->Register());
    EXPECT_EQ(Counter::Instance(), fresh);

    // Empties the registration first, so that the refusal below comes from the missing shared
    // owner and not from a place already taken.
    fresh->Dispose();
    Counter onStack; // not shared-owned: it cannot be kept, so it is refused
    EXPECT_FALSE(onStack.Register());
    EXPECT_FALSE(Counter::isInstance());
}
