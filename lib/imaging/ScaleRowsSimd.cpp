#include "lib/imaging/ScaleRowsSimd.h"

#include "engine/render/Color.h"
#include "lib/imaging/VectorClones.h"

#include <algorithm>
#include <atomic>
#include <cstddef>

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__EMSCRIPTEN__) && !defined(VAROLIB_NO_CLONES)
#define VAROLIB_HAVE_SIMD_ROWS 1
#include <immintrin.h>
// GCC 12's AVX-512 headers start vectors from an undefined one, which its
// own flow analysis then reports as maybe uninitialised.
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#endif

namespace VaroLib {
namespace {

// byte / 255 as byte x 1/256 + byte x 1/65280: two products and a sum cost
// less than a division, and give the same float for every byte.
constexpr float kOver256 = 1.0f / 256.0f;
constexpr float kOver65280 = 1.0f / 65280.0f;
constexpr bool SameAsDividing() {
    for (int b = 0; b < 256; ++b)
        if (float(b) * kOver256 + float(b) * kOver65280 != float(b) / 255.0f) return false;
    return true;
}
static_assert(SameAsDividing(), "byte x 1/256 + byte x 1/65280 must be byte / 255 for every byte");

#if VAROLIB_HAVE_SIMD_ROWS

// ---- one texel at a time, for the ends of a row -------------------------

inline float Unit(std::uint32_t texel, int channel) {
    return float((texel >> (8 * channel)) & 0xFF) / 255.0f;
}

inline float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

inline std::uint32_t PackOne(const float c[4]) {
    std::uint32_t t = 0;
    for (int i = 0; i < 4; ++i)
        t |= std::uint32_t(engine::ChannelByte(c[i])) << (8 * i);
    return t;
}

inline void ConvertOne(const std::uint32_t* texels, int x, float* out) {
    for (int c = 0; c < 4; ++c)
        out[4 * x + c] = Unit(texels[x], c);
}

inline void FinishOne(const float* top, const float* bottom, float yLerp, int x, std::uint32_t* out) {
    float c[4];
    for (int i = 0; i < 4; ++i)
        c[i] = Lerp(top[4 * x + i], bottom[4 * x + i], yLerp);
    out[x] = PackOne(c);
}

inline void DirectOne(const int* left, const float* spread, const std::uint32_t* top,
                      const std::uint32_t* bottom, float yLerp, int x, std::uint32_t* out) {
    const std::uint32_t* s[2] = {top + left[x], bottom + left[x]};
    float rows[2][4];
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c)
            rows[r][c] = Lerp(Unit(s[r][0], c), Unit(s[r][1], c), spread[4 * x]);
    float c[4];
    for (int i = 0; i < 4; ++i)
        c[i] = Lerp(rows[0][i], rows[1][i], yLerp);
    out[x] = PackOne(c);
}

// Source texels this many destination texels ahead are asked for early: the
// two source rows are read side by side, and the processor's own prefetching
// did not keep both coming.
constexpr int kAhead = 64;

// ---- AVX2: two texels a vector ------------------------------------------

#define VAROLIB_AVX2 __attribute__((target("avx2")))

// Two texels' channels as floats: lanes r g b a of the first, then the second.
VAROLIB_AVX2 inline __m256 UnitColors2(__m128i twoTexels) {
    const __m256 f = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(twoTexels));
    return _mm256_add_ps(_mm256_mul_ps(f, _mm256_set1_ps(kOver256)),
                         _mm256_mul_ps(f, _mm256_set1_ps(kOver65280)));
}

VAROLIB_AVX2 inline __m256 Lerp2(__m256 a, __m256 b, __m256 t) {
    return _mm256_add_ps(a, _mm256_mul_ps(_mm256_sub_ps(b, a), t));
}

// engine::ChannelByte's steps (clamp, x 255, + 0.5, truncate) on eight channels.
VAROLIB_AVX2 inline __m256i Bytes2(__m256 v) {
    const __m256 clamped = _mm256_min_ps(_mm256_max_ps(v, _mm256_setzero_ps()), _mm256_set1_ps(1.0f));
    return _mm256_cvttps_epi32(
        _mm256_add_ps(_mm256_mul_ps(clamped, _mm256_set1_ps(255.0f)), _mm256_set1_ps(0.5f)));
}

// Eight texels' channels (two texels in each of a, b, c, d, in order) packed
// into eight 8-bit texels in order.
VAROLIB_AVX2 inline __m256i Pack8(__m256i a, __m256i b, __m256i c, __m256i d) {
    // The packs work within 128-bit halves: the texels come out as x, x+2,
    // x+4, x+6 then x+1, x+3, x+5, x+7, and the permute puts them in order.
    const __m256i bytes = _mm256_packus_epi16(_mm256_packs_epi32(a, b), _mm256_packs_epi32(c, d));
    return _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
}

VAROLIB_AVX2 inline void Store8(std::uint32_t* out, __m256i texels, bool stream) {
    if (stream)
        _mm256_stream_si256(reinterpret_cast<__m256i*>(out), texels);
    else
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), texels);
}

