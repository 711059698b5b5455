#pragma once
// The stage scene's board and spawn area, in world units. The content check
// needs them too: a block must wait in the spawn area clear of the board.
namespace content::layout {

inline constexpr int kBoardColumns = 10;
inline constexpr int kBoardRows = 10; // the board's cells span y 0 to 10
// Spawn roots: x 0.5..7, y 11.5..14.5, so a block four cells wide or tall at
// its small spawn size stays on the screen.
inline constexpr float kBornX = 0.5f, kBornY = 11.5f, kBornWidth = 6.5f, kBornHeight = 3.0f;

} // namespace content::layout
