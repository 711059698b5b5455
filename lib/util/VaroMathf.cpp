/*
 * Rounds scaled values and evaluates cubic curves; the vector routines run the scalar formulas
 * once per axis. They check the span length first, so too few elements throw before one is read,
 * and extra elements are ignored. The curve parameter is not clamped.
 */
#include "lib/util/VaroMathf.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace VaroLib {
namespace {

void Need(std::size_t got, std::size_t need, const char* routine, const char* what) {
    if (got < need)
        throw std::out_of_range(std::string(routine) + " needs at least " + std::to_string(need) + " " +
                                what + ", got " + std::to_string(got));
}

bool IsEven(double whole) {
    return std::fmod(whole, 2.0) == 0.0;
}

glm::vec3 Hermite(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, float step, float brend) {
    return {VaroMathf::HermitePoint(a.x, b.x, c.x, d.x, step, brend),
            VaroMathf::HermitePoint(a.y, b.y, c.y, d.y, step, brend),
            VaroMathf::HermitePoint(a.z, b.z, c.z, d.z, step, brend)};
}

} // namespace

// Rounds to steps of 1 / inadj, with exact halves going to the even neighbour: 1.25 with inadj 10
// gives 12.5, then 12, then 1.2, while 3.75 gives 37.5, then 38, then 3.8. Negative values mirror
// this.
float VaroMathf::RoundLimit(float indata, float inadj) {
    const float v = indata * inadj;
    const double wide = v;
    const double i = std::trunc(wide);
    const double f = wide - i;
    float r;
    if (v >= 0)
        r = f != 0.5 ? std::floor(v + 0.5f) : float(IsEven(i) ? i : i + 1);
    else
        r = f != -0.5 ? std::ceil(v - 0.5f) : float(IsEven(i) ? i : i - 1);
    return r / inadj;
}

float VaroMathf::BezierPoint(float p0, float p1, float p2, float p3, float s) {
    const float a = 1 - s;
    return s * s * s * p3 + (3 * a * s * s * p2 + (a * a * a * p0 + 3 * a * a * s * p1));
}

// The curve runs from secondp at range 0 to thirdp at 1; the outer points only shape the tangents.
// A brend of 1 flattens both tangents to zero. Points 0, 1, 3, 7 at range 0.5 with brend 0 have
// tangents 1.5 and 3 and give 1.8125.
float VaroMathf::HermitePoint(float firstp, float secondp, float thirdp, float fourthp, float range,
                              float brend) {
    const float t = range;
    const float t2 = t * t;
    const float t3 = t2 * t;
    const float k = (1 - brend) * 0.5f;
    const float m0 = ((secondp - firstp) + (thirdp - secondp)) * k;
    const float m1 = ((thirdp - secondp) + (fourthp - thirdp)) * k;
    const float h00 = 2 * t3 - 3 * t2 + 1;
    const float h10 = t3 - 2 * t2 + t;
    const float h11 = t3 - t2;
    const float h01 = 3 * t2 - 2 * t3;
    return h01 * thirdp + (h11 * m1 + (h10 * m0 + h00 * secondp));
}

glm::vec3 VaroMathf::CalcBezier(std::span<const tSplineData> inp, float step) {
    Need(inp.size(), 2, "CalcBezier", "nodes");
    // Each handle is added to its own node's position, the end node's included, so its sign
    // decides the side from which the curve arrives. mRot is not read here.
    const glm::vec3 p0 = inp[0].mPos, p1 = inp[0].mPos + inp[0].mPower;
    const glm::vec3 p2 = inp[1].mPos + inp[1].mPower, p3 = inp[1].mPos;
    return {BezierPoint(p0.x, p1.x, p2.x, p3.x, step), BezierPoint(p0.y, p1.y, p2.y, p3.y, step),
            BezierPoint(p0.z, p1.z, p2.z, p3.z, step)};
}

glm::vec3 VaroMathf::CalcHermitian(std::span<const tSplineData> p, float step, float brend) {
    Need(p.size(), 4, "CalcHermitian", "nodes");
    return Hermite(p[0].mPos, p[1].mPos, p[2].mPos, p[3].mPos, step, brend);
}

glm::vec3 VaroMathf::CalcHermitian(std::span<const glm::vec3> p, float step, float brend) {
    Need(p.size(), 4, "CalcHermitian", "points");
    return Hermite(p[0], p[1], p[2], p[3], step, brend);
}

} // namespace VaroLib
