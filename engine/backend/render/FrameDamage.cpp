/*
 * Compares two frames' step lists index by index and gathers one rectangle around what may look
 * different. Equal steps add nothing, a copy with nothing new but its version adds the place its
 * changed texels land on, and a step changed otherwise adds both its old and new bounds. Bounds
 * are cut to the step's view area and clip and to the target, so the result stays inside the
 * target.
 */
#include "engine/backend/render/FrameDamage.h"

#include <algorithm>
#include <cmath>

namespace engine::sdl {
namespace {

// Filtering reads a texel beside the one under a pixel, and destinations are
// rounded to whole pixels: a changed texel can reach this far beyond its own area.
constexpr float kMargin = 2;

PixelRect Around(float x0, float y0, float x1, float y1) {
    const int left = int(std::floor(x0 - kMargin)), top = int(std::floor(y0 - kMargin));
    const int right = int(std::ceil(x1 + kMargin)), bottom = int(std::ceil(y1 + kMargin));
    return {left, top, right - left, bottom - top};
}

// Where the step may draw at all: its view area and clip, in target pixels.
PixelRect DrawableArea(const DrawStep& s, PixelRect target) {
    if (s.kind == DrawStep::Kind::Clear) return target;
    PixelRect area = Intersect(s.view, target);
    if (!s.clip.empty())
        area = Intersect(area, {s.view.x + s.clip.x, s.view.y + s.clip.y, s.clip.w, s.clip.h});
    return area;
}

bool Turned(const DrawStep& s) {
    return s.flip != 0 || std::fmod(s.angle, 360.0) != 0;
}

// The target pixels that the step's texels in `texels` can reach.
PixelRect TexelsOnTarget(const DrawStep& s, PixelRect texels, PixelRect target) {
    // A turned picture moves texels off the plain scaling below, and an empty source would divide
    // by zero; both take the whole bounds.
    if (Turned(s) || s.source.empty()) return StepBounds(s, target);
    const PixelRect part = Intersect(texels, s.source);
    if (part.empty()) return {};
    const float sx = s.w / float(s.source.w), sy = s.h / float(s.source.h);
    const float left = float(s.view.x) + s.x, top = float(s.view.y) + s.y;
    // One texel is added on each side for the filter's neighbours. With 10 texels drawn 40 pixels
    // wide, sx is 4, so texel 3 reaches from 8 to 20 and, after the margin, from 6 to 22.
    const PixelRect reach =
        Around(left + float(part.x - s.source.x - 1) * sx, top + float(part.y - s.source.y - 1) * sy,
               left + float(part.x + part.w - s.source.x + 1) * sx,
               top + float(part.y + part.h - s.source.y + 1) * sy);
    return Intersect(reach, DrawableArea(s, target));
}

} // namespace

PixelRect Intersect(PixelRect a, PixelRect b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect Union(PixelRect a, PixelRect b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Contains(PixelRect outer, PixelRect inner) {
    return inner.empty() || Intersect(outer, inner) == inner;
}

PixelRect StepBounds(const DrawStep& s, PixelRect target) {
    const PixelRect area = DrawableArea(s, target);
    if (s.kind == DrawStep::Kind::Clear) return area;
    const float left = float(s.view.x) + s.x, top = float(s.view.y) + s.y;
    if (!Turned(s)) return Intersect(Around(left, top, left + s.w, top + s.h), area);
    // Turned about a point: the circle through the farthest corner holds every turn.
    const float cx = left + (s.hasCentre ? s.cx : s.w * 0.5f), cy = top + (s.hasCentre ? s.cy : s.h * 0.5f);
    float r = 0;
    for (const float px : {left, left + s.w})
        for (const float py : {top, top + s.h})
            r = std::max(r, std::hypot(px - cx, py - cy));
    return Intersect(Around(cx - r, cy - r, cx + r, cy + r), area);
}

std::optional<PixelRect> FrameDamage(const std::vector<DrawStep>& before, const std::vector<DrawStep>& now,
                                     const ChangedTexels& changed, PixelRect target) {
    if (before.size() != now.size()) return std::nullopt;
    PixelRect damage;
    for (std::size_t i = 0; i < now.size(); ++i) {
        const DrawStep& a = before[i];
        const DrawStep& b = now[i];
        // A picture of unknown identity may have changed even though the steps compare equal.
        const bool unknownPicture = b.kind == DrawStep::Kind::Copy && b.texture == 0;
        if (a == b && !unknownPicture) continue;
        // Copying the new version into the old step tests whether the contents are the one
        // difference.
        DrawStep sameVersion = a;
        sameVersion.version = b.version;
        if (b.texture != 0 && sameVersion == b && b.kind == DrawStep::Kind::Copy) {
            const std::optional<PixelRect> texels = changed(b.texture, a.version, b.version);
            damage = Union(damage, texels ? TexelsOnTarget(b, *texels, target) : StepBounds(b, target));
            continue;
        }
        // The old place needs repainting too, to bring back what lay under a step that moved or
        // shrank.
        damage = Union(damage, Union(StepBounds(a, target), StepBounds(b, target)));
    }
    return damage;
}

} // namespace engine::sdl
