#pragma once
// The world: everything one run changes (scene objects, scenes, routines, the
// clock, the random generator, the log, the subsystems and each layer's own state)
// and the frame that runs it in order (Step). Worlds are independent: several may
// live in one process, stepped one after another on a thread or on threads of
// their own. Objects reach their world through themselves; the calls that read like
// statics (Time, Random, Log, ...) reach the world active on the calling thread,
// which Step makes active for the frame and a WorldScope for as long as it lives.
#include "engine/core/Event.h"
#include "engine/core/FrameSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectStore.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/WorldDef.h"

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class Camera;
class GameObject;

class World {
  public:
    explicit World(const WorldDef& def = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    // The world active on this thread; throws when there is none.
    static World& current();
    static bool exists();
    const WorldDef& def() const { return def_; }
    std::uint32_t serial() const { return serial_; }

    // --- objects -------------------------------------------------------
    GameObject& CreateObject(std::string name, GameObjectRef parent = {}) {
        return objects_.CreateObject(std::move(name), parent);
    }
    GameObjectRef Instantiate(const Template& t, GameObjectRef parent = {});
    // Builds a template's tree inside the template being built (no lifecycle yet).
    GameObject& BuildInto(const Template& t, GameObjectRef parent);
    void Destroy(GameObjectRef obj) { objects_.Destroy(obj); }
    void DontDestroyOnLoad(GameObjectRef obj) { objects_.DontDestroyOnLoad(obj); }
    GameObjectRef Find(const std::string& name) const { return objects_.Find(name); }
    template <class T> T* FindObjectOfType() const { return objects_.FindObjectOfType<T>(); }
    template <class T> std::vector<T*> FindObjectsOfType() const { return objects_.FindObjectsOfType<T>(); }
    // Every object in hierarchy order: roots in creation order, each before its children.
    // Kept by the world and renewed when the hierarchy changes.
    const std::vector<GameObjectRef>& HierarchyOrder() const { return objects_.HierarchyOrder(); }
    const std::vector<GameObjectRef>& Roots() const { return objects_.Roots(); }
    std::size_t ObjectCount() const { return objects_.ObjectCount(); }

    GameObject* ResolveObject(SlotId id) const { return objects_.ResolveObject(id); }
    Component* ResolveComponent(SlotId id) const { return objects_.ResolveComponent(id); }

    // Calls METHOD on the active object NAME, or on every active object that
    // exposes it when NAME is "*". Returns whether any component was called.
    bool Send(const std::string& objectName, const std::string& method) {
        return objects_.Send(objectName, method);
    }

    // --- scenes --------------------------------------------------------
    void RegisterScene(const std::string& name, SceneBuilder builder) {
        scenes_.Register(name, std::move(builder));
    }
    bool HasScene(const std::string& name) const { return scenes_.Has(name); }
    // Single-scene load that completes at the start of the next frame.
    bool LoadSceneAsync(const std::string& name) { return scenes_.LoadAsync(name); }
    const std::string& activeSceneName() const { return scenes_.activeSceneName(); }
    Event<const std::string&>& sceneLoaded() { return scenes_.sceneLoaded(); }
    bool loadPending() const { return scenes_.loadPending(); }

    // --- routines ------------------------------------------------------
    RoutineHandle StartRoutine(Component& owner, Routine r) { return routines_.Start(owner, std::move(r)); }
    void StopRoutine(RoutineHandle h) { routines_.Stop(h); }
    bool IsRunning(RoutineHandle h) const { return routines_.IsRunning(h); }
    void ScheduleNextFrame(RoutineState& s) { routines_.ScheduleNextFrame(s); }
    void ScheduleEndOfFrame(RoutineState& s) { routines_.ScheduleEndOfFrame(s); }
    void ScheduleUntil(RoutineState& s, std::function<bool()> pred) {
        routines_.ScheduleUntil(s, std::move(pred));
    }
    void ScheduleAfter(RoutineState& s, SlotId target) { routines_.ScheduleAfter(s, target); }

    // --- the frame -----------------------------------------------------
    // Runs one frame in the fixed order (scene load, input, start, update,
    // routines, animation, triggers, render, end of frame, destruction).
    // An exception from a component or a routine ends the frame and leaves
    // here; the world stays whole enough to be walked and dumped.
    void Step(double unscaledDelta, double realNow);
    // Step 8; the backend installs it.
    std::function<void(World&)> onRender;
    // Camera::Render draws one camera at once through this; the backend installs it.
    std::function<void(World&, Camera&)> onRenderCamera;

    // Screen size in pixels, for cameras and the UI.
    int screenWidth = kReferenceWidth;
    int screenHeight = kReferenceHeight;

    // --- the world's own clock, random generator and log ---------------
    TimeState& time() { return time_; }
    RandomState& random() { return random_; }
    LogStore& log() { return log_; }

    // --- subsystems ----------------------------------------------------
    // The world's system of type T (which names its kFramePhase), made on first use.
    // Systems run in their phase's place in the frame, in the order they were made.
    template <class T> T& System();
    template <class T> T* FindSystem() const;

    // A layer's own state in this world (sound queue, platform stand-ins, the game's
    // singletons, ...), of type T, made on first use: from the world when T takes
    // one, otherwise by default. It lives as long as the world, after its objects.
    template <class T> T& Local();

    // Internal: called by GameObject / Component.
    Component& AttachComponent(GameObject& obj, std::unique_ptr<Component> c) {
        return objects_.AttachComponent(obj, std::move(c));
    }
    void OnActiveChanged(GameObject& obj, bool nowActive) { objects_.OnActiveChanged(obj, nowActive); }
    void OnComponentEnabledChanged(Component& c) { objects_.OnComponentEnabledChanged(c); }
    void MoveInHierarchy(GameObject& obj, GameObjectRef newParent) {
        objects_.MoveInHierarchy(obj, newParent);
    }
    bool IsBuilding(const GameObject& obj) const { return objects_.IsBuilding(obj); }

  private:
    friend class WorldScope;
    struct PhaseSystem {
        FramePhase phase;
        std::unique_ptr<FrameSystem> system;
    };
    struct LocalBase {
        virtual ~LocalBase() = default;
    };
    template <class T> struct LocalOf final : LocalBase {
        template <class... A> explicit LocalOf(A&... a) : value(a...) {}
        T value;
    };
    struct LocalEntry {
        const void* key;
        std::unique_ptr<LocalBase> holder;
        void* value;
    };
    template <class T> static constexpr char kLocalKey = 0; // its address names T
    void RunPhase(FramePhase phase);
    static void MakeActive(World* w);

    WorldDef def_;
    std::uint32_t serial_; // stamped into every handle this world makes
    // Declared first, so they outlive everything the objects' last steps may reach.
    std::vector<LocalEntry> locals_;
    TimeState time_;
    RandomState random_;
    LogStore log_;
    ObjectStore objects_;
    SceneLoader scenes_;
    RoutineScheduler routines_;
    std::vector<PhaseSystem> systems_;
};

// Makes a world active on this thread for as long as it lives (a frame, a dump, a
// run's set-up, a test), then the one active before. Scopes nest: each ends before
// the one it was made in.
class WorldScope {
  public:
    explicit WorldScope(World& world);
    ~WorldScope();
    WorldScope(const WorldScope&) = delete;
    WorldScope& operator=(const WorldScope&) = delete;

