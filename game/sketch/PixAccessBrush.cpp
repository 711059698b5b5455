// The brush: discs of radius 3 texels, and segments stamped every 3 texels.
#include "game/sketch/PixAccess.h"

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
    if (x0 > x1 || y0 > y1) return;
    MarkChanged(x0, y0, x1, y1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (glm::length(glm::vec2(p.x - float(x), p.y - float(y))) < kBrushRadius)
                buffer[std::size_t(x) + std::size_t(n) * std::size_t(y)] = kOutline;
}

void PixAccess::MarkChanged(int x0, int y0, int x1, int y1) {
    if (!changed_.empty()) {
        x0 = std::min(x0, changed_.x);
        y0 = std::min(y0, changed_.y);
        x1 = std::max(x1, changed_.x + changed_.width - 1);
        y1 = std::max(y1, changed_.y + changed_.height - 1);
    }
    changed_ = engine::TexelRect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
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
