#pragma once
// Scene objects and their components: creation, the lifecycle steps, the
// hierarchy, deferred destruction. The world's other parts ask it about objects.
#include "engine/core/GameObject.h"
#include "engine/core/SlotPool.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class World;

class ObjectStore {
  public:
    ObjectStore(World& world, std::uint32_t worldSerial)
        : world_(world), objects_(worldSerial), components_(worldSerial) {}
    ObjectStore(const ObjectStore&) = delete;
    ObjectStore& operator=(const ObjectStore&) = delete;

    const SlotPool<GameObject>& objectTable() const { return objects_; }
    const SlotPool<Component>& componentTable() const { return components_; }
    GameObject* ResolveObject(SlotId id) const { return objects_.Get(id); }
    Component* ResolveComponent(SlotId id) const { return components_.Get(id); }

    GameObject& CreateObject(std::string name, GameObjectRef parent);
    // Runs `build`, then the creation and enable steps of every object it made.
    void BuildAndWake(const std::function<void()>& build);
    bool IsBuilding(const GameObject& obj) const;
    Component& AttachComponent(GameObject& obj, std::unique_ptr<Component> c);
    void OnActiveChanged(GameObject& obj, bool nowActive);
    void OnComponentEnabledChanged(Component& c);
    // Moves obj under newParent (none: to the roots), at the end of its new siblings.
    void MoveInHierarchy(GameObject& obj, GameObjectRef newParent);

    void Destroy(GameObjectRef obj); // at FlushDestroyed
    void DontDestroyOnLoad(GameObjectRef obj);
    // A scene load: every root not kept across loads goes now.
    void DestroySceneObjects();
    void DestroyAll(); // the world's end
    void FlushDestroyed();

    // Kept between calls and renewed after the hierarchy changed.
    const std::vector<GameObjectRef>& HierarchyOrder() const;
    const std::vector<GameObjectRef>& Roots() const { return roots_; }
    std::size_t ObjectCount() const { return objects_.LiveCount(); }
    GameObjectRef Find(const std::string& name) const;
    bool Send(const std::string& objectName, const std::string& method);
    // The component is gone, or its object is being hidden or removed.
    bool OwnerIsLeaving(SlotId component) const;

    void RunStarts();
    void RunUpdates();

    template <class T> T* FindObjectOfType() const;
    template <class T> std::vector<T*> FindObjectsOfType() const;

  private:
    void DestroyNow(std::vector<GameObjectRef> roots);
    void Awaken(const std::vector<GameObjectRef>& created);
    void ActivateComponent(Component& c);
    void DeactivateComponent(Component& c);
    void CollectSubtree(GameObjectRef root, std::vector<GameObjectRef>& out) const;

    World& world_;
    SlotPool<GameObject> objects_;
    SlotPool<Component> components_;
    std::vector<GameObjectRef> roots_;
    std::vector<SlotId> creationOrder_; // components, in creation order
    std::vector<std::vector<GameObjectRef>> buildScopes_;
    std::vector<GameObjectRef> pendingDestroy_;
    mutable std::vector<GameObjectRef> order_;
    mutable bool orderStale_ = true;
};

template <class T> T* ObjectStore::FindObjectOfType() const {
    for (SlotId id : creationOrder_) {
        Component* c = components_.Get(id);
        if (!c) continue;
        if (auto* t = dynamic_cast<T*>(c))
            if (c->gameObject().activeInHierarchy() && !c->gameObject().destroyPending()) return t;
    }
    return nullptr;
}

template <class T> std::vector<T*> ObjectStore::FindObjectsOfType() const {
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
