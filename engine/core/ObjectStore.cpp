/*
 * Owns the scene's objects and takes their components from Awake and OnEnable through Start and
 * Update to OnDisable and OnDestroy. A build scope holds waking back until a whole group of
 * objects exists, and Destroy only queues, leaving the removal to FlushDestroyed. Component hooks
 * can create, hide or remove objects in the middle of a loop, so the loops go by index or handle
 * and check again after a call. The roots and child lists define the hierarchy; the flat order is
 * a cache that each change to them marks stale.
 */
#include "engine/core/ObjectStore.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <exception>

namespace engine {

GameObject& ObjectStore::CreateObject(std::string name, GameObjectRef parent) {
    auto* obj = new GameObject();
    obj->world_ = &world_;
    obj->table_ = &objects_;
    obj->name = std::move(name);
    // The id must exist before the links below, because ref() is made from it.
    obj->id_ = objects_.Insert(obj);
    obj->transform_.owner_ = obj;
    // A parent that is absent or already gone makes the new object a root.
    if (GameObject* p = parent.get()) {
        obj->transform_.parent_ = parent;
        p->transform_.children_.push_back(obj->ref());
    } else {
        roots_.push_back(obj->ref());
    }
    // Only the innermost scope records the object, so a nested build wakes its own objects when it
    // ends, before the outer one does.
    if (!buildScopes_.empty()) buildScopes_.back().push_back(obj->ref());
    orderStale_ = true;
    return *obj;
}

// Does not look for cycles: SetParent rules them out first, and with one CollectSubtree would
// never finish.
void ObjectStore::MoveInHierarchy(GameObject& obj, GameObjectRef newParent) {
    if (GameObject* old = obj.transform_.parent_.get())
        std::erase(old->transform_.children_, obj.ref());
    else
        std::erase(roots_, obj.ref());
    obj.transform_.parent_ = newParent;
    if (GameObject* p = newParent.get())
        p->transform_.children_.push_back(obj.ref());
    else
        roots_.push_back(obj.ref());
    orderStale_ = true;
}

void ObjectStore::BuildAndWake(const std::function<void()>& build) {
    buildScopes_.emplace_back();
    try {
        build();
    } catch (...) {
        // The objects made so far stay in the hierarchy, but this scope no longer wakes them.
        buildScopes_.pop_back();
        throw;
    }
    // The scope is closed before waking, so that a component added during an Awake is no longer
    // held back by it and wakes at once.
    std::vector<GameObjectRef> created = std::move(buildScopes_.back());
    buildScopes_.pop_back();
    Awaken(created);
}

bool ObjectStore::IsBuilding(const GameObject& obj) const {
    for (auto& scope : buildScopes_)
        for (auto& r : scope)
            if (r.id() == obj.id()) return true;
    return false;
}

Component& ObjectStore::AttachComponent(GameObject& obj, std::unique_ptr<Component> c) {
    Component& comp = *c;
    comp.owner_ = &obj;
    comp.id_ = components_.Insert(&comp);
    creationOrder_.push_back(comp.id_);
    // The component has its owner and id here but is not yet in the object's list, so GetComponent
    // cannot find it from Attached.
    comp.Attached();
    obj.components_.push_back(std::move(c));
    // Outside a build, a component added to a live active object wakes at once.
    if (!IsBuilding(obj) && obj.activeInHierarchy()) ActivateComponent(comp);
    return comp;
}

void ObjectStore::Awaken(const std::vector<GameObjectRef>& created) {
    for (GameObjectRef r : created) {
        GameObject* obj = r.get();
        // Objects that are inactive now get their Awake later, through OnActiveChanged.
        if (!obj || !obj->activeInHierarchy()) continue;
        // Components may be added while others wake: index, not iterators.
        for (std::size_t i = 0; i < obj->components_.size(); ++i) {
            if (!r) break;
            ActivateComponent(*obj->components_[i]);
        }
    }
}

void ObjectStore::ActivateComponent(Component& c) {
    // An earlier component may have hidden the object while it woke.
    if (!c.owner_->activeInHierarchy()) return;
    // Taken before Awake, since c itself may be gone afterwards and only the handles can tell.
    GameObjectRef self = c.gameObjectRef();
    SlotId id = c.id_;
    if (!c.awoken_) {
        // Set before the call, so that a hook leading back here cannot run Awake twice.
        c.awoken_ = true;
        c.Awake();
        if (!self || !components_.Get(id)) return;
    }
    // Awake may have disabled the component or hidden its object, so both are checked again.
    // enabledCalled_ pairs each OnEnable with at most one OnDisable.
    if (c.enabled_ && !c.enabledCalled_ && c.owner_->activeInHierarchy()) {
        c.enabledCalled_ = true;
        c.OnEnable();
    }
}

void ObjectStore::DeactivateComponent(Component& c) {
    if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        c.OnDisable();
    }
}

