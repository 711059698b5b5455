#pragma once
// PNG bytes to a texture of RGBA8 texels, row 0 at the bottom. The header is read and
// checked against the limits before any texel buffer exists.
#include "engine/picture/PngFile.h"

#include <string>

namespace engine {

struct Texture;

// Decodes `bytes`: 16-bit samples are rounded to 8 bits, palettes and grey are widened
// to RGBA, a transparent colour becomes alpha 0; the file's gamma is not applied. On
// failure `out` is untouched and `why` holds a few words for after the file's name.
bool DecodePng(const std::string& bytes, const PngLimits& limits, Texture& out, std::string& why);

} // namespace engine
