#pragma once
// The world: every scene object, the loaded scene, the routines and the frame.
// One world is current at a time; the game reaches it through World::current().
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/SlotPool.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class World;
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

using SceneBuilder = std::function<void(World&)>;

struct RoutineState {
    enum class Wait { None, NextFrame, EndOfFrame, Until, Routine };
    SlotId id;
    Routine::Handle root;
    std::coroutine_handle<> leaf;
    SlotId owner;
    Wait wait = Wait::None;
    std::function<bool()> pred;
    int readyStep = 0; // a next-frame wait resumes from this world step on
    std::vector<SlotId> waiters;
    bool running = false;
    bool stopRequested = false;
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
    GameObject& CreateObject(std::string name, GameObjectRef parent = {});
    GameObjectRef Instantiate(const Template& t, GameObjectRef parent = {});
    // Builds a template's tree inside the template being built (no lifecycle yet).
    GameObject& BuildInto(const Template& t, GameObjectRef parent);
    void Destroy(GameObjectRef obj);
    void DontDestroyOnLoad(GameObjectRef obj);
    GameObjectRef Find(const std::string& name) const;
    template <class T> T* FindObjectOfType() const;
    template <class T> std::vector<T*> FindObjectsOfType() const;
    // Every object in hierarchy order: roots in creation order, each before its children.
    std::vector<GameObjectRef> HierarchyOrder() const;
    const std::vector<GameObjectRef>& Roots() const { return roots_; }
    std::size_t ObjectCount() const { return objects_.LiveCount(); }

    GameObject* ResolveObject(SlotId id) const { return objects_.Get(id); }
    Component* ResolveComponent(SlotId id) const { return components_.Get(id); }

    // Calls METHOD on the active object NAME, or on every active object that
    // exposes it when NAME is "*". Returns whether any component was called.
    bool Send(const std::string& objectName, const std::string& method);

    // --- scenes --------------------------------------------------------
    void RegisterScene(const std::string& name, SceneBuilder builder);
    bool HasScene(const std::string& name) const { return scenes_.count(name) > 0; }
    // Single-scene load that completes at the start of the next frame.
    bool LoadSceneAsync(const std::string& name);
    const std::string& activeSceneName() const { return activeScene_; }
    Event<const std::string&>& sceneLoaded() { return sceneLoaded_; }
    bool loadPending() const { return !pendingScene_.empty(); }

    // --- routines ------------------------------------------------------
    RoutineHandle StartRoutine(Component& owner, Routine r);
    void StopRoutine(RoutineHandle h);
    bool IsRunning(RoutineHandle h) const { return routines_.Get(h.id) != nullptr; }
    RoutineState* ResolveRoutine(SlotId id) const { return routines_.Get(id); }
    void ScheduleNextFrame(RoutineState& s);
    void ScheduleEndOfFrame(RoutineState& s);
    void ScheduleUntil(RoutineState& s, std::function<bool()> pred);
    void ScheduleAfter(RoutineState& s, SlotId target);

    // --- the frame -----------------------------------------------------
    // Runs one frame in the fixed order (scene load, input, start, update,
    // routines, animation, triggers, render, end of frame, destruction).
    void Step(double unscaledDelta, double realNow);
    // Step 8; the backend installs it.
    std::function<void(World&)> onRender;
    // Camera::Render draws one camera at once through this; the backend installs it.
    std::function<void(World&, Camera&)> onRenderCamera;
    // Step 2 delivers the touch manager's queued events.
    TouchManager& touch() { return *touch_; }

    // Screen size in pixels, for cameras and the UI.
    int screenWidth = 750;
    int screenHeight = 1334;

    // Registration of engine components that the frame steps visit.
    void RegisterCollider(Collider2D& c);
    void RegisterAnimator(Animator& a);
    std::vector<Collider2D*> Colliders() const;
    std::vector<Animator*> Animators() const;
    void RegisterCollider3D(Collider3D& c);
    std::vector<Collider3D*> Colliders3D() const; // in creation order
    // 3D trigger contacts seen in the latest step 7 (trigger, other), for enter calls.
    std::vector<std::pair<SlotId, SlotId>>& triggerContacts3D() { return contacts3d_; }

    // Internal: called by GameObject / Component.
    Component& AttachComponent(GameObject& obj, std::unique_ptr<Component> c);
    void OnActiveChanged(GameObject& obj, bool nowActive);
    void OnComponentEnabledChanged(Component& c);
    bool IsBuilding(const GameObject& obj) const;

  private:
    void CompleteSceneLoad();
    void RunStarts();
    void RunUpdates();
    void RunNextFrameRoutines();
    void RunEndOfFrameRoutines();
    void FlushDestroyed();
    void DestroyNow(std::vector<GameObjectRef> roots);
    void Awaken(const std::vector<GameObjectRef>& created);
    void ActivateComponent(Component& c);
    void DeactivateComponent(Component& c);
    void ResumeRoutine(RoutineState& s);
    void EndRoutine(RoutineState& s);
    bool OwnerIsLeaving(const RoutineState& s) const;
    void CollectSubtree(GameObjectRef root, std::vector<GameObjectRef>& out) const;
    void DetectTriggers();
    void AdvanceAnimators();

    std::uint32_t serial_; // stamped into every handle this world makes
    SlotPool<GameObject> objects_;
    SlotPool<Component> components_;
    SlotPool<RoutineState> routines_;
    std::vector<GameObjectRef> roots_;
    std::vector<SlotId> creationOrder_; // components, in creation order
    std::vector<std::vector<GameObjectRef>> buildScopes_;
    std::vector<GameObjectRef> pendingDestroy_;
    std::vector<SlotId> nextFrame_, endOfFrame_;
    std::map<std::string, SceneBuilder> scenes_;
    std::string activeScene_, pendingScene_;
    Event<const std::string&> sceneLoaded_;
    std::unique_ptr<TouchManager> touch_;
    std::vector<SlotId> colliders_, animators_;
    struct Contact {
        SlotId trigger, other;
        int frame;
        bool operator<(const Contact& o) const;
    };
    std::vector<Contact> contacts_;
    std::vector<SlotId> colliders3d_;
    std::vector<std::pair<SlotId, SlotId>> contacts3d_;
    bool inEndOfFrame_ = false;
    int step_ = 0; // frames stepped so far, counting the one running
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

template <class T> T* World::FindObjectOfType() const {
    for (SlotId id : creationOrder_) {
        Component* c = components_.Get(id);
        if (!c) continue;
        if (auto* t = dynamic_cast<T*>(c))
            if (c->gameObject().activeInHierarchy() && !c->gameObject().destroyPending()) return t;
    }
    return nullptr;
}

template <class T> std::vector<T*> World::FindObjectsOfType() const {
    std::vector<T*> out;
    for (SlotId id : creationOrder_) {
        Component* c = components_.Get(id);
        if (!c) continue;
        if (auto* t = dynamic_cast<T*>(c))
            if (c->gameObject().activeInHierarchy()) out.push_back(t);
    }
    return out;
}

} // namespace engine
