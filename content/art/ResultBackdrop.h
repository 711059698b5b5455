#pragma once
// The result scene's backdrop: a ring of big block cells that follows a
// drifting centre, drawn by its own camera at a sixth of the screen's
// resolution and stretched over the whole screen behind the scores, so the
// cells show as chunky pixels. Each pass of the drift changes the cells' weights.
#include "engine/render/Camera.h"

namespace engine {
class World;
}

namespace content {

// Object layer of the backdrop's sprites: only the backdrop camera draws it.
inline constexpr int kBackdropLayer = 9;
inline constexpr int kBackdropDivScale = 6;

// Builds the backdrop; `mainCamera` stops drawing the backdrop's layer.
void BuildResultBackdrop(engine::World& w, engine::Camera& mainCamera);

} // namespace content
