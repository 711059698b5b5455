#pragma once
// One shared instance of a scene component class per world, reachable from
// anywhere in that world. T derives from SingletonBehaviour<T>; every T has its
// own registration in each world.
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
        if (!engine::World::exists()) return nullptr;
        if (!Resolved()) instance() = engine::World::current().FindObjectOfType<T>();
        T* found = Resolved();
        if (!found) engine::Log::Warning(VaroLib::TypeNameOf<T>() + " is nothing");
        return found;
    }
    // Whether an instance is registered; never searches, never logs.
    static bool isInstance() { return engine::World::exists() && Resolved() != nullptr; }

    void Awake() override { CheckInstance(); }
    // Any T going away empties the registration, also a duplicate.
    void OnDestroy() override { world().template Local<Registration>().component = {}; }

  protected:
    // Registers this component, or destroys its object as a duplicate.
    bool CheckInstance() {
        if (!Resolved()) {
            instance() = static_cast<T*>(this);
            return true;
        }
        if (Instance() == static_cast<T*>(this)) return true;
        engine::Destroy(gameObjectRef());
        return false;
    }

    // The registration of the world active on this thread.
    static engine::Ref<T>& instance() { return engine::World::current().Local<Registration>().component; }

  private:
    struct Registration {
        engine::Ref<T> component;
    };
    static T* Resolved() { return instance().get(); }
};

} // namespace VaroLib::Pattern
