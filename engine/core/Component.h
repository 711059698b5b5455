#pragma once
// The base of every scene component. The world calls the lifecycle steps;
// nothing else does.
#include "engine/core/Refs.h"
#include "engine/core/Routine.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class GameObject;
class Transform;
class World;
class Collider2D;
class Collider3D;

class Component {
  public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    GameObject& gameObject() const { return *owner_; }
    // The world of this component's object.
    World& world() const;
    GameObjectRef gameObjectRef() const;
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled, and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    RoutineHandle StartCoroutine(Routine r);
    void StopCoroutine(RoutineHandle& h); // clears h
    void StopAllCoroutines();

    // Exposed operations: called by name from buttons, animation events and the replay.
    bool HasMethod(std::string_view name) const;
    bool Invoke(std::string_view name);
    std::vector<std::string> MethodNames() const;

    // Lifecycle steps.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter2D(Collider2D&) {}
    virtual void OnTriggerStay2D(Collider2D&) {}
    virtual void OnTriggerExit2D(Collider2D&) {}
    virtual void OnTriggerEnter(Collider3D&) {}

    // The type name shown in logs ("GameManager is nothing").
    virtual const char* TypeName() const { return "Component"; }

  protected:
    // Called once the component has its id on its object, before any lifecycle
    // step: engine components that a subsystem lists from their creation on
    // (colliders, for point queries in creation order) join its list here.
    virtual void Attached() {}
    void Expose(std::string name, std::function<void()> fn) {
        methods_.emplace_back(std::move(name), std::move(fn));
    }

  private:
    friend class ObjectStore;
    friend class RoutineScheduler;
    friend class GameObject;
    friend SlotId ComponentSlot(const Component* c);
    GameObject* owner_ = nullptr;
    SlotId id_;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledCalled_ = false; // OnEnable ran and OnDisable has not
    bool started_ = false;
    bool destroyed_ = false;
    std::vector<RoutineHandle> routines_;
    std::vector<std::pair<std::string, std::function<void()>>> methods_;
};

} // namespace engine
