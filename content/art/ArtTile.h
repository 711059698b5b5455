#pragma once
// The block tile and the board's colours, shared by the game's pictures and the
// program's icons, so that both show the same blocks.
#include "content/art/ArtBasics.h"

#include <glm/vec2.hpp>

namespace content::art {

inline constexpr engine::Color kBoardDeep = Hex(0x1E2A4A);
inline constexpr engine::Color kBoardHigh = Hex(0x2E3F6B);

// The colour of a block of weight character `weight`.
engine::Color WeightColor(char weight);
// A glossy bevelled tile filling lo..hi: dark rim, gradient body, soft top highlight.
void Tile(engine::Texture& t, glm::vec2 lo, glm::vec2 hi, float radius, engine::Color base);

} // namespace content::art