void ObjectStore::OnActiveChanged(GameObject& obj, bool nowActive) {
    // Awaken looks at the activity when the build ends, so changes during it need no hooks.
    if (IsBuilding(obj)) return;
    std::vector<GameObjectRef> subtree;
    CollectSubtree(obj.ref(), subtree);
    for (GameObjectRef r : subtree) {
        GameObject* o = r.get();
        if (!o) continue;
        // Only objects whose own state follows the change: inactive ones stay as they are.
        if (o != &obj && !o->activeSelf()) continue;
        // An earlier hook may have switched the object back; its present state wins.
        if (nowActive != o->activeInHierarchy()) continue;
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (nowActive) {
                ActivateComponent(c);
            } else {
                DeactivateComponent(c);
                // Hiding an object ends its routines, whereas disabling just the component, in
                // OnComponentEnabledChanged, does not stop them.
                c.StopAllCoroutines();
            }
            if (!r) break;
        }
    }
}

void ObjectStore::OnComponentEnabledChanged(Component& c) {
    // A component not yet attached has no owner; its flag is simply read when it is activated.
    if (!c.owner_ || IsBuilding(*c.owner_) || !c.owner_->activeInHierarchy()) return;
    if (c.enabled_)
        ActivateComponent(c);
    else
        DeactivateComponent(c);
}

// Parents come before their children and siblings keep their order; DestroyNow walks the result
// backwards to free children first.
void ObjectStore::CollectSubtree(GameObjectRef root, std::vector<GameObjectRef>& out) const {
    GameObject* obj = root.get();
    if (!obj) return;
    out.push_back(root);
    for (GameObjectRef child : obj->transform_.children_)
        CollectSubtree(child, out);
}

// The returned list is refilled in place after a change, so a caller that runs hooks while walking
// it needs a copy, as Send makes.
const std::vector<GameObjectRef>& ObjectStore::HierarchyOrder() const {
    if (orderStale_) {
        order_.clear();
        for (GameObjectRef r : roots_)
            CollectSubtree(r, order_);
        orderStale_ = false;
    }
    return order_;
}

void ObjectStore::Destroy(GameObjectRef obj) {
    GameObject* o = obj.get();
    // The pending flag keeps an object from being queued twice; until the flush it still resolves
    // and can be found.
    if (!o || o->destroyPending_) return;
    o->destroyPending_ = true;
    pendingDestroy_.push_back(obj);
}

