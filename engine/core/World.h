#pragma once
// The world: one facade over the scene objects, the scenes, the routines and the
// subsystems, and the frame that runs them in order (Step).
// One world is current at a time; the game reaches it through World::current().
#include "engine/core/Event.h"
#include "engine/core/FrameSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectStore.h"
#include "engine/core/ReferenceScreen.h"
#include "engine/core/Routine.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneLoader.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class TouchManager;
class Collider2D;
class Collider3D;
class Animator;
class Camera;

// A builder that makes a fresh object tree and returns its root.
struct Template {
    std::string name;
    std::function<GameObject&(World&)> build;
    explicit operator bool() const { return bool(build); }
};

class World {
  public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    static World& current();
    static bool exists();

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
    std::vector<GameObjectRef> HierarchyOrder() const { return objects_.HierarchyOrder(); }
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
    RoutineState* ResolveRoutine(SlotId id) const { return routines_.Resolve(id); }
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
    // Step 8, after the render systems; the backend installs it.
    std::function<void(World&)> onRender;
    // Camera::Render draws one camera at once through this; the backend installs it.
    std::function<void(World&, Camera&)> onRenderCamera;

    // Screen size in pixels, for cameras and the UI.
    int screenWidth = kReferenceWidth;
    int screenHeight = kReferenceHeight;

    // --- subsystems ----------------------------------------------------
    // The world's system of type T (which names its kFramePhase), made on first use.
    // Systems run in their phase's place in the frame, in the order they were made.
    template <class T> T& System();
    template <class T> T* FindSystem() const;

    // Shorthands kept for callers. Each is defined beside its subsystem
    // (engine/input, engine/render, engine/physics), which the core never includes.
    TouchManager& touch(); // step 2 delivers its queued events
    void RegisterCollider(Collider2D& c);
    void RegisterAnimator(Animator& a);
    std::vector<Collider2D*> Colliders() const; // in creation order
    std::vector<Animator*> Animators() const;
    void RegisterCollider3D(Collider3D& c);
    std::vector<Collider3D*> Colliders3D() const; // in creation order
    // 3D trigger contacts seen in the latest step 7 (trigger, other), for enter calls.
    std::vector<std::pair<SlotId, SlotId>>& triggerContacts3D();

    // Internal: called by GameObject / Component.
    Component& AttachComponent(GameObject& obj, std::unique_ptr<Component> c) {
        return objects_.AttachComponent(obj, std::move(c));
    }
    void OnActiveChanged(GameObject& obj, bool nowActive) { objects_.OnActiveChanged(obj, nowActive); }
    void OnComponentEnabledChanged(Component& c) { objects_.OnComponentEnabledChanged(c); }
    bool IsBuilding(const GameObject& obj) const { return objects_.IsBuilding(obj); }

  private:
    struct PhaseSystem {
        FramePhase phase;
        std::unique_ptr<FrameSystem> system;
    };
    void RunPhase(FramePhase phase);

    std::uint32_t serial_; // stamped into every handle this world makes
    ObjectStore objects_;
    SceneLoader scenes_;
    RoutineScheduler routines_;
    std::vector<PhaseSystem> systems_;
    World* previous_ = nullptr;
};

// Shorthands for the current world.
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

template <class T> T& World::System() {
    if (T* found = FindSystem<T>()) return *found;
    auto made = std::make_unique<T>();
    T& ref = *made;
    systems_.push_back({T::kFramePhase, std::move(made)});
    return ref;
}

} // namespace engine
