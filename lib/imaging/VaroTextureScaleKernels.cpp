// The band routines: the hot loops of point and bilinear scaling. Every value
// is formed in single-precision float exactly as the formulas state, so a
// band gives the same bits on any thread count and for either texel form.
#include "lib/imaging/PointRowsSimd.h"
#include "lib/imaging/ScaleRowsSimd.h"
#include "lib/imaging/VaroTextureScale.h"
#include "lib/imaging/VectorClones.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Inlined into each clone, so that the loops are built for its instruction set.
#define VAROLIB_INLINE inline __attribute__((always_inline))

// Two-colour vectors live only inside these inlined loops, never across calls.
#pragma GCC diagnostic ignored "-Wpsabi"
// They go to the helpers by reference all the same: passed by value, g++ notes the GCC 4.6
// change to passing 32-byte aligned arguments in the plain x86-64 clone, a note that the
// pragma above does not reach.

namespace VaroLib {
namespace {

using Job = VaroTextureScale::ScaleJob;
using Rgba = float __attribute__((vector_size(16)));  // one colour, r g b a
using Rgba2 = float __attribute__((vector_size(32))); // two colours side by side

// c1 + (c2 - c1) x value per channel, nothing clamped.
template <class V, class T> VAROLIB_INLINE V ColorLerpUnclamped(const V& c1, const V& c2, const T& value) {
    return c1 + (c2 - c1) * value;
}

template <class V> VAROLIB_INLINE V LoadAt(const void* p) {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class V> VAROLIB_INLINE void StoreAt(void* p, const V& v) {
    std::memcpy(p, &v, sizeof v);
}

// ---- stores -------------------------------------------------------------
// A destination larger than the caches is written past them (non-temporal
// stores): nobody reads it back soon, and the cache lines are not first read
// in just to be overwritten.

VAROLIB_INLINE bool Streams(const Job& job, std::size_t texelBytes) {
    return std::uint64_t(job.w2) * std::uint64_t(job.h2) * texelBytes >= job.streamFromBytes;
}

VAROLIB_INLINE void Put(std::uint32_t* p, std::uint32_t v, bool stream) {
#if defined(__SSE2__)
    if (stream) return _mm_stream_si32(reinterpret_cast<int*>(p), int(v));
#endif
    (void)stream;
    *p = v;
}

VAROLIB_INLINE void Put(engine::Color* p, Rgba v, bool stream) {
#if defined(__SSE2__)
    if (stream && reinterpret_cast<std::uintptr_t>(p) % 16 == 0)
        return _mm_stream_ps(reinterpret_cast<float*>(p), __m128(v));
#endif
    (void)stream;
    StoreAt(p, v);
}

VAROLIB_INLINE void Put(engine::Color* p, const engine::Color& c, bool stream) {
    Put(p, LoadAt<Rgba>(&c), stream);
}

VAROLIB_INLINE void EndStores(bool stream) {
#if defined(__SSE2__)
    if (stream) _mm_sfence(); // the band's texels are in memory before it counts as done
#endif
    (void)stream;
}

// Each channel clamped to 0..1 and rounded to the nearest byte, as engine::ChannelByte.
VAROLIB_INLINE std::uint32_t Pack(Rgba v) {
    std::uint32_t t = 0;
    for (int i = 0; i < 4; ++i)
        t |= std::uint32_t(engine::ChannelByte(v[i])) << (8 * i);
    return t;
}

VAROLIB_INLINE void Put(std::uint32_t* p, Rgba v, bool stream) {
    Put(p, Pack(v), stream);
}

#if defined(__SSE2__)
// ChannelByte's steps (clamp, x 255, + 0.5, truncate) on the four channels of a colour.
VAROLIB_INLINE __m128i Bytes(Rgba c) {
    const __m128 v = _mm_min_ps(_mm_max_ps(__m128(c), _mm_setzero_ps()), _mm_set1_ps(1.0f));
    return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(v, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f)));
}
#endif

// Two colours side by side to two texels.
VAROLIB_INLINE void Put2(engine::Color* p, const Rgba2& c, bool stream) {
    if (!stream) return StoreAt(p, c);
    Put(p, Rgba{c[0], c[1], c[2], c[3]}, true);
    Put(p + 1, Rgba{c[4], c[5], c[6], c[7]}, true);
}

VAROLIB_INLINE void Put2(std::uint32_t* p, const Rgba2& c, bool stream) {
#if defined(__SSE2__)
    const __m128i packed = _mm_packus_epi16(
        _mm_packs_epi32(Bytes(Rgba{c[0], c[1], c[2], c[3]}), Bytes(Rgba{c[4], c[5], c[6], c[7]})),
        _mm_setzero_si128());
    if (!stream) return _mm_storel_epi64(reinterpret_cast<__m128i*>(p), packed);
    Put(p, std::uint32_t(_mm_cvtsi128_si32(packed)), true);
    Put(p + 1, std::uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(packed, 4))), true);
