#pragma once
// The geometry of a block's cells: bounds, the turning point and where the
// cells stand at each quarter turn.
#include <array>
#include <glm/vec2.hpp>
#include <vector>

namespace content {

struct CellBounds {
    glm::vec2 low{0, 0};  // lower-left corner of the lowest, leftmost cell
    glm::vec2 high{0, 0}; // upper-right corner of the highest, rightmost cell
    glm::vec2 middle() const { return (low + high) * 0.5f; }
};

CellBounds BoundsOf(const std::vector<glm::ivec2>& cells);

// Where a block's m_Center stands relative to its root: near the middle of
// its cells, on a whole point or a cell centre, so that the cells stand on
// half units before and after every quarter turn.
glm::vec2 BlockCenterOffset(const std::vector<glm::ivec2>& cells);

// The centres of the cells relative to the root after `quarterTurns` turns
// of 90 degrees anticlockwise about the block's centre.
std::vector<glm::vec2> TurnedCellCentres(const std::vector<glm::ivec2>& cells, int quarterTurns);

} // namespace content
