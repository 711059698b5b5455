/*
 * Supplies repeatable input pictures and the results expected for them. A texel is a 32-bit word
 * with red in the lowest byte and alpha in the highest. The edge reference works on such words
 * directly, while the two scaling references work on float colours: their input goes through
 * ToColors and their result back through ToTexels before it is compared. The functions share no
 * state, and they are inline because several test sources can include this header.
 */
#pragma once
// Random pictures and plain single-threaded versions of the image routines'
// formulas, written for clarity, which the fast routines must match bit for bit.
#include "engine/picture/Texture.h"
#include "engine/render/Color.h"

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace imaging_test {

// Texels with random colours; about a third of them fully transparent.
inline engine::TexelBuffer RandomTexels(std::size_t n, std::uint32_t seed) {
    // The standard fixes this generator's sequence, so a seed gives the same picture on every
    // platform and a failure can be repeated.
    std::mt19937 rng(seed);
    engine::TexelBuffer t(n);
    for (auto& v : t) {
        v = rng();
        // Clears the alpha but keeps the colour, so a routine that wrongly lets hidden colour
        // count will show it.
        if (rng() % 3 == 0) v &= 0x00FFFFFFu;
    }
    return t;
}

inline engine::Texture RandomTexture(int w, int h, std::uint32_t seed) {
    engine::Texture tex("random", w, h);
    tex.texels = RandomTexels(std::size_t(w) * h, seed);
    return tex;
}

// For example 0x80123456 has red 0x56, green 0x34, blue 0x12 and alpha 0x80.
inline engine::Color ToColor(std::uint32_t t) {
    return engine::Color::RGBA8(t & 0xFF, (t >> 8) & 0xFF, (t >> 16) & 0xFF, t >> 24);
}

inline std::uint32_t ToTexel(engine::Color c) {
    return engine::PackRGBA(engine::ChannelByte(c.r), engine::ChannelByte(c.g), engine::ChannelByte(c.b),
                            engine::ChannelByte(c.a));
}

inline std::vector<engine::Color> ToColors(const engine::TexelBuffer& texels) {
    std::vector<engine::Color> c;
    for (std::uint32_t t : texels)
        c.push_back(ToColor(t));
    return c;
}

// ---- edge filter, with double sums as written --------------------------

inline engine::TexelBuffer ReferenceSolelFilter(const engine::TexelBuffer& in, int w, int h) {
    engine::TexelBuffer out(in.size(), 0);
    // A size that is not positive or needs more texels than there are gives a clear picture of the
    // input's length. Texels beyond w x h stay 0 for the same reason: the output starts out clear.
    if (w <= 0 || h <= 0 || std::size_t(w) * h > in.size()) return out;
    // The weights add up to 1, so an even area keeps its value. The mask is symmetric, so indexing
    // it by dx first changes nothing.
    const double mask[3][3] = {{0, -1, 0}, {-1, 5, -1}, {0, -1, 0}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double sum = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    // A neighbour outside the picture adds nothing, just as a clear one does. An
                    // opaque corner between two opaque neighbours sums to 5 * 255 - 2 * 255 = 765.
                    if (x + dx < 0 || x + dx >= w || y + dy < 0 || y + dy >= h) continue;
                    const std::uint32_t t = in[std::size_t(y + dy) * w + (x + dx)];
                    const double red = (t >> 24) != 0 ? 255 : 0; // GrayConvert
                    sum += mask[dx + 1][dy + 1] * red;
                }
            // Clamped before use: an opaque texel sums to at least 255 and a clear one to at most
            // 0, so the result is either 255 or 0.
            const int v = sum > 255 ? 255 : sum < 0 ? 0 : int(sum);
            const int m = int(std::sqrt(double(v) * v));
            // Alpha is always 255, so even a fully clear input comes out opaque black.
            out[std::size_t(y) * w + x] = engine::PackRGBA(m, m, m, 255);
        }
    return out;
}

// ---- texture scaling, in float as written ------------------------------

inline engine::Color Lerp(engine::Color c1, engine::Color c2, float v) {
    // Alpha is blended like the other channels, and colours are not weighted by it. The order of
    // operations matters, since the results are compared bit for bit.
    return {c1.r + (c2.r - c1.r) * v, c1.g + (c2.g - c1.g) * v, c1.b + (c2.b - c1.b) * v,
            c1.a + (c2.a - c1.a) * v};
}

inline std::vector<engine::Color> ReferencePoint(const std::vector<engine::Color>& tex, int W, int H, int w2,
                                                 int h2) {
    const float ratioX = float(W) / float(w2), ratioY = float(H) / float(h2);
    std::vector<engine::Color> out(std::size_t(w2) * h2);
    for (int y = 0; y < h2; ++y) {
        // The start of the source row. The row is cut to a whole number before the multiplication,
        // or its fraction would shift the column.
        const int thisY = W * int(ratioY * float(y));
        for (int x = 0; x < w2; ++x) {
            // The sum is made in float and then cut. From 4 to 8 columns, x = 3 gives 1.5 and
            // reads column 1. Past 2^24 a float cannot hold every whole number, so the sum may
            // round, and the limit below keeps it inside the picture.
            const int index = int(ratioX * float(x) + float(thisY));
            out[std::size_t(y) * w2 + x] = tex[std::min(index, W * H - 1)];
        }
    }
    return out;
}

inline std::vector<engine::Color> ReferenceBilinear(const std::vector<engine::Color>& tex, int W, int H,
                                                    int w2, int h2) {
    // Scales by W - 1 so that a right-hand neighbour exists: from 3 to 4 columns the ratio is 0.5,
    // and x = 3 falls at 1.5, halfway between columns 1 and 2. With W = 1 the inner division gives
    // infinity and the ratio becomes 0, so every x reads column 0.
    const float ratioX = 1.0f / (float(w2) / float(W - 1)), ratioY = 1.0f / (float(h2) / float(H - 1));
    std::vector<engine::Color> out(std::size_t(w2) * h2);
    for (int y = 0; y < h2; ++y) {
        const int yFloor = int(std::floor(ratioY * float(y)));
        const int y1 = yFloor * W,
                  y2 = std::min(yFloor + 1, H - 1) * W; // a one-row source is its own neighbour
        const float yLerp = ratioY * float(y) - float(yFloor);
        for (int x = 0; x < w2; ++x) {
            const int xFloor = int(std::floor(ratioX * float(x)));
            const int xNext = std::min(xFloor + 1, W - 1);
            const float xLerp = ratioX * float(x) - float(xFloor);
            // Blends along the row first and between the rows last; the other order could round
            // differently.
            const engine::Color top = Lerp(tex[y1 + xFloor], tex[y1 + xNext], xLerp);
            const engine::Color bottom = Lerp(tex[y2 + xFloor], tex[y2 + xNext], xLerp);
            out[std::size_t(y) * w2 + x] = Lerp(top, bottom, yLerp);
        }
    }
    return out;
}

inline engine::TexelBuffer ToTexels(const std::vector<engine::Color>& colors) {
    engine::TexelBuffer t;
    for (const engine::Color& c : colors)
        t.push_back(ToTexel(c));
    return t;
}

} // namespace imaging_test
