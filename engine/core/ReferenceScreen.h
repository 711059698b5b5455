#pragma once
// The portrait screen the game is laid out for; other screens fit it with bars.
namespace engine {
inline constexpr int kReferenceWidth = 750;
inline constexpr int kReferenceHeight = 1334;
} // namespace engine
