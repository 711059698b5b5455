#include "lib/imaging/PointRowsSimd.h"

#include "lib/imaging/ScaleRowsSimd.h"
#include "lib/imaging/VectorClones.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__EMSCRIPTEN__) && !defined(VAROLIB_NO_CLONES)
#define VAROLIB_HAVE_SIMD_ROWS 1
#include <immintrin.h>
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized" // GCC 12's AVX-512 headers, as in ScaleRowsSimd.cpp
#endif
#endif

namespace VaroLib {
namespace {

#if VAROLIB_HAVE_SIMD_ROWS

inline int SourceIndex(const PointRow& row, float rowStart, int x) {
    return std::min(int(row.columnX[x] + rowStart), row.last);
}

inline bool AlignedTo(const void* p, std::size_t bytes) {
    return reinterpret_cast<std::uintptr_t>(p) % bytes == 0;
}

// Asks for the source lines that destination texels [x, x + n) of the next
// row read. Without it one thread kept too few reads in flight: the source
// rows it reads lie a row or more apart, and the processor's own prefetching
// starts over on each. A scaling that skips whole lines asks for none.
// (Kept inline on purpose: GCC takes a function that only prefetches for one
// without effects, and drops calls to it.)
inline __attribute__((always_inline)) void AskForNextRow(const PointRow& row, const void* src,
                                                         std::size_t texelBytes, int x, int n) {
    constexpr std::size_t kLine = 64;
    if (row.nextRowStart < 0) return;
    const auto* base = static_cast<const char*>(src);
    const char* first = base + texelBytes * std::size_t(SourceIndex(row, row.nextRowStart, x));
    const char* end = base + texelBytes * (std::size_t(SourceIndex(row, row.nextRowStart, x + n - 1)) + 1);
    if (std::size_t(end - first) > kLine * std::size_t(n)) return;
    for (const char* p = first; p < end; p += kLine)
        _mm_prefetch(p, _MM_HINT_T0);
}

// One colour of four floats, written past the caches when asked and aligned.
inline void PutColor(float* out, const float* from, bool stream) {
    const __m128 c = _mm_loadu_ps(from);
    if (stream && AlignedTo(out, 16))
        _mm_stream_ps(out, c);
    else
        _mm_storeu_ps(out, c);
}

inline void ColorOne(const PointRow& row, const float* src, float* out, int x, bool stream) {
    PutColor(out + 4 * std::size_t(x), src + 4 * std::size_t(SourceIndex(row, row.rowStart, x)), stream);
}

// ---- AVX2: eight texels a step ------------------------------------------

#define VAROLIB_AVX2 __attribute__((target("avx2")))

VAROLIB_AVX2 inline __m256i Indices8(const PointRow& row, int x) {
    const __m256 sum = _mm256_add_ps(_mm256_loadu_ps(row.columnX + x), _mm256_set1_ps(row.rowStart));
    return _mm256_min_epi32(_mm256_cvttps_epi32(sum), _mm256_set1_epi32(row.last));
}

VAROLIB_AVX2 void TexelRowAvx2(const PointRow& row, const std::uint32_t* src, std::uint32_t* out,
                               bool stream) {
    int x = 0;
    if (stream)
        for (; x < row.w2 && !AlignedTo(out + x, 32); ++x)
            out[x] = src[SourceIndex(row, row.rowStart, x)];
    const int* base = reinterpret_cast<const int*>(src);
    for (; x + 8 <= row.w2; x += 8) {
        AskForNextRow(row, src, sizeof *src, x, 8);
        const __m256i t = _mm256_i32gather_epi32(base, Indices8(row, x), 4);
        if (stream)
            _mm256_stream_si256(reinterpret_cast<__m256i*>(out + x), t);
        else
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), t);
    }
    for (; x < row.w2; ++x)
        out[x] = src[SourceIndex(row, row.rowStart, x)];
    if (stream) _mm_sfence();
}