#else
    Put(p, Rgba{c[0], c[1], c[2], c[3]}, stream);
    Put(p + 1, Rgba{c[4], c[5], c[6], c[7]}, stream);
#endif
}

// ---- point --------------------------------------------------------------

// The source index at which destination row y starts (thisY), a whole number
// held as the float the column offsets are added to.
VAROLIB_INLINE float PointRowStart(const Job& job, int y) {
    return float(job.w * int(job.ratioY * float(y)));
}

// The rows through the wider instruction sets: the same indices, gathered
// many at a time. An upscale makes each source row's destination row once and
// copies it for the rows that repeat it.
template <class Texel>
void FastPointRows(const PointScaleRows& fast, const Job& job, const Texel* src, Texel* dst, int start,
                   int end, bool stream) {
    auto rowStart = [&](int y) { return PointRowStart(job, y); };
    PointRow row;
    row.columnX = job.columnX.data();
    row.last = job.w * job.h - 1;
    row.w2 = job.w2;
    auto make = [&](Texel* out, bool streamed) {
        if constexpr (std::is_same_v<Texel, std::uint32_t>)
            fast.texelRow(row, src, out, streamed);
        else
            fast.colorRow(row, reinterpret_cast<const float*>(src), reinterpret_cast<float*>(out), streamed);
    };
    const std::size_t w2 = std::size_t(job.w2);
    if (job.ratioY >= 1) {
        for (int y = start; y < end; ++y) {
            row.rowStart = rowStart(y);
            row.nextRowStart = y + 1 < end ? rowStart(y + 1) : -1;
            make(dst + std::size_t(y) * w2, stream);
        }
        return;
    }
    std::vector<Texel> made(w2);
    row.rowStart = -1;
    for (int y = start; y < end; ++y) {
        if (const float r = rowStart(y); r != row.rowStart) {
            row.rowStart = r;
            make(made.data(), false);
        }
        fast.copy(made.data(), dst + std::size_t(y) * w2, w2 * sizeof(Texel), stream);
    }
}

template <class Texel>
VAROLIB_INLINE void PointRows(const Job& job, const Texel* src, Texel* dst, int start, int end) {
    const bool stream = Streams(job, sizeof(Texel));
    const int last = job.w * job.h - 1; // a float index rounded up past the end reads the last texel
    const float* columnX = job.columnX.data();
    auto rowStart = [&](int y) { return PointRowStart(job, y); };
    if (const PointScaleRows* fast = FastPointScaleRows())
        return FastPointRows(*fast, job, src, dst, start, end, stream);
    int y = start;
    if (job.ratioY < 1) { // upscaling: rows that start at the same source row are the same row
        std::vector<Texel> row(std::size_t(job.w2));
        float made = -1;
        for (; y < end; ++y) {
            const float r = rowStart(y);
            if (r != made)
                for (int x = 0; x < job.w2; ++x)
                    row[x] = src[std::min(int(columnX[x] + r), last)];
            made = r;
            Texel* out = dst + std::size_t(y) * job.w2;
            if (stream)
                for (int x = 0; x < job.w2; ++x)
                    Put(out + x, row[x], true);
            else
                std::memcpy(out, row.data(), row.size() * sizeof(Texel));
        }
    }
    for (; y + 2 <= end; y += 2) { // two rows side by side keep more memory reads in flight
        const float r0 = rowStart(y), r1 = rowStart(y + 1);
        Texel* out0 = dst + std::size_t(y) * job.w2;
        Texel* out1 = out0 + job.w2;
        for (int x = 0; x < job.w2; ++x) {
            Put(out0 + x, src[std::min(int(columnX[x] + r0), last)], stream);
            Put(out1 + x, src[std::min(int(columnX[x] + r1), last)], stream);
        }
    }
    for (; y < end; ++y) {
        const float r = rowStart(y);
        Texel* out = dst + std::size_t(y) * job.w2;
        for (int x = 0; x < job.w2; ++x)
            Put(out + x, src[std::min(int(columnX[x] + r), last)], stream);
    }
    EndStores(stream);
}

