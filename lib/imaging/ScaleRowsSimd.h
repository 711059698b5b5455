#pragma once
// The 8-bit rows of bilinear scaling written for AVX-512 and AVX2, for
// processors that have them. Each gives the same bits as the plain band
// routines: the same float steps in the same order, only many channels at a
// time, and each channel turned from its byte by an exact replacement for
// byte / 255.
#include <cstdint>

namespace VaroLib {

struct ScaleRows {
    // `w` 8-bit texels as colours (4 floats each, channel = byte / 255).
    void (*convertRow)(const std::uint32_t* texels, int w, float* out);
    // n texels = top + (bottom - top) x yLerp, each channel clamped to 0..1
    // and rounded to the nearest byte; `stream` writes past the caches.
    void (*finishRow)(const float* top, const float* bottom, float yLerp, int n, std::uint32_t* out,
                      bool stream);
    // A destination row of `w2` texels straight from two 8-bit source rows:
    // texel x blends columns left[x] and left[x] + 1 of each row by its weight
    // (`spread`: four copies of each, one per channel), then the two rows by
    // yLerp. Every left[x] + 1 must be a column of the rows.
    void (*directRow)(const int* left, const float* spread, int w2, const std::uint32_t* top,
                      const std::uint32_t* bottom, float yLerp, std::uint32_t* out, bool stream);
};

// The routines for the widest instruction set this processor runs, this
// build carries and UseScaleRowsUpTo allows; null when there are none (the
// plain routines are used then).
const ScaleRows* FastScaleRows();

enum class ScaleRowSet { Plain, Avx2, Avx512 };
// The widest set this processor runs and this build carries.
ScaleRowSet SupportedScaleRows();
// Uses no set wider than `widest` from now on (tests and benchmarks compare
// the sets on one machine); Avx512 goes back to the widest supported.
void UseScaleRowsUpTo(ScaleRowSet widest);
// The set FastScaleRows gives.
ScaleRowSet ScaleRowsInUse();

} // namespace VaroLib
