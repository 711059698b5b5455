#pragma once
// The Sketch scene's own pictures, drawn on first use (main thread, scene build):
//   "sketch_paper"  the drawing plane's source: plain white, readable, 512 x 512 texels
//                   (a fresh picture each call, so every visit starts on clean paper)
//   "sketch_frame"  the board the paper lies on (720 x 720)
//   "sketch_sticker" a round sticker stuck over the paper's corner (130 x 130)
//   "sketch_pin"    the marker that sits on the surfaces under the cursor (64 x 64)
//   "sketch_star"   the star the pin can be steered onto (90 x 90)
//   "sketch_knob"   the cursor the player drags (120 x 120)
#include "engine/render/Texture.h"

#include <memory>
#include <string>

namespace content {

inline constexpr int kSketchPaperTexels = 512;

std::shared_ptr<engine::Sprite> SketchPaper();
std::shared_ptr<engine::Sprite> SketchSprite(const std::string& name);

} // namespace content
