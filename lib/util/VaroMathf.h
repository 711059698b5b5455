#pragma once
// Rounding to a step and cubic curves (Bezier, and Hermite with a tension), in
// single precision. Pure functions; the sums run in a fixed order so results
// repeat to the bit.
#include "lib/util/SplineData.h"

#include <glm/vec3.hpp>
#include <span>

namespace VaroLib {

struct VaroMathf {
    // `indata` rounded to the nearest multiple of 1 / `inadj`; exact halves go to
    // the even multiple on both sides of zero. `inadj` 0 gives NaN.
    static float RoundLimit(float indata, float inadj);
    // The cubic Bezier value at `s` (not clamped).
    static float BezierPoint(float p0, float p1, float p2, float p3, float s);
    // The Hermite segment from `secondp` (range 0) to `thirdp` (range 1), tangents from the
    // neighbours scaled by (1 - brend) / 2: brend 0 is Catmull-Rom, 1 flat. `range` is not clamped.
    static float HermitePoint(float firstp, float secondp, float thirdp, float fourthp, float range,
                              float brend);

    // One Bezier segment from inp[0] to inp[1] through their handles; throws
    // std::out_of_range with fewer than 2 nodes; later nodes are ignored.
    static glm::vec3 CalcBezier(std::span<const tSplineData> inp, float step);
    // One Hermite segment from p[1] to p[2], shaped by p[0] and p[3]; throws
    // std::out_of_range with fewer than 4 entries; later entries are ignored.
    static glm::vec3 CalcHermitian(std::span<const tSplineData> p, float step, float brend);
    static glm::vec3 CalcHermitian(std::span<const glm::vec3> p, float step, float brend);
};

} // namespace VaroLib
