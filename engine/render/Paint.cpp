/*
 * Paints smooth-edged shapes into a texture's packed texels. Except for Clear and Disc, a shape is
 * given as a signed distance function, negative inside, and handed to FillSdf, which turns
 * distance into coverage texel by texel and blends the row's gradient colour by it. Disc runs its
 * own loop because its colour changes with the distance from the centre, not with the row.
 * Distances are in texels, so the soft edge is one texel wide whatever the shape's size.
 */
#include "engine/render/Paint.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <numbers>

namespace engine::paint {
namespace {

// Red is the lowest byte and alpha the highest: 0xFF0000FF is opaque red.
Color Unpack(std::uint32_t v) {
    return Color::RGBA8(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF, (v >> 24) & 0xFF);
}

std::uint32_t Pack(Color c) {
    return PackRGBA(ChannelByte(c.r), ChannelByte(c.g), ChannelByte(c.b), ChannelByte(c.a));
}

// Source-over blending of straight-alpha colours.
void Blend(Texture& t, int x, int y, Color src, float coverage) {
    const float sa = src.a * coverage;
    if (sa <= 0) return;
    const Color dst = Unpack(t.Get(x, y));
    // White at half coverage over opaque black gives oa 1 and channels of 0.5. Over a fully
    // transparent texel oa is 0.5 and the channels stay 1, so dividing by oa keeps soft edges from
    // darkening.
    const float oa = sa + dst.a * (1 - sa);
    if (oa <= 0) return;
    auto ch = [&](float s, float d) { return (s * sa + d * dst.a * (1 - sa)) / oa; };
    t.Set(x, y, Pack({ch(src.r, dst.r), ch(src.g, dst.g), ch(src.b, dst.b), oa}));
}

// Fills every texel of the box whose signed distance is inside the shape,
// with one texel of smoothing at the edge.
template <class Sdf> void FillSdf(Texture& t, glm::vec2 lo, glm::vec2 hi, Gradient g, Sdf sdf) {
    // The box grows by a texel for the soft edge, then is cut to the texture so that no texel
    // outside it is read or written.
    const int x0 = std::max(0, int(std::floor(lo.x - 1))),
              x1 = std::min(t.width - 1, int(std::ceil(hi.x + 1)));
    const int y0 = std::max(0, int(std::floor(lo.y - 1))),
              y1 = std::min(t.height - 1, int(std::ceil(hi.y + 1)));
    // A box without height would otherwise divide by zero in the gradient.
    const float span = std::max(hi.y - lo.y, 1e-3f);
    for (int y = y0; y <= y1; ++y) {
        const float py = y + 0.5f;
        const Color c = Mix(g.bottom, g.top, std::clamp((py - lo.y) / span, 0.0f, 1.0f));
        // Fully covered by an opaque colour, blending gives the colour itself: set it straight
        // (a screen-sized panel is millions of texels, drawn while the page starts).
        const bool opaque = c.a == 1.0f;
        const std::uint32_t solid = Pack(c);
        for (int x = x0; x <= x1; ++x) {
            // Coverage is 0.5 right on the edge, 1 from half a texel inside and 0 from half a
            // texel outside.
            const float cover = std::clamp(0.5f - sdf(glm::vec2{x + 0.5f, py}), 0.0f, 1.0f);
            if (opaque && cover >= 1.0f)
                t.Set(x, y, solid);
            else if (cover > 0)
                Blend(t, x, y, c, cover);
        }
    }
}

// Folds the point into one quadrant and measures to the box shrunk by r, then takes r off again.
// For a box from 0 to 10 with r 2, the corner (10, 10) gives q (2, 2) and a distance of 2.83 - 2 =
// 0.83: outside, as the corner is rounded away.
float RoundedBoxDistance(glm::vec2 p, glm::vec2 lo, glm::vec2 hi, float r) {
    const glm::vec2 c = (lo + hi) * 0.5f, half = (hi - lo) * 0.5f;
    // A radius above half the shorter side would turn the shrunken box inside out.
    r = std::clamp(r, 0.0f, std::min(half.x, half.y));
    const glm::vec2 q = glm::abs(p - c) - (half - glm::vec2(r));
    return glm::length(glm::max(q, glm::vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

float SegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // h is the nearest point's place along the segment, held to 0..1 so the ends come out round.
    // Equal end points act as a single dot.
    const float h = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - a - ab * h);
}

glm::vec2 OnCircle(glm::vec2 c, float r, float deg) {
    const float a = deg * std::numbers::pi_v<float> / 180.0f;
    return c + r * glm::vec2{std::cos(a), std::sin(a)};
}

} // namespace

Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color Shade(Color c, float f) {
    // Factors above 1 brighten until a channel reaches 1.
    return {std::clamp(c.r * f, 0.0f, 1.0f), std::clamp(c.g * f, 0.0f, 1.0f), std::clamp(c.b * f, 0.0f, 1.0f),
            c.a};
}

void Clear(Texture& t, Color c) {
    std::fill(t.texels.begin(), t.texels.end(), Pack(c));
}

void RoundedRect(Texture& t, glm::vec2 lo, glm::vec2 hi, float radius, Gradient fill) {
    FillSdf(t, lo, hi, fill, [&](glm::vec2 p) { return RoundedBoxDistance(p, lo, hi, radius); });
}

void RoundedFrame(Texture& t, glm::vec2 lo, glm::vec2 hi, float radius, float thickness, Color c) {
    FillSdf(t, lo, hi, Gradient::Flat(c), [&](glm::vec2 p) {
        const float d = RoundedBoxDistance(p, lo, hi, radius);
        // Inside only where d lies between -thickness and 0. With thickness 4, d -1 gives -1
        // (painted) and d -5 gives 1 (left alone).
        return std::max(d, -d - thickness);
    });
}

void Disc(Texture& t, glm::vec2 centre, float radius, const Color& centreColor, const Color& rim) {
    const int x0 = std::max(0, int(centre.x - radius - 1)),
              x1 = std::min(t.width - 1, int(centre.x + radius + 1));
    const int y0 = std::max(0, int(centre.y - radius - 1)),
              y1 = std::min(t.height - 1, int(centre.y + radius + 1));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float d = glm::length(glm::vec2{x + 0.5f, y + 0.5f} - centre);
            const float cover = std::clamp(0.5f - (d - radius), 0.0f, 1.0f);
            if (cover > 0)
                Blend(t, x, y, Mix(centreColor, rim, std::min(d / std::max(radius, 1e-3f), 1.0f)), cover);
        }
}

void Ring(Texture& t, glm::vec2 centre, float radius, float thickness, const Color& c) {
    const glm::vec2 ext(radius + thickness);
    // The radius runs along the middle of the band: radius 10 and thickness 4 paint from 8 to 12.
    FillSdf(t, centre - ext, centre + ext, Gradient::Flat(c),
            [&](glm::vec2 p) { return std::abs(glm::length(p - centre) - radius) - thickness * 0.5f; });
}

void Line(Texture& t, glm::vec2 a, glm::vec2 b, float width, Color c) {
    // The stroke reaches only half of width past its points, so this margin holds the round ends.
    const glm::vec2 ext(width);
    FillSdf(t, glm::min(a, b) - ext, glm::max(a, b) + ext, Gradient::Flat(c),
            [&](glm::vec2 p) { return SegmentDistance(p, a, b) - width * 0.5f; });
}

void Arc(Texture& t, glm::vec2 centre, float radius, float a0, float a1, float width, Color c) {
    if (a1 < a0) std::swap(a0, a1);
    const glm::vec2 ends[2] = {OnCircle(centre, radius, a0), OnCircle(centre, radius, a1)};
    const glm::vec2 ext(radius + width);
    FillSdf(t, centre - ext, centre + ext, Gradient::Flat(c), [&](glm::vec2 p) {
        const glm::vec2 v = p - centre;
        float deg = std::atan2(v.y, v.x) * 180.0f / std::numbers::pi_v<float>;
        // atan2 gives -180 to 180, so the angle is raised to a0 or above before it is compared.
        // For an arc from 90 to 270, a point at -135 becomes 225 and lies within the sweep.
        while (deg < a0)
            deg += 360;
        // Past the sweep the nearer end point counts, which forms the round caps.
        float d = deg <= a1 ? std::abs(glm::length(v) - radius)
                            : std::min(glm::length(p - ends[0]), glm::length(p - ends[1]));
        return d - width * 0.5f;
    });
}

void Polygon(Texture& t, const std::vector<glm::vec2>& pts, Gradient fill) {
    // Fewer than three points enclose no area, and pts[0] below needs at least one.
    if (pts.size() < 3) return;
    glm::vec2 lo = pts[0], hi = pts[0];
    for (auto p : pts) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    FillSdf(t, lo, hi, fill, [&](glm::vec2 p) {
        bool inside = false;
        float d = 1e9f;
        // j trails i by one and starts at the last point, so the closing edge is tested too.
        for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const glm::vec2 a = pts[i], b = pts[j];
            // Each edge crossed to the right of p flips inside. A level edge fails the first test,
            // so the division never sees equal heights.
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
                inside = !inside;
            d = std::min(d, SegmentDistance(p, a, b));
        }
        return inside ? -d : d;
    });
}