VAROLIB_AVX2 void ColorRowAvx2(const PointRow& row, const float* src, float* out, bool stream) {
    alignas(32) int index[8];
    int x = 0;
    for (; x + 8 <= row.w2; x += 8) {
        AskForNextRow(row, src, 4 * sizeof *src, x, 8);
        _mm256_store_si256(reinterpret_cast<__m256i*>(index), Indices8(row, x));
        for (int k = 0; k < 8; ++k)
            PutColor(out + 4 * std::size_t(x + k), src + 4 * std::size_t(index[k]), stream);
    }
    for (; x < row.w2; ++x)
        ColorOne(row, src, out, x, stream);
    if (stream) _mm_sfence();
}

// ---- AVX-512: sixteen texels a step -------------------------------------

#define VAROLIB_AVX512 __attribute__((target("avx512f")))

VAROLIB_AVX512 inline __m512i Indices16(const PointRow& row, int x) {
    const __m512 sum = _mm512_add_ps(_mm512_loadu_ps(row.columnX + x), _mm512_set1_ps(row.rowStart));
    return _mm512_min_epi32(_mm512_cvttps_epi32(sum), _mm512_set1_epi32(row.last));
}

VAROLIB_AVX512 void TexelRowAvx512(const PointRow& row, const std::uint32_t* src, std::uint32_t* out,
                                   bool stream) {
    int x = 0;
    if (stream)
        for (; x < row.w2 && !AlignedTo(out + x, 64); ++x)
            out[x] = src[SourceIndex(row, row.rowStart, x)];
    for (; x + 16 <= row.w2; x += 16) {
        AskForNextRow(row, src, sizeof *src, x, 16);
        const __m512i t = _mm512_i32gather_epi32(Indices16(row, x), src, 4);
        if (stream)
            _mm512_stream_si512(reinterpret_cast<__m512i*>(out + x), t);
        else
            _mm512_storeu_si512(out + x, t);
    }
    for (; x < row.w2; ++x)
        out[x] = src[SourceIndex(row, row.rowStart, x)];
    if (stream) _mm_sfence();
}

VAROLIB_AVX512 void ColorRowAvx512(const PointRow& row, const float* src, float* out, bool stream) {
    alignas(64) int index[16];
    int x = 0;
    for (; x + 16 <= row.w2; x += 16) {
        AskForNextRow(row, src, 4 * sizeof *src, x, 16);
        _mm512_store_si512(index, Indices16(row, x));
        for (int k = 0; k < 16; ++k)
            PutColor(out + 4 * std::size_t(x + k), src + 4 * std::size_t(index[k]), stream);
    }
    for (; x < row.w2; ++x)
        ColorOne(row, src, out, x, stream);
    if (stream) _mm_sfence();
}

// A copy whose destination goes past the caches once it is aligned; one
// routine for both sets, since the copy waits on memory, not on vector width.
void CopyStreamed(const void* from, void* to, std::size_t bytes, bool stream) {
    if (!stream) return void(std::memcpy(to, from, bytes));
    auto* d = static_cast<char*>(to);
    const auto* s = static_cast<const char*>(from);
    const std::size_t head = std::min(bytes, (16 - reinterpret_cast<std::uintptr_t>(d) % 16) % 16);
    std::memcpy(d, s, head);
    std::size_t i = head;
    for (; i + 16 <= bytes; i += 16)
        _mm_stream_si128(reinterpret_cast<__m128i*>(d + i),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)));
    std::memcpy(d + i, s + i, bytes - i);
    _mm_sfence();
}

constexpr PointScaleRows kAvx2Rows{TexelRowAvx2, ColorRowAvx2, CopyStreamed};
constexpr PointScaleRows kAvx512Rows{TexelRowAvx512, ColorRowAvx512, CopyStreamed};

#endif

} // namespace

const PointScaleRows* FastPointScaleRows() {
#if VAROLIB_HAVE_SIMD_ROWS
    switch (ScaleRowsInUse()) {
    case ScaleRowSet::Avx512:
        return &kAvx512Rows;
    case ScaleRowSet::Avx2:
        return &kAvx2Rows;
    case ScaleRowSet::Plain:
        break;
    }
#endif
    return nullptr;
}

} // namespace VaroLib
