/*
 * Computes a chosen rectangle of a scaled picture in fixed point, counting positions from the full
 * destination's corner rather than the part's, so a part gets the same samples as the whole. The
 * linear path maps both axes with AxisOf, works out the column samples once and mixes four texels
 * per pixel in Blend; the nearest path picks one texel and can repeat it. The two check functions
 * run these same paths through PartsMatch, which compares them bit for bit with SDL's stretch of
 * random texels. Nothing is kept between calls.
 */
#include "engine/backend/render/StretchPart.h"

#include "engine/backend/SdlHandles.h"

#include <algorithm>
#include <random>
#include <vector>

namespace engine::sdl {
namespace {

constexpr int kPrecision = 7;
// Weights run from 0 to 128; 128 takes the second texel alone.
constexpr int kFracOne = 1 << kPrecision;

// Where destination pixel i of an axis samples its source, in 16.16 fixed point.
struct Axis {
    // The pads count destination pixels at either end whose sample lies before the first texel's
    // centre or has no following texel; they take the edge texel unmixed.
    int start = 0, step = 0, leftPad = 0, rightPad = 0;
    // Unsigned arithmetic, since start is usually negative when enlarging and a signed product
    // could overflow.
    int Position(int i) const { return int(std::uint32_t(start) + std::uint32_t(i) * std::uint32_t(step)); }
};

// Stretching 4 texels to 8 pixels gives step 32768 (half a texel) and start -16384. Pixel 0 falls
// below zero and pixel 7 lands at 3.25, past the last pair of texels, so both pads are 1; pixel 1
// lands at 16384, a quarter of the way from texel 0 to texel 1.
Axis AxisOf(int srcCount, int dstCount) {
    Axis a;
    a.step = int((std::uint32_t(srcCount) << 16) / std::uint32_t(dstCount));
    // The first pixel's centre, rounded as the stretch rounds it.
    const std::int64_t half = std::int64_t(a.step) * 0x8000;
    a.start = int((half + 0x8000) >> 16) - 0x8000;
    for (int i = 0; i < dstCount; ++i) {
        const int fp = a.Position(i);
        if (fp < 0)
            ++a.leftPad;
        else if (int(std::uint32_t(fp) >> 16) > srcCount - 2)
            ++a.rightPad;
    }
    return a;
}

// Drops the lowest 9 of the 16 fraction bits: 16384 becomes 32, a quarter of 128.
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
        // The weights of the four texels add up to 128 * 128, so shifting by 14 brings the sum
        // back to 0..255 and no byte spills into its neighbour. The result is cut, not rounded: 0
        // and 255 mixed at fracX 32 give 63.
        out |= std::uint32_t((left * fracX1 + right * fracX) >> (2 * kPrecision)) << shift;
    }
    return out;
}

} // namespace

