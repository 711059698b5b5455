// The band routines: the hot loops of point and bilinear scaling. Every value
// is formed in single-precision float exactly as the formulas state, so a
// band gives the same bits on any thread count and for either texel form.
#include "lib/imaging/VaroTextureScale.h"
#include "lib/imaging/VectorClones.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace VaroLib {
namespace {

using Job = VaroTextureScale::ScaleJob;
using Rgba = float __attribute__((vector_size(16))); // one colour, r g b a

// c1 + (c2 - c1) x value per channel, nothing clamped.
inline Rgba ColorLerpUnclamped(Rgba c1, Rgba c2, float value) { return c1 + (c2 - c1) * value; }

inline Rgba Load(const engine::Color& c) {
    Rgba v;
    std::memcpy(&v, &c, sizeof v);
    return v;
}

inline void Store(engine::Color& c, Rgba v) { c = {v[0], v[1], v[2], v[3]}; }

// Each channel clamped to 0..1 and rounded to the nearest byte, as engine::ChannelByte.
inline std::uint32_t Pack(Rgba v) {
    std::uint32_t t = 0;
    for (int i = 0; i < 4; ++i) t |= std::uint32_t(engine::ChannelByte(v[i])) << (8 * i);
    return t;
}

// ---- point --------------------------------------------------------------

template <class Texel>
inline void PointRows(const Job& job, const Texel* src, Texel* dst, int start, int end) {
    const int last = job.w * job.h - 1; // a float index rounded up past the end reads the last texel
    const float* columnX = job.columnX.data();
    for (int y = start; y < end; ++y) {
        const int thisY = job.w * int(job.ratioY * float(y));
        const float rowStart = float(thisY);
        Texel* out = dst + std::size_t(y) * job.w2;
        for (int x = 0; x < job.w2; ++x) out[x] = src[std::min(int(columnX[x] + rowStart), last)];
    }
}

VAROLIB_VECTOR_CLONES
void PointRows8(const Job& job, int start, int end) { PointRows(job, job.texels, job.newTexels, start, end); }

VAROLIB_VECTOR_CLONES
void PointRowsFloat(const Job& job, int start, int end) { PointRows(job, job.texColors, job.newColors, start, end); }

// ---- bilinear -----------------------------------------------------------

// One band's rows of horizontally blended source colours, kept for as long as
// the next destination row needs them: an upscale reuses each pair for several
// rows, and the lower row of one pair is the upper row of the next.
struct BlendedRows {
    std::vector<Rgba> rows[2];
    int source[2] = {-1, -1};
    std::vector<Rgba> converted; // one 8-bit source row as colours
};

inline void BlendRow(const Job& job, const Rgba* src, Rgba* out) {
    const int* left = job.left.data();
    const int* right = job.right.data();
    const float* xLerp = job.xLerp.data();
    for (int x = 0; x < job.w2; ++x) out[x] = ColorLerpUnclamped(src[left[x]], src[right[x]], xLerp[x]);
}

inline void ConvertRow(const std::uint32_t* texels, int w, Rgba* out) {
    using Bytes = std::int32_t __attribute__((vector_size(16)));
    const Rgba k255 = {255.0f, 255.0f, 255.0f, 255.0f};
    for (int x = 0; x < w; ++x) {
        const std::uint32_t t = texels[x];
        const Bytes b = {std::int32_t(t & 0xFF), std::int32_t((t >> 8) & 0xFF), std::int32_t((t >> 16) & 0xFF), std::int32_t(t >> 24)};
        out[x] = __builtin_convertvector(b, Rgba) / k255; // divided, not multiplied by 1/255: the same bits as byte / 255
    }
}

inline const Rgba* SourceRow(const Job& job, BlendedRows& cache, int y) {
    if (job.texColors) return reinterpret_cast<const Rgba*>(job.texColors + std::size_t(y) * job.w);
    ConvertRow(job.texels + std::size_t(y) * job.w, job.w, cache.converted.data());
    return cache.converted.data();
}

// The blended row of source row y, computed unless one of the two slots has it;
// the slot holding `keep` is left alone.
inline const Rgba* Blended(const Job& job, BlendedRows& cache, int y, int keep) {
    for (int i = 0; i < 2; ++i)
        if (cache.source[i] == y) return cache.rows[i].data();
    const int slot = cache.source[0] == keep ? 1 : 0;
    BlendRow(job, SourceRow(job, cache, y), cache.rows[slot].data());
    cache.source[slot] = y;
    return cache.rows[slot].data();
}

template <class Texel>
inline void BilinearRows(const Job& job, Texel* dst, int start, int end) {
    BlendedRows cache;
    for (auto& row : cache.rows) row.resize(std::size_t(job.w2));
    if (!job.texColors) cache.converted.resize(std::size_t(job.w));
    for (int y = start; y < end; ++y) {
        const float sy = job.ratioY * float(y);
        const int yFloor = int(std::floor(sy));
        const float yLerp = sy - float(yFloor);
        const int below = std::min(yFloor + 1, job.h - 1); // the last row is its own lower neighbour
        const Rgba* top = Blended(job, cache, yFloor, below);
        const Rgba* bottom = Blended(job, cache, below, yFloor);
        Texel* out = dst + std::size_t(y) * job.w2;
        for (int x = 0; x < job.w2; ++x) {
            const Rgba c = ColorLerpUnclamped(top[x], bottom[x], yLerp);
            if constexpr (std::is_same_v<Texel, engine::Color>)
                Store(out[x], c);
            else
                out[x] = Pack(c);
        }
    }
}

VAROLIB_VECTOR_CLONES
void BilinearRows8(const Job& job, int start, int end) { BilinearRows(job, job.newTexels, start, end); }

VAROLIB_VECTOR_CLONES
void BilinearRowsFloat(const Job& job, int start, int end) { BilinearRows(job, job.newColors, start, end); }

void CheckJob(const Job& job, VaroTextureScale::ThreadData band) {
    const bool eightBit = job.texels && job.newTexels && !job.texColors && !job.newColors;
    const bool floats = job.texColors && job.newColors && !job.texels && !job.newTexels;
    if (!eightBit && !floats) throw std::invalid_argument("VaroTextureScale: a job reads and writes either 8-bit texels or float colours");
    if (band.start < 0 || band.end > job.h2 || band.start > band.end) throw std::out_of_range("VaroTextureScale: band outside the destination");
}

} // namespace

void VaroTextureScale::PointScale(const ScaleJob& job, ThreadData band) {
    CheckJob(job, band);
    if (job.texels)
        PointRows8(job, band.start, band.end);
    else
        PointRowsFloat(job, band.start, band.end);
}

void VaroTextureScale::BilinearScale(const ScaleJob& job, ThreadData band) {
    CheckJob(job, band);
    if (job.texels)
        BilinearRows8(job, band.start, band.end);
    else
        BilinearRowsFloat(job, band.start, band.end);
}

} // namespace VaroLib
