#pragma once
// The rows of point scaling written for AVX-512 and AVX2. A texel's source
// index is formed exactly as the plain routine forms it (the column's float
// plus the row's start, added in float, truncated, kept at most `last`), many
// texels at a time, and the texels are gathered by the processor's gathers.
#include <cstddef>
#include <cstdint>

namespace VaroLib {

// What a point row reads: source texel min(int(columnX[x] + rowStart), last)
// for destination texel x in [0, w2). `nextRowStart` is the start of the row
// made after this one, whose texels are asked for from memory while this one
// is made (below 0: none).
struct PointRow {
    const float* columnX = nullptr;
    float rowStart = 0;
    float nextRowStart = -1;
    int last = 0;
    int w2 = 0;
};

struct PointScaleRows {
    // A row of 8-bit texels; `stream` writes past the caches.
    void (*texelRow)(const PointRow& row, const std::uint32_t* src, std::uint32_t* out, bool stream);
    // The same for colours of four floats each (`src` and `out` hold 4 floats a texel).
    void (*colorRow)(const PointRow& row, const float* src, float* out, bool stream);
    // Copies `bytes` from `from` to `to`; `stream` writes past the caches.
    void (*copy)(const void* from, void* to, std::size_t bytes, bool stream);
};

// The routines of the row set ScaleRowsInUse names; null for the plain set.
const PointScaleRows* FastPointScaleRows();

} // namespace VaroLib