VAROLIB_AVX2 inline __m256i FinishPair(const float* top, const float* bottom, __m256 t, int i) {
    return Bytes2(Lerp2(_mm256_loadu_ps(top + 4 * i), _mm256_loadu_ps(bottom + 4 * i), t));
}

// Source texels left and left + 1 of a row for destination texels i and
// i + 1, blended across by tx.
VAROLIB_AVX2 inline __m256 Across2(const std::uint32_t* row, const int* left, int i, __m256 tx) {
    const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + left[i]));
    const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + left[i + 1]));
    const __m128i leftsRights =
        _mm_unpacklo_epi32(a, b); // left of i, left of i + 1, right of i, right of i + 1
    return Lerp2(UnitColors2(leftsRights), UnitColors2(_mm_srli_si128(leftsRights, 8)), tx);
}

VAROLIB_AVX2 inline __m256i DirectPair(const std::uint32_t* top, const std::uint32_t* bottom, const int* left,
                                       const float* spread, __m256 ty, int i) {
    const __m256 tx = _mm256_loadu_ps(spread + 4 * std::size_t(i));
    return Bytes2(Lerp2(Across2(top, left, i, tx), Across2(bottom, left, i, tx), ty));
}

VAROLIB_AVX2 void ConvertRowAvx2(const std::uint32_t* texels, int w, float* out) {
    int x = 0;
    for (; x + 2 <= w; x += 2)
        _mm256_storeu_ps(out + 4 * x,
                         UnitColors2(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(texels + x))));
    for (; x < w; ++x)
        ConvertOne(texels, x, out);
}

VAROLIB_AVX2 void FinishRowAvx2(const float* top, const float* bottom, float yLerp, int n, std::uint32_t* out,
                                bool stream) {
    int x = 0;
    if (stream) // streamed stores go whole to aligned lines
        for (; x < n && reinterpret_cast<std::uintptr_t>(out + x) % 32 != 0; ++x)
            FinishOne(top, bottom, yLerp, x, out);
    const __m256 t = _mm256_set1_ps(yLerp);
    for (; x + 8 <= n; x += 8)
        Store8(out + x,
               Pack8(FinishPair(top, bottom, t, x), FinishPair(top, bottom, t, x + 2),
                     FinishPair(top, bottom, t, x + 4), FinishPair(top, bottom, t, x + 6)),
               stream);
    for (; x < n; ++x)
        FinishOne(top, bottom, yLerp, x, out);
    if (stream) _mm_sfence();
}

VAROLIB_AVX2 void DirectRowAvx2(const int* left, const float* spread, int w2, const std::uint32_t* top,
                                const std::uint32_t* bottom, float yLerp, std::uint32_t* out, bool stream) {
    int x = 0;
    if (stream)
        for (; x < w2 && reinterpret_cast<std::uintptr_t>(out + x) % 32 != 0; ++x)
            DirectOne(left, spread, top, bottom, yLerp, x, out);
    const __m256 ty = _mm256_set1_ps(yLerp);
    for (; x + 8 <= w2; x += 8) {
        if (x + kAhead < w2) {
            _mm_prefetch(reinterpret_cast<const char*>(top + left[x + kAhead]), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(bottom + left[x + kAhead]), _MM_HINT_T0);
        }
        Store8(out + x,
               Pack8(DirectPair(top, bottom, left, spread, ty, x),
                     DirectPair(top, bottom, left, spread, ty, x + 2),
                     DirectPair(top, bottom, left, spread, ty, x + 4),
                     DirectPair(top, bottom, left, spread, ty, x + 6)),
               stream);
    }
    for (; x < w2; ++x)
        DirectOne(left, spread, top, bottom, yLerp, x, out);
    if (stream) _mm_sfence();
}

// ---- AVX-512: four texels a vector --------------------------------------

#define VAROLIB_AVX512 __attribute__((target("avx512f")))

// Four texels (16 bytes) as colours.
VAROLIB_AVX512 inline __m512 UnitColors4(__m128i fourTexels) {
    const __m512 f = _mm512_cvtepi32_ps(_mm512_cvtepu8_epi32(fourTexels));
    return _mm512_add_ps(_mm512_mul_ps(f, _mm512_set1_ps(kOver256)),
                         _mm512_mul_ps(f, _mm512_set1_ps(kOver65280)));
}

VAROLIB_AVX512 inline __m512 Lerp4(__m512 a, __m512 b, __m512 t) {
    return _mm512_add_ps(a, _mm512_mul_ps(_mm512_sub_ps(b, a), t));
}

// Four texels' channels rounded to bytes and packed into four texels in order.
VAROLIB_AVX512 inline __m128i Bytes4(__m512 v) {
    const __m512 clamped = _mm512_min_ps(_mm512_max_ps(v, _mm512_setzero_ps()), _mm512_set1_ps(1.0f));
    const __m512 scaled = _mm512_add_ps(_mm512_mul_ps(clamped, _mm512_set1_ps(255.0f)), _mm512_set1_ps(0.5f));
    return _mm512_cvtepi32_epi8(_mm512_cvttps_epi32(scaled));
}

