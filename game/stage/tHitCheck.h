#pragma once
// A block's cell nodes and the cells that collided in the latest placement test.
#include "engine/core/Refs.h"

#include <cstdint>
#include <vector>

struct tHitCheck {
    std::vector<engine::GameObjectRef> m_Positions; // cell nodes, in collection order
    std::vector<std::int32_t> m_HitNumbers;         // positions in m_Positions that collided
};
