#pragma once
// The program's icon: a few of the game's weighted blocks resting on its board,
// painted afresh at each size so that small icons stay crisp.
#include "engine/picture/Texture.h"

namespace icons {

// A square icon `size` pixels wide (16 or more).
engine::Texture DrawIcon(int size);

} // namespace icons
