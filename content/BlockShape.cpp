/*
 * Works out where a block's cells stand as it turns: the bounds give a middle, the middle is moved
 * to a usable turning point, and each cell centre is rotated about that.
 */
#include "content/BlockShape.h"

#include <cmath>
#include <glm/common.hpp>

namespace content {
namespace {
bool IsWhole(float v) {
    return v == std::floor(v);
}
} // namespace

CellBounds BoundsOf(const std::vector<glm::ivec2>& cells) {
    CellBounds b;
    if (cells.empty()) return b;
    // Starting from a real cell, not the origin, keeps (0,0) out of the box of a block that lies
    // elsewhere.
    b.low = b.high = glm::vec2(cells.front());
    for (glm::ivec2 c : cells) {
        b.low = glm::min(b.low, glm::vec2(c));
        b.high = glm::max(b.high, glm::vec2(c) + glm::vec2(1, 1));
    }
    return b;
}

glm::vec2 BlockCenterOffset(const std::vector<glm::ivec2>& cells) {
    glm::vec2 middle = BoundsOf(cells).middle();
    // Both coordinates whole or both on halves; otherwise move the whole one
    // half a unit down, onto the grid of cell centres.
    const bool wholeX = IsWhole(middle.x), wholeY = IsWhole(middle.y);
    // Cells (0,0) and (1,0) have middle (1, 0.5), which becomes (0.5, 0.5).
    if (wholeX && !wholeY) middle.x -= 0.5f;
    if (wholeY && !wholeX) middle.y -= 0.5f;
    return middle;
}

std::vector<glm::vec2> TurnedCellCentres(const std::vector<glm::ivec2>& cells, int quarterTurns) {
    const glm::vec2 center = BlockCenterOffset(cells);
    std::vector<glm::vec2> out;
    out.reserve(cells.size());
    for (glm::ivec2 c : cells) {
        glm::vec2 d = glm::vec2(c) + glm::vec2(0.5f, 0.5f) - center;
        // Negative turns wrap too: -1 gives 3.
        for (int k = 0; k < (quarterTurns % 4 + 4) % 4; ++k)
            d = {-d.y, d.x};
        out.push_back(center + d);
    }
    return out;
}

} // namespace content
