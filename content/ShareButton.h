#pragma once
// SHARE, on the result screen and under TIME UP: it hands the run to whoever hosts the
// game (the page's share sheet, the desktop's terminal). The button changes nothing in
// the game itself, so a run watched later takes the same frames.
#include "engine/core/World.h"
#include "engine/render/UI.h"

#include <functional>
#include <glm/vec2.hpp>

namespace content {

// What SHARE does in a world; the host sets it, and without it the button does nothing.
struct ShareHook {
    std::function<void()> share;
};

engine::UIButton& AddShareButton(engine::World& w, engine::GameObjectRef parent, glm::vec2 pos);

} // namespace content
