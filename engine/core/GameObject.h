#pragma once
// Scene objects: name, tag, layer, active flag, a transform and components.
#include "engine/core/Refs.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class World;

// Placement of an object: local values relative to the parent, world values derived.
class Transform {
  public:
    GameObjectRef parent() const { return parent_; }
    // The parent object, found in this object's own world (whichever world is active).
    GameObject* parentObject() const;
    const std::vector<GameObjectRef>& children() const { return children_; }
    int childCount() const { return int(children_.size()); }
    GameObjectRef GetChild(int i) const;

    glm::vec3 localPosition{0, 0, 0};
    float localAngle = 0; // rotation about z, degrees, counter-clockwise
    glm::vec3 localScale{1, 1, 1};

    glm::vec3 position() const; // world
    // By reference: the page's compiler (WebAssembly with tail calls) copies a
    // by-value vector into the caller's stack frame and then releases that frame
    // before the tail call reads it, so SetPosition(m_Member) as a function's last
    // call would read whatever the callee had written there.
    void SetPosition(const glm::vec3& world);
    float angle() const; // world rotation about z, degrees
    glm::vec3 lossyScale() const;
    glm::vec3 TransformPoint(glm::vec3 local) const;
    glm::vec3 InverseTransformPoint(glm::vec3 world) const;

    // Re-parent; keepWorld keeps the world position, turn and size (as the platform's default does).
    void SetParent(GameObjectRef newParent, bool keepWorld = true);

  private:
    friend class ObjectStore;
    friend class GameObject;
    GameObject* owner_ = nullptr;
    GameObjectRef parent_;
    std::vector<GameObjectRef> children_;
};

class GameObject {
  public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    // The world that made this object and owns it.
    World& world() const { return *world_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    GameObjectRef ref() const { return GameObjectRef(id_); }
    SlotId id() const { return id_; }

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void SetActive(bool on);
    bool CompareTag(const std::string& t) const { return tag == t; }
    bool destroyPending() const { return destroyPending_; }

    template <class T, class... Args> T& AddComponent(Args&&... args);
    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponents() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Calls the exposed operation `method` on every component that has it.
    // Returns whether any component had it.
    bool SendMessage(const std::string& method);

  private:
    friend class ObjectStore;
    friend class Transform;
    GameObject() = default;
    Component& Attach(std::unique_ptr<Component> c);

    World* world_ = nullptr;
    const SlotPool<GameObject>* table_ = nullptr; // the world's objects, for its parents
    SlotId id_;
    Transform transform_;
    bool active_ = true;
    bool destroyPending_ = false;
    bool dontDestroyOnLoad_ = false;
    bool tearingDown_ = false; // its removal has begun (step 10 or a scene load)
    std::vector<std::unique_ptr<Component>> components_;
};

} // namespace engine

#include "engine/core/Component.h"

namespace engine {

inline GameObject* Transform::parentObject() const {
    return owner_->table_->Get(parent_.id());
}

template <class T, class... Args> T& GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    Attach(std::move(c));
    return ref;
}

template <class T> T* GameObject::GetComponent() const {
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T> std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T> T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& child : transform_.children())
        if (auto* obj = child.get())
            if (auto* t = obj->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

} // namespace engine
