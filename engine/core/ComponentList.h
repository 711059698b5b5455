#pragma once
// Components of one kind that a subsystem keeps, in the order they joined.
// It holds ids, not pointers: a removed component drops out when listed.
#include "engine/core/Refs.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace engine {

template <class T> class ComponentList {
  public:
    void Add(T& c) { ids_.push_back(ComponentSlot(&c)); }
    // The live ones, in order.
    std::vector<T*> Live() const {
        std::vector<T*> out;
        for (SlotId id : ids_)
            if (T* c = At(id)) out.push_back(c);
        return out;
    }
    void DropRemoved() {
        std::erase_if(ids_, [](SlotId id) { return !ResolveComponent(id); });
    }
    bool empty() const { return ids_.empty(); }
    std::size_t size() const { return ids_.size(); }
    T* operator[](std::size_t i) const { return At(ids_[i]); }

  private:
    static T* At(SlotId id) { return static_cast<T*>(ResolveComponent(id)); }
    std::vector<SlotId> ids_;
};

} // namespace engine