VAROLIB_AVX512 inline void Store4(std::uint32_t* out, __m128i texels, bool stream) {
    if (stream)
        _mm_stream_si128(reinterpret_cast<__m128i*>(out), texels);
    else
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), texels);
}

// Source texels left and left + 1 of a row for destination texels i to i + 3, blended across.
VAROLIB_AVX512 inline __m512 Across4(const std::uint32_t* row, const int* left, int i, __m512 tx) {
    auto pairAt = [&](int k) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + left[i + k])); };
    const __m128i p01 = _mm_unpacklo_epi32(pairAt(0), pairAt(1)); // left 0, left 1, right 0, right 1
    const __m128i p23 = _mm_unpacklo_epi32(pairAt(2), pairAt(3));
    return Lerp4(UnitColors4(_mm_unpacklo_epi64(p01, p23)), UnitColors4(_mm_unpackhi_epi64(p01, p23)), tx);
}

VAROLIB_AVX512 void ConvertRowAvx512(const std::uint32_t* texels, int w, float* out) {
    int x = 0;
    for (; x + 4 <= w; x += 4)
        _mm512_storeu_ps(out + 4 * x,
                         UnitColors4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + x))));
    for (; x < w; ++x)
        ConvertOne(texels, x, out);
}

VAROLIB_AVX512 void FinishRowAvx512(const float* top, const float* bottom, float yLerp, int n,
                                    std::uint32_t* out, bool stream) {
    int x = 0;
    if (stream)
        for (; x < n && reinterpret_cast<std::uintptr_t>(out + x) % 16 != 0; ++x)
            FinishOne(top, bottom, yLerp, x, out);
    const __m512 t = _mm512_set1_ps(yLerp);
    for (; x + 4 <= n; x += 4)
        Store4(out + x, Bytes4(Lerp4(_mm512_loadu_ps(top + 4 * x), _mm512_loadu_ps(bottom + 4 * x), t)),
               stream);
    for (; x < n; ++x)
        FinishOne(top, bottom, yLerp, x, out);
    if (stream) _mm_sfence();
}

VAROLIB_AVX512 void DirectRowAvx512(const int* left, const float* spread, int w2, const std::uint32_t* top,
                                    const std::uint32_t* bottom, float yLerp, std::uint32_t* out,
                                    bool stream) {
    int x = 0;
    if (stream)
        for (; x < w2 && reinterpret_cast<std::uintptr_t>(out + x) % 16 != 0; ++x)
            DirectOne(left, spread, top, bottom, yLerp, x, out);
    const __m512 ty = _mm512_set1_ps(yLerp);
    for (; x + 4 <= w2; x += 4) {
        if (x + kAhead < w2) {
            _mm_prefetch(reinterpret_cast<const char*>(top + left[x + kAhead]), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(bottom + left[x + kAhead]), _MM_HINT_T0);
        }
        const __m512 tx = _mm512_loadu_ps(spread + 4 * std::size_t(x));
        Store4(out + x, Bytes4(Lerp4(Across4(top, left, x, tx), Across4(bottom, left, x, tx), ty)), stream);
    }
    for (; x < w2; ++x)
        DirectOne(left, spread, top, bottom, yLerp, x, out);
    if (stream) _mm_sfence();
}

constexpr ScaleRows kAvx2Rows{ConvertRowAvx2, FinishRowAvx2, DirectRowAvx2};
constexpr ScaleRows kAvx512Rows{ConvertRowAvx512, FinishRowAvx512, DirectRowAvx512};

ScaleRowSet ProcessorRows() {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f")) return ScaleRowSet::Avx512;
    if (__builtin_cpu_supports("avx2")) return ScaleRowSet::Avx2;
    return ScaleRowSet::Plain;
}

#else

ScaleRowSet ProcessorRows() {
    return ScaleRowSet::Plain;
}

#endif

std::atomic<ScaleRowSet> widestAllowed{ScaleRowSet::Avx512};

} // namespace

ScaleRowSet SupportedScaleRows() {
    static const ScaleRowSet supported = ProcessorRows();
    return supported;
}

void UseScaleRowsUpTo(ScaleRowSet widest) {
    widestAllowed.store(widest, std::memory_order_relaxed);
}

ScaleRowSet ScaleRowsInUse() {
    return std::min(SupportedScaleRows(), widestAllowed.load(std::memory_order_relaxed));
}

const ScaleRows* FastScaleRows() {
    const ScaleRowSet use = ScaleRowsInUse();
#if VAROLIB_HAVE_SIMD_ROWS
    if (use == ScaleRowSet::Avx512) return &kAvx512Rows;
    if (use == ScaleRowSet::Avx2) return &kAvx2Rows;
#endif
    (void)use;
    return nullptr;
}

} // namespace VaroLib
