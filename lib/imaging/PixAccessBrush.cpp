// The brush: discs of radius 3 texels, and segments stamped every 3 texels.
#include "lib/imaging/PixAccess.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

void PixAccess::Draw(glm::vec2 p) {
    const int n = size();
    if (n <= 0 || buffer.size() != std::size_t(n) * std::size_t(n)) return;
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    // Only texels inside the picture, clamped before any conversion to int.
    const float lo = -kBrushRadius - 1, hi = float(n) + kBrushRadius + 1;
    const int x0 = std::max(0, int(std::floor(std::clamp(p.x - kBrushRadius, lo, hi))));
    const int x1 = std::min(n - 1, int(std::ceil(std::clamp(p.x + kBrushRadius, lo, hi))));
    const int y0 = std::max(0, int(std::floor(std::clamp(p.y - kBrushRadius, lo, hi))));
    const int y1 = std::min(n - 1, int(std::ceil(std::clamp(p.y + kBrushRadius, lo, hi))));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (glm::length(glm::vec2(p.x - float(x), p.y - float(y))) < kBrushRadius)
                buffer[std::size_t(x) + std::size_t(n) * std::size_t(y)] = kOutline;
}

bool PixAccess::DrawLine(glm::vec2 oldpos, glm::vec2 newpos) {
    const glm::vec2 d = newpos - oldpos;
    const float m = glm::length(d);
    if (!(m >= kStampStep)) return false; // also refuses a length that is not a number
    if (!std::isfinite(m)) return false;  // an endless line stamps nothing rather than forever
    const glm::vec2 u = d / m;
    for (float a = 0; a < m; a += kStampStep)
        Draw(oldpos + a * u);
    return true;
}
