#pragma once
// A table of slots addressed by generational ids. It does not own its entries.
#include "engine/core/Handle.h"

#include <vector>

namespace engine {

template <class T> class SlotPool {
  public:
    // Each world passes its own serial, so a handle kept from an earlier world
    // never matches a slot of this one, however often either reused its slots.
    explicit SlotPool(std::uint32_t world = 0) : world_(world) {}
    SlotId Insert(T* p) {
        std::uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = std::uint32_t(slots_.size());
            slots_.push_back({nullptr, 1});
        }
        slots_[index].ptr = p;
        return SlotId{index, slots_[index].gen, world_};
    }
    T* Get(SlotId id) const {
        if (id.index >= slots_.size() || id.world != world_) return nullptr;
        const Slot& s = slots_[id.index];
        return s.gen == id.gen ? s.ptr : nullptr;
    }
    void Erase(SlotId id) {
        if (!Get(id)) return;
        Slot& s = slots_[id.index];
        s.ptr = nullptr;
        if (++s.gen == 0) s.gen = 1;
        free_.push_back(id.index);
    }
    std::size_t LiveCount() const { return slots_.size() - free_.size(); }

  private:
    struct Slot {
        T* ptr = nullptr;
        std::uint32_t gen = 1;
    };
    std::uint32_t world_;
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
};

} // namespace engine
