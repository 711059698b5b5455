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
// none), so that resolving a handle of that world is a short inline lookup.
struct ActiveTables {
    const SlotPool<GameObject>* objects;
    const SlotPool<Component>* components;
    std::uint32_t serial; // of the active world; 0: none
};
extern constinit thread_local ActiveTables t_tables;
// A handle of another world: resolved in that world if it lives on this thread,
// otherwise refused. Never looked up in the active world's tables.
GameObject* ResolveObjectElsewhere(SlotId id);
Component* ResolveComponentElsewhere(SlotId id);
} // namespace detail

inline GameObject* ResolveObject(SlotId id) {
    const detail::ActiveTables& t = detail::t_tables;
    return id.world == t.serial ? t.objects->Get(id) : detail::ResolveObjectElsewhere(id);
}
inline Component* ResolveComponent(SlotId id) {
    const detail::ActiveTables& t = detail::t_tables;
    return id.world == t.serial ? t.components->Get(id) : detail::ResolveComponentElsewhere(id);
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