VAROLIB_VECTOR_CLONES
void PointRows8(const Job& job, int start, int end) {
    PointRows(job, job.texels, job.newTexels, start, end);
}

VAROLIB_VECTOR_CLONES
void PointRowsFloat(const Job& job, int start, int end) {
    PointRows(job, job.texColors, job.newColors, start, end);
}

// ---- bilinear -----------------------------------------------------------

// One band's rows of horizontally blended source colours, kept for as long as
// the next destination row needs them: an upscale reuses each pair for several
// rows, and the lower row of one pair is the upper row of the next.
struct BlendedRows {
    std::vector<Rgba> rows[2];
    int source[2] = {-1, -1};
    std::vector<Rgba> converted[2]; // 8-bit source rows as colours
};

// Blends `count` (1 or 2) source rows in one pass: two rows read side by side
// keep more of the memory's bandwidth busy than one after the other.
template <int count> VAROLIB_INLINE void BlendRows(const Job& job, const Rgba* const* src, Rgba* const* out) {
    const int* left = job.left.data();
    const float* xLerp = job.xLerp.data();
    const float* spread = job.xLerpSpread.data();
    int x = 0;
    if (job.rightIsNext) { // both neighbours in one load, two destination texels at a time
        for (; x + 2 <= job.w2; x += 2) {
            const Rgba2 t = LoadAt<Rgba2>(spread + 4 * std::size_t(x));
            for (int r = 0; r < count; ++r) {
                const float* s = reinterpret_cast<const float*>(src[r]);
                if (x + 64 < job.w2) __builtin_prefetch(s + 4 * std::size_t(left[x + 64]));
                const Rgba2 p = LoadAt<Rgba2>(s + 4 * std::size_t(left[x]));     // left and right of x
                const Rgba2 q = LoadAt<Rgba2>(s + 4 * std::size_t(left[x + 1])); // left and right of x + 1
                const Rgba2 c1 = __builtin_shufflevector(p, q, 0, 1, 2, 3, 8, 9, 10, 11);
                const Rgba2 c2 = __builtin_shufflevector(p, q, 4, 5, 6, 7, 12, 13, 14, 15);
                StoreAt(out[r] + x, ColorLerpUnclamped(c1, c2, t));
            }
        }
    }
    const int* right = job.right.data();
    for (; x < job.w2; ++x)
        for (int r = 0; r < count; ++r)
            out[r][x] = ColorLerpUnclamped(src[r][left[x]], src[r][right[x]], xLerp[x]);
}

VAROLIB_INLINE void ConvertRow(const std::uint32_t* texels, int w, Rgba* out) {
    using Bytes2 = std::int32_t __attribute__((vector_size(32)));
    const Rgba2 kOver256 = Rgba2{} + 1.0f / 256.0f, kOver65280 = Rgba2{} + 1.0f / 65280.0f;
    const Bytes2 shifts = {0, 8, 16, 24, 0, 8, 16, 24};
    int x = 0;
    for (; x + 2 <= w; x += 2) { // two texels a step; byte x 1/256 + byte x 1/65280 is byte / 255 for every
                                 // byte (checked in ScaleRowsSimd.cpp)
        const std::int32_t a = std::int32_t(texels[x]), b = std::int32_t(texels[x + 1]);
        const Bytes2 t = {a, a, a, a, b, b, b, b};
        const Bytes2 channels =
            std::int32_t(0xFF) &
            __builtin_convertvector(
                __builtin_convertvector(t, std::uint32_t __attribute__((vector_size(32)))) >>
                    __builtin_convertvector(shifts, std::uint32_t __attribute__((vector_size(32)))),
                Bytes2);
        const Rgba2 f = __builtin_convertvector(channels, Rgba2);
        StoreAt(out + x, f * kOver256 + f * kOver65280);
    }
    for (; x < w; ++x) {
        const std::uint32_t t = texels[x];
        const Rgba c = {float(t & 0xFF), float((t >> 8) & 0xFF), float((t >> 16) & 0xFF), float(t >> 24)};
        out[x] = c / 255.0f;
    }
}

VAROLIB_INLINE const Rgba* SourceRow(const Job& job, BlendedRows& cache, int y, int buffer) {
    if (job.texColors) return reinterpret_cast<const Rgba*>(job.texColors + std::size_t(y) * job.w);
    if (const ScaleRows* fast = FastScaleRows()) {
        fast->convertRow(job.texels + std::size_t(y) * job.w, job.w,
                         reinterpret_cast<float*>(cache.converted[buffer].data()));
        return cache.converted[buffer].data();
    }
    ConvertRow(job.texels + std::size_t(y) * job.w, job.w, cache.converted[buffer].data());
    return cache.converted[buffer].data();
}