  private:
    World* previous_;
};

// Shorthands for the world active on this thread.
inline GameObjectRef Instantiate(const Template& t, GameObjectRef parent = {}) {
    return World::current().Instantiate(t, parent);
}
inline void Destroy(GameObjectRef obj) {
    World::current().Destroy(obj);
}
inline void DontDestroyOnLoad(GameObjectRef obj) {
    World::current().DontDestroyOnLoad(obj);
}
inline GameObjectRef Find(const std::string& name) {
    return World::current().Find(name);
}

template <class T> T* World::FindSystem() const {
    for (const PhaseSystem& s : systems_)
        if (auto* t = dynamic_cast<T*>(s.system.get())) return t;
    return nullptr;
}

template <class T> T& World::Local() {
    for (const LocalEntry& e : locals_)
        if (e.key == &kLocalKey<T>) return *static_cast<T*>(e.value);
    std::unique_ptr<LocalOf<T>> made;
    if constexpr (std::is_constructible_v<T, World&>)
        made = std::make_unique<LocalOf<T>>(*this);
    else
        made = std::make_unique<LocalOf<T>>();
    T& ref = made->value;
    locals_.push_back({&kLocalKey<T>, std::move(made), &ref});
    return ref;
}

template <class T> T& World::System() {
    if (T* found = FindSystem<T>()) return *found;
    auto made = std::make_unique<T>();
    T& ref = *made;
    systems_.push_back({T::kFramePhase, std::move(made)});
    return ref;
}

} // namespace engine
