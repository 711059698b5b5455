#pragma once
// The stage scene's board and spawn area, in world units. The content check
// needs them too: a block must wait in the spawn area clear of the board.
namespace content::layout {

inline constexpr int kBoardColumns = 10;
inline constexpr int kBoardRows = 10; // the board's cells span y 0 to 10
// Spawn roots: whole units x 0..9, y 12..16 (the area stops short of the next
// unit, so aligning never reaches it). From y 12 no block reaches the board at
// any quarter turn: a five-cell bar held by its middle reaches 1.5 down.
inline constexpr float kBornX = 0.0f, kBornY = 12.0f, kBornWidth = 9.9f, kBornHeight = 4.9f;

} // namespace content::layout
