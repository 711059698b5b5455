#pragma once
// The stretches SDL's software renderer scales pictures with, computed for a part of
// the destination only: drawing part of a frame again must give the very pixels the
// whole stretch gave. Bilinear: SDL_SoftStretchLinear with SSE2 (fixed point, 7
// fractional bits); nearest: SDL's scaling blits (16.16 steps from half a step).
#include "engine/backend/render/FrameDamage.h"

#include <cstddef>
#include <cstdint>

namespace engine::sdl {

// A picture's texels: texel (x, y), rows top-down, at origin[y * rowStep + x].
struct StretchSource {
    const std::uint32_t* origin = nullptr;
    std::ptrdiff_t rowStep = 0;
    int width = 0, height = 0; // at least 2 each
};

// Pixels `part` of `source` stretched to dstWidth x dstHeight, written to
// out[(y - part.y) * outPitch + (x - part.x)]. Each byte of a texel is filtered alike.
void StretchLinearPart(const StretchSource& source, int dstWidth, int dstHeight, PixelRect part,
                       std::uint32_t* out, std::ptrdiff_t outPitch);

// Pixels `part` of `source` stretched to dstWidth x dstHeight by nearest texel, each
// written `repeat` x `repeat` times (out[(y - part.y) * repeat * outPitch + ...]): a
// part doubled and drawn at half size is sampled by SDL's scaling blit texel for pixel.
void StretchNearestPart(const StretchSource& source, int dstWidth, int dstHeight, PixelRect part, int repeat,
                        std::uint32_t* out, std::ptrdiff_t outPitch);

// Whether StretchLinearPart gives SDL's own pixels for random texels of this size, on
// the whole destination and on parts of it (SDL builds without SSE2 round otherwise).
bool StretchMatchesSdl(int srcWidth, int srcHeight, int dstWidth, int dstHeight, unsigned seed);
// The same for StretchNearestPart against SDL_SoftStretch.
bool NearestMatchesSdl(int srcWidth, int srcHeight, int dstWidth, int dstHeight, unsigned seed);

} // namespace engine::sdl
