#pragma once
// One shared, globally reachable instance of a scene component class.
// T derives from SingletonBehaviour<T>; every T has its own registration.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "lib/util/TypeName.h"

#include <string>

namespace VaroLib::Pattern {

template <class T> class SingletonBehaviour : public engine::Component {
  public:
    // The registered instance; searches the scene when none is registered and
    // warns "<T> is nothing" when the search finds none. The pointer is valid
    // for the current call only: keep an engine::Ref<T> to hold it.
    static T* Instance() {
        if (!Resolved() && engine::World::exists()) instance = engine::World::current().FindObjectOfType<T>();
        T* found = Resolved();
        if (!found) engine::Log::Warning(VaroLib::TypeNameOf<T>() + " is nothing");
        return found;
    }
    // Whether an instance is registered; never searches, never logs.
    static bool isInstance() { return Resolved() != nullptr; }

    void Awake() override { CheckInstance(); }
    // Any T going away empties the registration, also a duplicate.
    void OnDestroy() override { instance = {}; }

  protected:
    // Registers this component, or destroys its object as a duplicate.
    bool CheckInstance() {
        if (!Resolved()) {
            instance = static_cast<T*>(this);
            return true;
        }
        if (Instance() == static_cast<T*>(this)) return true;
        engine::Destroy(gameObjectRef());
        return false;
    }

    inline static engine::Ref<T> instance;

  private:
    // The registered component, checked for its type: a registration left over
    // from a world that no longer exists must not reach an unrelated component.
    static T* Resolved() {
        if (!instance.id().gen) return nullptr;
        engine::Component* c = engine::ResolveComponent(instance.id());
        return dynamic_cast<T*>(c);
    }
};

} // namespace VaroLib::Pattern
