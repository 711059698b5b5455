#pragma once
// The program's icon: a few of the game's weighted blocks resting on its board,
// painted afresh at each size so that small icons stay crisp.
#include "engine/picture/Texture.h"

namespace icons {

// A square icon `size` pixels wide (16 or more).
engine::Texture DrawIcon(int size);

// The same blocks for a launcher that crops icons to its own shape (a circle, a squircle,
// a rounded square): the board fills the whole square, and the blocks stay inside the
// safe zone, the middle circle whose radius is this fraction of the size.
inline constexpr float kMaskableSafeRadius = 0.4f;
engine::Texture DrawMaskableIcon(int size);

} // namespace icons
