#pragma once
// Generational handles: an index into a slot table, the slot's generation and the
// world that made it. A handle whose target was destroyed tests absent and never
// reaches a newer object that reuses the slot, in this world or a later one.
#include <cstdint>

namespace engine {

struct SlotId {
    std::uint32_t index = 0;
    std::uint32_t gen = 0;   // 0 is never a live generation
    std::uint32_t world = 0; // serial of the world whose table made the handle
    constexpr bool operator==(const SlotId&) const = default;
};

} // namespace engine
