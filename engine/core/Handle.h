#pragma once
// Generational handles: an index into a slot table plus the slot's generation.
// A handle whose target was destroyed tests absent and never reaches a newer
// object that reuses the slot.
#include <cstdint>

namespace engine {

struct SlotId {
    std::uint32_t index = 0;
    std::uint32_t gen = 0; // 0 is never a live generation
    constexpr bool operator==(const SlotId&) const = default;
};

} // namespace engine