VAROLIB_INLINE int SlotOf(const BlendedRows& cache, int y) {
    return cache.source[0] == y ? 0 : cache.source[1] == y ? 1 : -1;
}

// Makes sure the blended rows of source rows `top` and `bottom` are in the
// cache, blending what is missing; returns their slots.
VAROLIB_INLINE void Blend(const Job& job, BlendedRows& cache, int top, int bottom, int& topSlot,
                          int& bottomSlot) {
    topSlot = SlotOf(cache, top);
    bottomSlot = SlotOf(cache, bottom);
    if (topSlot < 0 && bottomSlot < 0 && top != bottom) {
        const Rgba* src[2] = {SourceRow(job, cache, top, 0), SourceRow(job, cache, bottom, 1)};
        Rgba* out[2] = {cache.rows[0].data(), cache.rows[1].data()};
        BlendRows<2>(job, src, out);
        cache.source[0] = top;
        cache.source[1] = bottom;
        topSlot = 0;
        bottomSlot = 1;
        return;
    }
    for (int* slot : {&topSlot, &bottomSlot}) {
        if (*slot >= 0) continue;
        const int y = slot == &topSlot ? top : bottom;
        const int keep = slot == &topSlot ? bottomSlot : topSlot;
        const int free = keep == 0 ? 1 : 0;
        const Rgba* src[1] = {SourceRow(job, cache, y, 0)};
        Rgba* out[1] = {cache.rows[free].data()};
        BlendRows<1>(job, src, out);
        cache.source[free] = y;
        *slot = free;
        if (top == bottom) bottomSlot = topSlot;
    }
}

// Destination row = top + (bottom - top) x yLerp, as float colours.
VAROLIB_INLINE void FinishRow(const Rgba* top, const Rgba* bottom, float yLerp, int n, engine::Color* out,
                              bool stream) {
    int x = 0;
    if (!stream)
        for (; x + 2 <= n; x += 2)
            StoreAt(out + x, ColorLerpUnclamped(LoadAt<Rgba2>(top + x), LoadAt<Rgba2>(bottom + x), yLerp));
    for (; x < n; ++x)
        Put(out + x, ColorLerpUnclamped(top[x], bottom[x], yLerp), stream);
}

// The same, packed into 8-bit texels.
VAROLIB_INLINE void FinishRow(const Rgba* top, const Rgba* bottom, float yLerp, int n, std::uint32_t* out,
                              bool stream) {
    if (const ScaleRows* fast = FastScaleRows())
        return fast->finishRow(reinterpret_cast<const float*>(top), reinterpret_cast<const float*>(bottom),
                               yLerp, n, out, stream);
    int x = 0;
#if defined(__SSE2__)
    auto bytes = [&](int i) { return Bytes(ColorLerpUnclamped(top[i], bottom[i], yLerp)); };
    if (stream)
        for (; x < n && reinterpret_cast<std::uintptr_t>(out + x) % 16 != 0; ++x)
            Put(out + x, ColorLerpUnclamped(top[x], bottom[x], yLerp), true);
    for (; x + 4 <= n; x += 4) {
        const __m128i texels = _mm_packus_epi16(_mm_packs_epi32(bytes(x), bytes(x + 1)),
                                                _mm_packs_epi32(bytes(x + 2), bytes(x + 3)));
        if (stream)
            _mm_stream_si128(reinterpret_cast<__m128i*>(out + x), texels);
        else
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), texels);
    }
#endif
    for (; x < n; ++x)
        Put(out + x, ColorLerpUnclamped(top[x], bottom[x], yLerp), stream);
}