void StretchLinearPart(const StretchSource& source, int dstWidth, int dstHeight, PixelRect part,
                       std::uint32_t* out, std::ptrdiff_t outPitch) {
    const Axis rows = AxisOf(source.height, dstHeight), cols = AxisOf(source.width, dstWidth);
    // From here on `out` is addressed from the corner of the clipped part.
    part = Intersect(part, {0, 0, dstWidth, dstHeight});
    // Each column's sample, worked out once for the rows.
    std::vector<int> index(std::size_t(part.w)), frac(std::size_t(part.w));
    for (int j = 0; j < part.w; ++j) {
        const int x = part.x + j;
        if (x < cols.leftPad) {
            index[j] = 0, frac[j] = 0;
        } else if (x > dstWidth - 1 - cols.rightPad) {
            // Blend reads texel x + 1 as well, so the last texel is reached as the right one of
            // the last pair at full weight; index width - 1 would read past the row.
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
        const int row = padded ? (y < rows.leftPad ? 0 : source.height - 1) : int(std::uint32_t(fp) >> 16);
        const int fracY = padded ? 0 : Frac(fp);
        const std::uint32_t* row0 = source.origin + std::ptrdiff_t(row) * source.rowStep;
        // A padded row is mixed with itself, so no row outside the source is touched.
        const std::uint32_t* row1 = padded ? row0 : row0 + source.rowStep;
        std::uint32_t* to = out + std::ptrdiff_t(i) * outPitch;
        for (int j = 0; j < part.w; ++j)
            to[j] = Blend(row0, row1, index[j], frac[j], fracY);
    }
}

void StretchNearestPart(const StretchSource& source, int dstWidth, int dstHeight, PixelRect part, int repeat,
                        std::uint32_t* out, std::ptrdiff_t outPitch) {
    part = Intersect(part, {0, 0, dstWidth, dstHeight});
    const std::uint32_t stepX = (std::uint32_t(source.width) << 16) / std::uint32_t(dstWidth);
    const std::uint32_t stepY = (std::uint32_t(source.height) << 16) / std::uint32_t(dstHeight);
    std::vector<int> column(std::size_t(part.w));
    // Sampling starts half a step in: with 4 texels over 8 pixels the step is 32768, and pixel 3
    // gives 16384 + 98304 = 114688, which is texel 1. The last pixel stays below the source width.
    for (int j = 0; j < part.w; ++j)
        column[j] = int((stepX / 2 + std::uint32_t(part.x + j) * stepX) >> 16);
    for (int i = 0; i < part.h; ++i) {
        const int row = int((stepY / 2 + std::uint32_t(part.y + i) * stepY) >> 16);
        const std::uint32_t* from = source.origin + std::ptrdiff_t(row) * source.rowStep;
        // One source row fills `repeat` output rows, so outPitch must hold at least part.w *
        // repeat pixels.
        std::uint32_t* to = out + std::ptrdiff_t(i) * repeat * outPitch;
        for (int j = 0; j < part.w; ++j)
            for (int k = 0; k < repeat; ++k)
                to[j * repeat + k] = from[column[j]];
        // The first row is already widened; the rows below it are plain copies.
        for (int k = 1; k < repeat; ++k)
            std::copy_n(to, std::size_t(part.w) * repeat, to + k * outPitch);
    }
}

namespace {
// Random texels stretched whole by SDL and by parts by `part`, compared.
template <class Part, class Whole>
bool PartsMatch(int srcWidth, int srcHeight, int dstWidth, int dstHeight, unsigned seed, Part part,
                Whole whole) {
    Surface src(SDL_CreateRGBSurfaceWithFormat(0, srcWidth, srcHeight, 32, SDL_PIXELFORMAT_ARGB8888));
    Surface dst(SDL_CreateRGBSurfaceWithFormat(0, dstWidth, dstHeight, 32, SDL_PIXELFORMAT_ARGB8888));
    // A size that cannot be tried counts as not matching.
    if (!src || !dst) return false;
    std::mt19937 random(seed);
    auto* texels = static_cast<std::uint32_t*>(src->pixels);
    for (int y = 0; y < srcHeight; ++y)
        for (int x = 0; x < srcWidth; ++x)
            texels[std::ptrdiff_t(y) * (src->pitch / 4) + x] = std::uint32_t(random());
    if (whole(src.get(), dst.get()) != 0) return false;
    const StretchSource source{texels, src->pitch / 4, srcWidth, srcHeight};
    const auto* wanted = static_cast<const std::uint32_t*>(dst->pixels);
    // The whole, a piece from the middle and the bottom right corner, where the padding lies. For
    // 30 x 20 the middle piece is 11 x 10 at (10, 5).
    const PixelRect parts[] = {{0, 0, dstWidth, dstHeight},
                               {dstWidth / 3, dstHeight / 4, dstWidth / 3 + 1, dstHeight / 2},
                               {dstWidth - 3, dstHeight - 2, 3, 2}};
    for (PixelRect p : parts) {
        // Destinations narrower than 3 or lower than 2 would put the corner piece at a negative
        // position.
        p = Intersect(p, {0, 0, dstWidth, dstHeight});
        std::vector<std::uint32_t> out(std::size_t(p.w) * std::size_t(p.h));
        part(source, dstWidth, dstHeight, p, out.data(), p.w);
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x)
                if (out[std::size_t(y) * p.w + x] !=
                    wanted[std::ptrdiff_t(p.y + y) * (dst->pitch / 4) + p.x + x])
                    return false;
    }
    return true;
}
} // namespace

bool StretchMatchesSdl(int srcWidth, int srcHeight, int dstWidth, int dstHeight, unsigned seed) {
    return PartsMatch(
        srcWidth, srcHeight, dstWidth, dstHeight, seed, StretchLinearPart,
        [](SDL_Surface* s, SDL_Surface* d) { return SDL_SoftStretchLinear(s, nullptr, d, nullptr); });
}

bool NearestMatchesSdl(int srcWidth, int srcHeight, int dstWidth, int dstHeight, unsigned seed) {
    // A repeat of 1 keeps the output at the size SDL produces, so the pixels can be compared one
    // to one.
    const auto part = [](const StretchSource& s, int w, int h, PixelRect p, std::uint32_t* out,
                         std::ptrdiff_t pitch) { StretchNearestPart(s, w, h, p, 1, out, pitch); };
    return PartsMatch(srcWidth, srcHeight, dstWidth, dstHeight, seed, part,
                      [](SDL_Surface* s, SDL_Surface* d) { return SDL_SoftStretch(s, nullptr, d, nullptr); });
}

} // namespace engine::sdl
