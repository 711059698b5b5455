#pragma once
// Weak references to scene objects and components. They test absent once the
// engine has destroyed their target (at the end of the frame of Destroy).
#include "engine/core/Handle.h"
#include "engine/core/SlotPool.h"

#include <cassert>
#include <stdexcept>
#include <type_traits>

namespace engine {

class GameObject;
class Component;

namespace detail {
// The slot tables of the world active on this thread (empty tables when there is
// none), so that resolving a handle is a short inline lookup.
struct ActiveTables {
    const SlotPool<GameObject>* objects;
    const SlotPool<Component>* components;
};
extern constinit thread_local ActiveTables t_tables;
} // namespace detail

// A handle resolves in the active world, whose tables check that the handle is
// theirs: one of another world, or of a world that is gone, is refused (absent)
// and never reaches the active world's object in the same slot. Code of a world
// runs with that world active (World::Step, WorldScope); an object's own links
// (its parents) resolve through its own world whichever is active.
inline GameObject* ResolveObject(const SlotId& id) {
    return detail::t_tables.objects->Get(id);
}
inline Component* ResolveComponent(const SlotId& id) {
    return detail::t_tables.components->Get(id);
}

class GameObjectRef {
  public:
    GameObjectRef() = default;
    explicit GameObjectRef(SlotId id) : id_(id) {}
    GameObjectRef(GameObject* obj);

    GameObject* get() const { return id_.gen ? ResolveObject(id_) : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    GameObject* operator->() const { return Checked(); }
    GameObject& operator*() const { return *Checked(); }
    SlotId id() const { return id_; }
    bool operator==(const GameObjectRef& o) const { return id_ == o.id_; }

  private:
    GameObject* Checked() const {
        GameObject* p = get();
        if (!p) throw std::logic_error("use of a destroyed or missing scene object");
        return p;
    }
    SlotId id_;
};

SlotId ComponentSlot(const Component* c);

template <class T> class Ref {
  public:
    Ref() = default;
    Ref(T* c) : id_(c ? ComponentSlot(c) : SlotId{}) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& o) : id_(o.id()) {}
    static Ref FromId(SlotId id) {
        Ref r;
        r.id_ = id;
        return r;
    }

    T* get() const { return id_.gen ? static_cast<T*>(ResolveComponent(id_)) : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    SlotId id() const { return id_; }
    bool operator==(const Ref& o) const { return id_ == o.id_; }

  private:
    T* Checked() const {
        T* p = get();
        if (!p) throw std::logic_error("use of a destroyed or missing component");
        return p;
    }
    SlotId id_;
};

} // namespace engine
