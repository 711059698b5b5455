#pragma once
// How colours look to a player with a colour-vision deficiency, and how far apart two
// colours are to the eye: the severity-1 simulations of deuteranopia, protanopia and
// tritanopia of Machado, Oliveira and Fernandes (2009), applied to linear sRGB, and the
// CIE76 difference in CIELAB (about 2.3 is just noticeable; over 20, plainly different).
#include <algorithm>
#include <array>
#include <cmath>

namespace colour_vision {

using Rgb = std::array<float, 3>; // sRGB, 0..255
using Matrix = std::array<std::array<float, 3>, 3>;

struct Deficiency {
    const char* name;
    Matrix m;
};

inline constexpr std::array<Deficiency, 3> kDeficiencies{{
    {"deuteranopia",
     {{{0.367322f, 0.860646f, -0.227968f},
       {0.280085f, 0.672501f, 0.047413f},
       {-0.011820f, 0.042940f, 0.968881f}}}},
    {"protanopia",
     {{{0.152286f, 1.052583f, -0.204868f},
       {0.114503f, 0.786281f, 0.099216f},
       {-0.003882f, -0.048116f, 1.051998f}}}},
    {"tritanopia",
     {{{1.255528f, -0.076749f, -0.178779f},
       {-0.078411f, 0.930809f, 0.147602f},
       {0.004733f, 0.691367f, 0.303900f}}}},
}};

inline float ToLinear(float c) {
    c /= 255;
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
inline float ToSrgb(float c) {
    c = std::clamp(c, 0.0f, 1.0f);
    return 255 * (c <= 0.0031308f ? 12.92f * c : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f);
}

inline Rgb Simulate(const Rgb& c, const Matrix& m) {
    const Rgb l{ToLinear(c[0]), ToLinear(c[1]), ToLinear(c[2])};
    Rgb out{};
    for (int i = 0; i < 3; ++i)
        out[std::size_t(i)] =
            ToSrgb(m[std::size_t(i)][0] * l[0] + m[std::size_t(i)][1] * l[1] + m[std::size_t(i)][2] * l[2]);
    return out;
}

inline Rgb ToLab(const Rgb& c) {
    const float r = ToLinear(c[0]), g = ToLinear(c[1]), b = ToLinear(c[2]);
    const float x = (0.4124f * r + 0.3576f * g + 0.1805f * b) / 0.95047f;
    const float y = 0.2126f * r + 0.7152f * g + 0.0722f * b;
    const float z = (0.0193f * r + 0.1192f * g + 0.9505f * b) / 1.08883f;
    const auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

inline float Difference(const Rgb& a, const Rgb& b) {
    const Rgb la = ToLab(a), lb = ToLab(b);
    return std::sqrt((la[0] - lb[0]) * (la[0] - lb[0]) + (la[1] - lb[1]) * (la[1] - lb[1]) +
                     (la[2] - lb[2]) * (la[2] - lb[2]));
}

} // namespace colour_vision
