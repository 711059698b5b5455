#pragma once
// RGBA8 rows to PNG bytes: 8-bit RGBA, not interlaced, the encoder's default
// compression and filters (so the same texels always give the same file).
#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

// Encodes `height` rows of `width` RGBA texels into `out`. `top` is the row shown at
// the top of the picture; each next row lies `stride` bytes further on (negative for
// a texture, whose row 0 is at the bottom). On failure `why` holds a few words.
bool EncodePngRows(const std::uint8_t* top, std::ptrdiff_t stride, int width, int height, std::string& out,
                   std::string& why);

} // namespace engine