// A destination row straight from two source rows that no other row of the
// band shares (downscaling): the same three blends per texel, with no blended
// rows written aside and read back.
template <class Texel>
VAROLIB_INLINE void DirectRow(const Job& job, const Rgba* top, const Rgba* bottom, float yLerp, Texel* out,
                              bool stream) {
    const int* left = job.left.data();
    const float* xLerp = job.xLerp.data();
    const float* spread = job.xLerpSpread.data();
    const float* s0 = reinterpret_cast<const float*>(top);
    const float* s1 = reinterpret_cast<const float*>(bottom);
    int x = 0;
    for (; x + 2 <= job.w2; x += 2) {
        const Rgba2 t = LoadAt<Rgba2>(spread + 4 * std::size_t(x));
        const std::size_t i = 4 * std::size_t(left[x]), j = 4 * std::size_t(left[x + 1]);
        if (x + 64 < job.w2) {
            __builtin_prefetch(s0 + 4 * std::size_t(left[x + 64]));
            __builtin_prefetch(s1 + 4 * std::size_t(left[x + 64]));
        }
        const Rgba2 p0 = LoadAt<Rgba2>(s0 + i), q0 = LoadAt<Rgba2>(s0 + j);
        const Rgba2 p1 = LoadAt<Rgba2>(s1 + i), q1 = LoadAt<Rgba2>(s1 + j);
        const Rgba2 upper =
            ColorLerpUnclamped(__builtin_shufflevector(p0, q0, 0, 1, 2, 3, 8, 9, 10, 11),
                               __builtin_shufflevector(p0, q0, 4, 5, 6, 7, 12, 13, 14, 15), t);
        const Rgba2 lower =
            ColorLerpUnclamped(__builtin_shufflevector(p1, q1, 0, 1, 2, 3, 8, 9, 10, 11),
                               __builtin_shufflevector(p1, q1, 4, 5, 6, 7, 12, 13, 14, 15), t);
        Put2(out + x, ColorLerpUnclamped(upper, lower, yLerp), stream);
    }
    const int* right = job.right.data();
    for (; x < job.w2; ++x) {
        const Rgba upper = ColorLerpUnclamped(top[left[x]], top[right[x]], xLerp[x]);
        const Rgba lower = ColorLerpUnclamped(bottom[left[x]], bottom[right[x]], xLerp[x]);
        Put(out + x, ColorLerpUnclamped(upper, lower, yLerp), stream);
    }
}

template <class Texel> VAROLIB_INLINE void BilinearRows(const Job& job, Texel* dst, int start, int end) {
    const bool stream = Streams(job, sizeof(Texel));
    BlendedRows cache;
    for (auto& row : cache.rows)
        row.resize(std::size_t(job.w2) + 1);
    if (!job.texColors)
        for (auto& row : cache.converted)
            row.resize(std::size_t(job.w) + 1);
    for (int y = start; y < end; ++y) {
        const float sy = job.ratioY * float(y);
        const int yFloor = int(std::floor(sy));
        const float yLerp = sy - float(yFloor);
        const int below = std::min(yFloor + 1, job.h - 1); // the last row is its own lower neighbour
        if (job.ratioY >= 1 && job.rightIsNext && below != yFloor && SlotOf(cache, yFloor) < 0 &&
            SlotOf(cache, below) < 0) {
            if constexpr (std::is_same_v<Texel, std::uint32_t>) {
                if (const ScaleRows* fast = FastScaleRows()) {
                    fast->directRow(job.left.data(), job.xLerpSpread.data(), job.w2,
                                    job.texels + std::size_t(yFloor) * job.w,
                                    job.texels + std::size_t(below) * job.w, yLerp,
                                    dst + std::size_t(y) * job.w2, stream);
                    continue;
                }
            }
            DirectRow(job, SourceRow(job, cache, yFloor, 0), SourceRow(job, cache, below, 1), yLerp,
                      dst + std::size_t(y) * job.w2, stream);
            continue;
        }
        int top = 0, bottom = 0;
        Blend(job, cache, yFloor, below, top, bottom);
        FinishRow(cache.rows[top].data(), cache.rows[bottom].data(), yLerp, job.w2,
                  dst + std::size_t(y) * job.w2, stream);
    }
    EndStores(stream);
}

VAROLIB_VECTOR_CLONES
void BilinearRows8(const Job& job, int start, int end) {
    BilinearRows(job, job.newTexels, start, end);
}

VAROLIB_VECTOR_CLONES
void BilinearRowsFloat(const Job& job, int start, int end) {
    BilinearRows(job, job.newColors, start, end);
}

void CheckJob(const Job& job, VaroTextureScale::ThreadData band) {
    const bool eightBit = job.texels && job.newTexels && !job.texColors && !job.newColors;
    const bool floats = job.texColors && job.newColors && !job.texels && !job.newTexels;
    if (!eightBit && !floats)
        throw std::invalid_argument(
            "VaroTextureScale: a job reads and writes either 8-bit texels or float colours");
    if (band.start < 0 || band.end > job.h2 || band.start > band.end)
        throw std::out_of_range("VaroTextureScale: band outside the destination");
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
