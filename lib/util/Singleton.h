#pragma once
// One shared instance of a plain class that no scene owns, one per world. T
// derives from Singleton<T>; the first Instance() read makes it, and it lives
// until it is disposed, a derived class empties `instance()`, or its world ends.
#include "engine/core/World.h"

#include <memory>

namespace VaroLib::Pattern {

template <class T> class Singleton : public std::enable_shared_from_this<Singleton<T>> {
  public:
    Singleton() = default;
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;
    virtual ~Singleton() = default;

    // T may keep its constructor private by befriending Singleton<T>.
    static std::shared_ptr<T> Instance() {
        if (!instance()) instance() = std::shared_ptr<T>(new T());
        return instance();
    }
    static bool isInstance() { return instance() != nullptr; }

    void Initialize() { OnInitialize(); }
    // A property of the class, not of this object.
    virtual bool initialized() const { return instance() != nullptr; }
    void Dispose() {
        OnDispose();
        instance().reset();
    }

  protected:
    virtual void OnInitialize() {}
    virtual void OnDispose() {}

    // Registers this object when none is registered. Only an object owned by a
    // std::shared_ptr can be registered; any other is refused.
    bool CheckInstance() {
        if (instance()) return instance().get() == static_cast<T*>(this);
        std::shared_ptr<Singleton<T>> self = this->weak_from_this().lock();
        if (!self) return false;
        instance() = std::shared_ptr<T>(self, static_cast<T*>(this));
        return true;
    }

    // The registration of the world active on this thread.
    static std::shared_ptr<T>& instance() { return engine::World::current().Local<Registration>().object; }

  private:
    struct Registration {
        std::shared_ptr<T> object;
    };
};

} // namespace VaroLib::Pattern
