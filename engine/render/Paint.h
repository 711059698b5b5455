#pragma once
// Anti-aliased shape painting on CPU textures (texel centres at x + 0.5,
// y + 0.5, y up). Used to draw generated pictures and UI shapes. Every shape is
// blended over what is already there; gradients run from `bottom` to `top`.
#include "engine/picture/Texture.h"
#include "engine/render/Color.h"

#include <glm/vec2.hpp>
#include <vector>

namespace engine::paint {

struct Gradient {
    Color bottom{};
    Color top{};
    static Gradient Flat(Color c) { return {c, c}; }
};

Color Mix(Color a, Color b, float t);
Color Shade(Color c, float factor); // multiplies r, g, b; keeps alpha

void Clear(Texture& t, Color c = {0, 0, 0, 0});
void RoundedRect(Texture& t, glm::vec2 lo, glm::vec2 hi, float radius, Gradient fill);
// A rounded rectangle's border band of `thickness` inside its edge.
void RoundedFrame(Texture& t, glm::vec2 lo, glm::vec2 hi, float radius, float thickness, Color c);
// Disc with a radial gradient from `centre` colour to `rim` colour.
void Disc(Texture& t, glm::vec2 centre, float radius, const Color& centreColor, const Color& rim);
void Ring(Texture& t, glm::vec2 centre, float radius, float thickness, const Color& c);
// A stroke between two points with round ends.
void Line(Texture& t, glm::vec2 a, glm::vec2 b, float width, Color c);
// Circular arc from angle a0 to a1 (degrees, counter-clockwise), round ends.
void Arc(Texture& t, glm::vec2 centre, float radius, float a0, float a1, float width, Color c);
// Convex or star-shaped polygon (any simple polygon, even-odd fill).
void Polygon(Texture& t, const std::vector<glm::vec2>& pts, Gradient fill);
// Five-pointed star.
std::vector<glm::vec2> StarPoints(glm::vec2 centre, float outer, float inner, float rotationDeg = 90);
// A digit 0-9 drawn as rounded seven-segment strokes inside the box.
void Digit(Texture& t, int digit, glm::vec2 lo, glm::vec2 hi, float stroke, Color c);

} // namespace engine::paint
