#pragma once
// The Sketch scene's own pictures. ArtSprite gives them by name like the
// game's other pictures, drawn on first use:
//   "sketch_frame"  the board the paper lies on (720 x 720)
//   "sketch_sticker" a round sticker stuck over the paper's corner (130 x 130)
//   "sketch_pin"    the marker that sits on the surfaces under the cursor (64 x 64)
//   "sketch_star"   the star the pin can be steered onto (90 x 90)
//   "sketch_knob"   the cursor the player drags (120 x 120)
// The paper is SketchPaper's: plain white, readable, 512 x 512 texels, a fresh
// picture each call, so that every visit starts on clean paper.
#include "engine/picture/Texture.h"

#include <memory>
#include <optional>
#include <string>

namespace content {

inline constexpr int kSketchPaperTexels = 512;

std::shared_ptr<engine::Sprite> SketchPaper();

// The picture of one of the names above; none for other names.
std::optional<engine::Texture> DrawSketchPicture(const std::string& name);

} // namespace content