void ObjectStore::DontDestroyOnLoad(GameObjectRef obj) {
    GameObject* o = obj.get();
    if (!o) return;
    // Only root objects survive a load; a child goes with its root, as on the platform.
    if (o->transform().parent()) {
        Log::Warning("DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
        return;
    }
    o->dontDestroyOnLoad_ = true;
}

GameObjectRef ObjectStore::Find(const std::string& name) const {
    for (GameObjectRef r : HierarchyOrder()) {
        GameObject* o = r.get();
        if (o && o->name == name && o->activeInHierarchy()) return r;
    }
    return {};
}

bool ObjectStore::Send(const std::string& objectName, const std::string& method) {
    bool any = false;
    // A copy: an operation may change the hierarchy, which renews the kept order.
    const std::vector<GameObjectRef> order = HierarchyOrder();
    for (GameObjectRef r : order) {
        GameObject* o = r.get();
        if (!o || !o->activeInHierarchy()) continue;
        if (objectName != "*" && o->name != objectName) continue;
        bool has = false;
        for (auto& c : o->components_)
            has |= c->HasMethod(method);
        // A namesake without the operation is passed over, so a named send reaches the first
        // active object that has it, while "*" reaches every such object.
        if (!has) continue;
        o->SendMessage(method);
        any = true;
        if (objectName != "*") break;
    }
    return any;
}

bool ObjectStore::OwnerIsLeaving(SlotId component) const {
    const Component* c = components_.Get(component);
    return !c || c->owner_->tearingDown_ || !c->owner_->activeInHierarchy();
}

// Takes the list by value because DestroyAll passes roots_ itself, which is erased from below.
void ObjectStore::DestroyNow(std::vector<GameObjectRef> roots) {
    std::vector<GameObjectRef> all;
    for (GameObjectRef r : roots)
        CollectSubtree(r, all);
    // The whole batch is marked before the first hook, so OwnerIsLeaving already answers true for
    // any of its components.
    for (GameObjectRef r : all)
        if (GameObject* o = r.get()) o->tearingDown_ = true;
    // A step that throws does not stop the removal: the batch is removed whole, so
    // that the world can still be walked (and dumped), and the first error goes on.
    std::exception_ptr failure;
    auto guarded = [&failure](auto&& step) {
        try {
            step();
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    };
    // Disable steps and routines first, then destroy steps, then free: every
    // object of the batch stays reachable while the others are told.
    for (GameObjectRef r : all)
        if (GameObject* o = r.get())
            for (std::size_t i = 0; i < o->components_.size(); ++i) {
                Component& c = *o->components_[i];
                guarded([&] { DeactivateComponent(c); });
                guarded([&] { c.StopAllCoroutines(); });
            }
    for (GameObjectRef r : all)
        if (GameObject* o = r.get())
            for (std::size_t i = 0; i < o->components_.size(); ++i) {
                Component& c = *o->components_[i];
                // A component that never woke gets no OnDestroy, and the flag prevents a second
                // one.
                if (c.awoken_ && !c.destroyed_) {
                    c.destroyed_ = true;
                    guarded([&] { c.OnDestroy(); });
                }
                // OnDestroy may have started routines again.
                guarded([&] { c.StopAllCoroutines(); });
            }
    // Only the batch's roots are unlinked; links inside a subtree go away with its objects.
    for (GameObjectRef r : roots) {
        GameObject* o = r.get();
        if (!o) continue;
        if (GameObject* p = o->transform_.parent_.get())
            std::erase(p->transform_.children_, r);
        else
            std::erase(roots_, r);
    }
    orderStale_ = true;
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        GameObject* o = it->get();
        // When a parent and its child are both queued, the child is listed twice; the second visit
        // finds its handle absent.
        if (!o) continue;
        // Slots are erased before the delete, so no handle resolves to freed memory.
        for (auto& c : o->components_)
            components_.Erase(c->id_);
        objects_.Erase(o->id_);
        delete o;
    }
    if (failure) std::rethrow_exception(failure);
}

void ObjectStore::DestroySceneObjects() {
    std::vector<GameObjectRef> doomed;
    for (GameObjectRef r : roots_)
        if (GameObject* o = r.get(); o && !o->dontDestroyOnLoad_) doomed.push_back(r);
    DestroyNow(doomed);
    // Queued objects that went with the scene are dropped, while survivors of the load keep
    // waiting for the flush.
    std::erase_if(pendingDestroy_, [](GameObjectRef r) { return !r; });
}

void ObjectStore::DestroyAll() {
    std::exception_ptr failure;
    // An OnDestroy may create new roots, which the next pass removes; the limit stops hooks that
    // create more each time from looping forever.
    for (std::uint32_t pass = 0; pass < 4 && !roots_.empty(); ++pass) {
        try {
            DestroyNow(roots_);
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    }
    if (failure) std::rethrow_exception(failure);
}

void ObjectStore::FlushDestroyed() {
    while (!pendingDestroy_.empty()) {
        // Moved out first, because hooks may call Destroy and append to the queue; the outer loop
        // then takes those in the same flush.
        auto batch = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        DestroyNow(std::move(batch));
    }
    // Ids of removed components stay in the list until here; the loops over it skip them when they
    // fail to resolve.
    std::erase_if(creationOrder_, [&](SlotId id) { return !components_.Get(id); });
}

void ObjectStore::RunStarts() {
    // The size is read on each turn, so a component created by a Start can have its own Start in
    // the same pass.
    for (std::size_t i = 0; i < creationOrder_.size(); ++i) {
        Component* c = components_.Get(creationOrder_[i]);
        if (!c || c->started_ || !c->awoken_ || !c->isActiveAndEnabled() || c->owner_->destroyPending_)
            continue;
        c->started_ = true;
        c->Start();
    }
}

void ObjectStore::RunUpdates() {
    // The count is fixed, so components created during an Update wait for a later pass; indexing
    // stays valid if the list reallocates.
    const std::size_t n = creationOrder_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components_.Get(creationOrder_[i]);
        if (!c || !c->started_ || !c->enabled_ || !c->owner_->activeInHierarchy()) continue;
        c->Update();
    }
}

} // namespace engine
