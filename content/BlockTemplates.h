#pragma once
// Block templates built from block data.
#include "content/BlockShape.h"
#include "content/StageData.h"
#include "engine/core/Template.h"

#include <glm/vec2.hpp>
#include <vector>

namespace content {

// A template whose root carries a blockbase set up for `block`.
engine::Template BlockTemplate(const BlockData& block);

} // namespace content
