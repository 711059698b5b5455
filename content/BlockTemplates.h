#pragma once
// Block templates built from block data.
#include "content/StageData.h"
#include "engine/core/World.h"

#include <glm/vec2.hpp>
#include <vector>

namespace content {

// Where a block's m_Center stands relative to its root: near the middle of
// its cells, on a whole point or a cell centre, so that the cells stand on
// half units before and after every quarter turn.
glm::vec2 BlockCenterOffset(const std::vector<glm::ivec2>& cells);

// A template whose root carries a blockbase set up for `block`.
engine::Template BlockTemplate(const BlockData& block);

} // namespace content
