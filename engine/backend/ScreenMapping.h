#pragma once
// Mapping between the window, its drawable pixels and the game's screen
// coordinates (drawable pixels, origin bottom-left). Kept free of SDL so that
// the arithmetic is tested on its own.
#include "engine/core/ReferenceScreen.h"

#include <glm/vec2.hpp>

namespace engine {

// Window coordinates (points, origin top-left) to screen pixels; on high-DPI
// screens the drawable is larger than the window by the display scale.
glm::vec2 WindowToScreen(glm::vec2 windowPos, glm::ivec2 windowSize, glm::ivec2 drawableSize);

// A touch position normalised to 0..1 over the window (origin top-left) to screen pixels.
glm::vec2 TouchToScreen(glm::vec2 normalised, glm::ivec2 drawableSize);

// Size of a portrait window showing the reference screen as large as the
// usable desktop area allows, never larger than the reference itself.
glm::ivec2 FitPortraitWindow(glm::ivec2 usableDesktop,
                             glm::ivec2 reference = {kReferenceWidth, kReferenceHeight});

} // namespace engine
