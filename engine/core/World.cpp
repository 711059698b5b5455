/*
 * Makes the newest world the current one and runs its frames. Each world remembers the one that
 * was current before it and puts that one back when it dies, so nested worlds must die in the
 * reverse order of their making. g_current and detail::g_tables change together, because checked
 * references read the tables without going through the world. Step drives the frame, with RunPhase
 * fitting the subsystems in between the objects and the routines.
 */
#include "engine/core/World.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <exception>
#include <stdexcept>

namespace engine {
namespace {
World* g_current = nullptr;
const SlotPool<GameObject> kNoObjects;
const SlotPool<Component> kNoComponents;
std::uint32_t g_worldSerial = 0; // 0 stays for "no world"
std::uint32_t NextWorldSerial() {
    // The counter wraps from 4294967295 to 0, and the second increment then moves it on to 1.
    return ++g_worldSerial == 0 ? ++g_worldSerial : g_worldSerial;
}
} // namespace

// Every checked reference resolves through these: one look at the current world.
namespace detail {
CurrentTables g_tables{&kNoObjects, &kNoComponents};
}

// serial_ is declared ahead of objects_ and routines_, so it is set before they take it.
World::World() : serial_(NextWorldSerial()), objects_(serial_), routines_(serial_, objects_) {
    previous_ = g_current;
    g_current = this;
    detail::g_tables = {&objects_.objectTable(), &objects_.componentTable()};
}

World::~World() {
    // Tear everything down with the world current, so that destroy steps can still
    // resolve references; routines die first so none resumes into a dead object.
    try {
        // An exception leaving a destructor would end the program, so it stops here and the
        // previous world is still put back.
        objects_.DestroyAll();
    } catch (const std::exception& e) {
        Log::Error(std::string("An error while the world was torn down: ") + e.what());
    } catch (...) {
        Log::Error("An error while the world was torn down.");
    }
    // The members are destroyed after this body, so their destructors run with the previous world
    // current.
    g_current = previous_;
    detail::g_tables = previous_ ? detail::CurrentTables{&previous_->objects_.objectTable(),
                                                         &previous_->objects_.componentTable()}
                                 : detail::CurrentTables{&kNoObjects, &kNoComponents};
}

World& World::current() {
    if (!g_current) throw std::logic_error("no engine world exists");
    return *g_current;
}
bool World::exists() {
    return g_current != nullptr;
}

GameObject& World::BuildInto(const Template& t, GameObjectRef parent) {
    if (!t) throw std::logic_error("template '" + t.name + "' has no builder");
    GameObject& root = t.build(*this);
    if (parent) root.transform().SetParent(parent, false);
    return root;
}

GameObjectRef World::Instantiate(const Template& t, GameObjectRef parent) {
    if (!t) {
        Log::Error("The object you want to instantiate is null.");
        return {};
    }
    GameObjectRef root;
    objects_.BuildAndWake([&] { root = BuildInto(t, parent).ref(); });
    return root;
}

void World::RunPhase(FramePhase phase) {
    // By index: a system may be made while another runs.
    for (std::size_t i = 0; i < systems_.size(); ++i)
        if (systems_[i].phase == phase) systems_[i].system->Run(*this);
}

void World::Step(double unscaledDelta, double realNow) {
    Time::BeginFrame(unscaledDelta, realNow);
    routines_.BeginFrame();
    scenes_.CompletePendingLoad(*this, objects_); // 1
    RunPhase(FramePhase::Input);                  // 2
    objects_.RunStarts();                         // 3
    objects_.RunUpdates();                        // 4
    routines_.RunNextFrame();                     // 5
    RunPhase(FramePhase::Animation);              // 6
    RunPhase(FramePhase::Triggers);               // 7
    RunPhase(FramePhase::Render);                 // 8
    if (onRender) onRender(*this);
    routines_.RunEndOfFrame(); // 9
    objects_.FlushDestroyed(); // 10
}

} // namespace engine
