/*
 * Scales window points and touches to drawable pixels, flipping y to a bottom-left origin, and
 * sizes the starting window by one common factor.
 */
#include "engine/backend/ScreenMapping.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>

namespace engine {

glm::vec2 WindowToScreen(glm::vec2 windowPos, glm::ivec2 windowSize, glm::ivec2 drawableSize) {
    // A zero-sized window gets scale 1 instead of a division by zero.
    const float sx = windowSize.x > 0 ? float(drawableSize.x) / float(windowSize.x) : 1.0f;
    const float sy = windowSize.y > 0 ? float(drawableSize.y) / float(windowSize.y) : 1.0f;
    return {windowPos.x * sx, float(drawableSize.y) - windowPos.y * sy};
}

glm::vec2 TouchToScreen(glm::vec2 normalised, glm::ivec2 drawableSize) {
    // Unlike window positions, touches past the edge are held to the border.
    const glm::vec2 n = glm::clamp(normalised, glm::vec2(0), glm::vec2(1));
    return {n.x * float(drawableSize.x), (1.0f - n.y) * float(drawableSize.y)};
}

glm::ivec2 FitPortraitWindow(glm::ivec2 usable, glm::ivec2 reference) {
    if (usable.x <= 0 || usable.y <= 0) return reference;
    // Leave room for the title bar and borders.
    const float room =
        std::min(float(usable.x) / float(reference.x), float(usable.y) * 0.94f / float(reference.y));
    // A 1000x1000 desktop with a 500x1880 reference gives min(2, 0.5), so 250x940.
    const float scale = std::clamp(room, 0.1f, 1.0f);
    return {std::max(1, int(std::lround(reference.x * scale))),
            std::max(1, int(std::lround(reference.y * scale)))};
}

} // namespace engine
