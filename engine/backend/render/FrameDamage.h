#pragma once
// A frame's drawing as a list of plain steps, and the part of the target that can
// differ between two such lists. Kept free of SDL so that the arithmetic is tested
// on its own.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace engine::sdl {

// Pixels [x, x + w) x [y, y + h), rows top-down.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    bool operator==(const PixelRect&) const = default;
};
PixelRect Intersect(PixelRect a, PixelRect b);
PixelRect Union(PixelRect a, PixelRect b); // the smallest rectangle holding both
bool Contains(PixelRect outer, PixelRect inner);

struct DrawStep {
    enum class Kind : std::uint8_t { Clear, Fill, Copy };
    Kind kind = Kind::Copy;
    std::uint64_t texture = 0;        // the picture's identity; 0: unknown, counted as changed every frame
    std::uint64_t version = 0;        // its contents' version
    PixelRect source;                 // texels of the picture
    float x = 0, y = 0, w = 0, h = 0; // destination, in the view area's pixels
    double angle = 0;                 // degrees, clockwise on the screen
    bool hasCentre = false;           // turned about (cx, cy) of the destination, else its middle
    float cx = 0, cy = 0;
    int flip = 0;
    std::uint32_t colour = 0xFFFFFFFFu; // tint or fill colour, 0xRRGGBBAA
    int blend = 0;
    int scale = 0;
    PixelRect view; // the view area, in target pixels
    PixelRect clip; // in the view area's pixels; empty: the whole view area
    bool operator==(const DrawStep&) const = default;
};

// The target pixels a step may write (a little beyond, for filtering and rounding).
PixelRect StepBounds(const DrawStep& step, PixelRect target);

// The changed texels of `texture` between two versions, in its rows top-down;
// empty optional: not known.
using ChangedTexels =
    std::function<std::optional<PixelRect>(std::uint64_t texture, std::uint64_t from, std::uint64_t to)>;

// The part of `target` where drawing `now` over the result of drawing `before` can
// give other pixels than before. Empty optional: not known (the lists differ in length),
// so everything is drawn again; an empty rectangle: nothing changed.
std::optional<PixelRect> FrameDamage(const std::vector<DrawStep>& before, const std::vector<DrawStep>& now,
                                     const ChangedTexels& changed, PixelRect target);

} // namespace engine::sdl