std::vector<glm::vec2> StarPoints(glm::vec2 centre, float outer, float inner, float rotationDeg) {
    std::vector<glm::vec2> pts;
    for (int i = 0; i < 10; ++i)
        pts.push_back(OnCircle(centre, i % 2 ? inner : outer, rotationDeg + i * 36.0f));
    return pts;
}

void Digit(Texture& t, int digit, glm::vec2 lo, glm::vec2 hi, float stroke, Color c) {
    // Segments a..g as bits 0..6: top, upper right, lower right, bottom, lower left, upper left, middle.
    static constexpr int kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    if (digit < 0 || digit > 9) return;
    const float h = stroke * 0.5f;
    // Centre lines sit half a stroke inside the box so that the strokes stay in it: a box from 0
    // to 20 with stroke 4 gives 2 and 18.
    float l = lo.x + h, r = hi.x - h;
    if (digit == 1) l = r = (lo.x + hi.x) * 0.5f; // a lone stroke looks best centred
    const float b = lo.y + h, tp = hi.y - h, m = (lo.y + hi.y) * 0.5f;
    const glm::vec2 seg[7][2] = {{{l, tp}, {r, tp}}, {{r, tp}, {r, m}}, {{r, m}, {r, b}}, {{l, b}, {r, b}},
                                 {{l, m}, {l, b}},   {{l, tp}, {l, m}}, {{l, m}, {r, m}}};
    const int mask = kSegments[digit];
    // One pass over the union so that joints are not painted twice.
    FillSdf(t, lo, hi, Gradient::Flat(c), [&](glm::vec2 p) {
        float d = 1e9f;
        for (int s = 0; s < 7; ++s)
            if (mask & (1 << s)) d = std::min(d, SegmentDistance(p, seg[s][0], seg[s][1]));
        // The nearest lit segment decides, so overlapping ends merge into one shape.
        return d - h;
    });
}

} // namespace engine::paint
