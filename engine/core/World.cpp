#include "engine/core/World.h"

#include <atomic>
#include <exception>
#include <stdexcept>

namespace engine {
namespace {
const SlotPool<GameObject> kNoObjects;
const SlotPool<Component> kNoComponents;

// Serials are never reused in a process, so a handle of a world that is gone never
// names a live one. Atomic: worlds are made on several threads at once.
std::atomic<std::uint32_t> g_worldSerial{0}; // 0 stays for "no world"
std::uint32_t NextWorldSerial() {
    std::uint32_t s = ++g_worldSerial;
    while (s == 0)
        s = ++g_worldSerial;
    return s;
}

// Per thread: the world that calls without an object at hand reach. Only scopes set
// it, so a world may be made, stepped and ended on any thread (one at a time).
constinit thread_local World* t_active = nullptr;
} // namespace

namespace detail {
constinit thread_local ActiveTables t_tables{&kNoObjects, &kNoComponents};
} // namespace detail

void World::MakeActive(World* w) {
    t_active = w;
    detail::t_tables = w ? detail::ActiveTables{&w->objects_.objectTable(), &w->objects_.componentTable()}
                         : detail::ActiveTables{&kNoObjects, &kNoComponents};
}

World::World(const WorldDef& def)
    : def_(def), serial_(NextWorldSerial()), objects_(*this, serial_), routines_(serial_, objects_) {
    time_.frameClock = def.frameClock;
    random_.Seed(def.seed);
    log_.echoFrom = def.echoFrom;
    screenWidth = def.screenWidth;
    screenHeight = def.screenHeight;
}

World::~World() {
    // Tear everything down with this world active, so that destroy steps can still
    // resolve references and log; routines die first so none resumes into a dead object.
    World* const before = t_active;
    MakeActive(this);
    try {
        objects_.DestroyAll();
    } catch (const std::exception& e) {
        Log::Error(std::string("An error while the world was torn down: ") + e.what());
    } catch (...) {
        Log::Error("An error while the world was torn down.");
    }
    // The world that was active stays so; none, if it was this one.
    MakeActive(before == this ? nullptr : before);
}

World& World::current() {
    if (!t_active) throw std::logic_error("no engine world is active on this thread");
    return *t_active;
}
bool World::exists() {
    return t_active != nullptr;
}

WorldScope::WorldScope(World& world) : previous_(t_active) {
    World::MakeActive(&world);
}
WorldScope::~WorldScope() {
    World::MakeActive(previous_);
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
    WorldScope active(*this);
    Time::BeginFrame(time_, unscaledDelta, realNow);
    routines_.BeginFrame();
    scenes_.CompletePendingLoad(*this, objects_); // 1
    RunPhase(FramePhase::Input);                  // 2
    objects_.RunStarts();                         // 3
    objects_.RunUpdates();                        // 4
    routines_.RunNextFrame();                     // 5
    RunPhase(FramePhase::Animation);              // 6
    RunPhase(FramePhase::Triggers);               // 7
    if (onRender) onRender(*this);                // 8
    routines_.RunEndOfFrame();                    // 9
    objects_.FlushDestroyed();                    // 10
}

} // namespace engine
