/*
 * Computes a chosen part of a bilinear stretch of 32-bit pixels without producing the rest, in the
 * integer arithmetic of SDL's soft stretch. AxisOf reduces each axis to a start, a step and
 * padding counts; StretchLinearPart turns these into source indices and 7-bit weights, and Blend
 * mixes four neighbours with them. StretchMatchesSdl runs both stretches on random pixels and
 * reports whether they agree exactly.
 */
#include "engine/backend/LinearStretch.h"

#include "engine/backend/SdlHandles.h"

#include <random>
#include <vector>

namespace engine::sdl {
namespace {

constexpr int kPrecision = 7;
constexpr int kFracOne = 1 << kPrecision;

// Where destination pixel i of an axis samples its source, in 16.16 fixed point.
struct Axis {
    int start = 0, step = 0, leftPad = 0, rightPad = 0;
    // Unsigned arithmetic wraps where signed overflow would be undefined, and a negative start
    // still comes out right after the cast back.
    int Position(int i) const { return int(std::uint32_t(start) + std::uint32_t(i) * std::uint32_t(step)); }
};

Axis AxisOf(int srcCount, int dstCount) {
    Axis a;
    a.step = int((std::uint32_t(srcCount) << 16) / std::uint32_t(dstCount));
    // The first pixel's centre, rounded as the stretch rounds it.
    const std::int64_t half = std::int64_t(a.step) * 0x8000;
    // Stretching 4 pixels to 8 gives step 0x8000 and start 16384 - 32768 = -16384, or -0.25. The
    // samples run from -0.25 to 3.25, so one pixel is padded at each end.
    a.start = int((half + 0x8000) >> 16) - 0x8000;
    for (int i = 0; i < dstCount; ++i) {
        const int fp = a.Position(i);
        // Padded pixels lack a neighbour on one side: they sample before the first source pixel,
        // or at or past the last.
        if (fp < 0)
            ++a.leftPad;
        else if (int(std::uint32_t(fp) >> 16) > srcCount - 2)
            ++a.rightPad;
    }
    return a;
}

// Keeps the top 7 of the 16 fraction bits: 0.25 is 0x4000, which becomes 32 of 128.
int Frac(int fp) {
    return int(std::uint32_t(fp >> (16 - kPrecision)) & (kFracOne - 1));
}

// Rows first, then columns, without rounding between, as the SSE2 stretch does.
std::uint32_t Blend(const std::uint32_t* row0, const std::uint32_t* row1, int x, int fracX, int fracY0) {
    const int fracY1 = kFracOne - fracY0, fracX1 = kFracOne - fracX;
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const auto byte = [shift](std::uint32_t v) { return int((v >> shift) & 0xFFu); };
        const int left = byte(row0[x]) * fracY1 + byte(row1[x]) * fracY0;
        const int right = byte(row0[x + 1]) * fracY1 + byte(row1[x + 1]) * fracY0;
        // Both weight pairs sum to 128, so the shift by 14 brings a channel back to at most 255
        // and it cannot spill into the next. Values 100 and 200 with fracX 32 and fracY0 0 give
        // (12800 * 96 + 25600 * 32) >> 14 = 125.
        out |= std::uint32_t((left * fracX1 + right * fracX) >> (2 * kPrecision)) << shift;
    }
    return out;
}

} // namespace

void StretchLinearPart(const StretchSource& source, int dstWidth, int dstHeight, PixelRect part,
                       std::uint32_t* out, std::ptrdiff_t outPitch) {
    const Axis rows = AxisOf(source.height, dstHeight), cols = AxisOf(source.width, dstWidth);
    // The first pixel of `out` is the corner of the part after this cut, not of the part as
    // passed. outPitch counts pixels, not bytes.
    part = Intersect(part, {0, 0, dstWidth, dstHeight});
    // Each column's sample, worked out once for the rows.
    std::vector<int> index(std::size_t(part.w)), frac(std::size_t(part.w));
    for (int j = 0; j < part.w; ++j) {
        const int x = part.x + j;
        if (x < cols.leftPad) {
            index[j] = 0, frac[j] = 0;
        } else if (x > dstWidth - 1 - cols.rightPad) {
            // Blend reads columns x and x + 1, so the last column is reached as the second of a
            // pair with full weight. This needs a source at least two pixels wide.
            index[j] = source.width - 2, frac[j] = kFracOne;
        } else {
            const int fp = cols.Position(x);
            index[j] = int(std::uint32_t(fp) >> 16), frac[j] = Frac(fp);
        }
    }
    for (int i = 0; i < part.h; ++i) {
        const int y = part.y + i;
        const int fp = rows.Position(y);
        const bool padded = y < rows.leftPad || y > dstHeight - 1 - rows.rightPad;
        // A padded row blends an edge row with itself, so no row outside the source is read, even
        // when it has just one.
        const int row = padded ? (y < rows.leftPad ? 0 : source.height - 1) : int(std::uint32_t(fp) >> 16);
        const int fracY = padded ? 0 : Frac(fp);
        const std::uint32_t* row0 = source.origin + std::ptrdiff_t(row) * source.rowStep;
        const std::uint32_t* row1 = padded ? row0 : row0 + source.rowStep;
        std::uint32_t* to = out + std::ptrdiff_t(i) * outPitch;
        for (int j = 0; j < part.w; ++j)
            to[j] = Blend(row0, row1, index[j], frac[j], fracY);
    }
}

// False means either a mismatch or that SDL could not make the surfaces or do the stretch. The
// same seed repeats the same pixels.
bool StretchMatchesSdl(int srcWidth, int srcHeight, int dstWidth, int dstHeight, unsigned seed) {
    Surface src(SDL_CreateRGBSurfaceWithFormat(0, srcWidth, srcHeight, 32, SDL_PIXELFORMAT_ARGB8888));
    Surface dst(SDL_CreateRGBSurfaceWithFormat(0, dstWidth, dstHeight, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!src || !dst) return false;
    std::mt19937 random(seed);
    auto* texels = static_cast<std::uint32_t*>(src->pixels);
    for (int y = 0; y < srcHeight; ++y)
        for (int x = 0; x < srcWidth; ++x)
            texels[std::ptrdiff_t(y) * (src->pitch / 4) + x] = std::uint32_t(random());
    if (SDL_SoftStretchLinear(src.get(), nullptr, dst.get(), nullptr) != 0) return false;
    const StretchSource source{texels, src->pitch / 4, srcWidth, srcHeight};
    const auto* whole = static_cast<const std::uint32_t*>(dst->pixels);
    const PixelRect parts[] = {{0, 0, dstWidth, dstHeight},
                               {dstWidth / 3, dstHeight / 4, dstWidth / 3 + 1, dstHeight / 2},
                               {dstWidth - 3, dstHeight - 2, 3, 2}};
    for (PixelRect part : parts) {
        // For a target narrower than 3 or lower than 2 pixels the corner part starts below zero;
        // cutting it here keeps the indices into `whole` valid and in step with `out`.
        part = Intersect(part, {0, 0, dstWidth, dstHeight});
        std::vector<std::uint32_t> out(std::size_t(part.w) * std::size_t(part.h));
        StretchLinearPart(source, dstWidth, dstHeight, part, out.data(), part.w);
        for (int y = 0; y < part.h; ++y)
            for (int x = 0; x < part.w; ++x)
                if (out[std::size_t(y) * part.w + x] !=
                    whole[std::ptrdiff_t(part.y + y) * (dst->pitch / 4) + part.x + x])
                    return false;
    }
    return true;
}

} // namespace engine::sdl
