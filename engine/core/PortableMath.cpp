/*
 * Computes sine, cosine, arctangent and arccosine by bringing the argument into a small interval,
 * summing a fixed polynomial there and undoing the reduction. Sin and Cos share Reduce, whose
 * quarter number picks the series and its sign. Atan folds its argument up to twice, Atan2 adds
 * the quadrant, and Acos goes through Atan2. The float overloads work in double and round at the
 * end.
 */
#include "engine/core/PortableMath.h"

#include <cmath>

namespace engine::portable {
namespace {

constexpr double kPi = 3.141592653589793238462643383279502884;
constexpr double kHalfPiHi = 1.57079632679489655800e+00; // pi/2 split in two, for the reduction
constexpr double kHalfPiLo = 6.12323399573676603587e-17;
constexpr double kTwoOverPi = 0.636619772367581343075535053490057448;

// Taylor series on |r| <= pi/4, where the first term left out is below 1e-16.
double SinSeries(double r) {
    const double r2 = r * r;
    return r * (1 + r2 * (-1.0 / 6 +
                          r2 * (1.0 / 120 +
                                r2 * (-1.0 / 5040 +
                                      r2 * (1.0 / 362880 + r2 * (-1.0 / 39916800 +
                                                                 r2 * (1.0 / 6227020800.0 +
                                                                       r2 * (-1.0 / 1307674368000.0))))))));
}

double CosSeries(double r) {
    const double r2 = r * r;
    return 1 + r2 * (-1.0 / 2 +
                     r2 * (1.0 / 24 + r2 * (-1.0 / 720 +
                                            r2 * (1.0 / 40320 + r2 * (-1.0 / 3628800 +
                                                                      r2 * (1.0 / 479001600.0 +
                                                                            r2 * (-1.0 / 87178291200.0)))))));
}

// x = k * pi/2 + r with |r| <= pi/4 (about); returns r and the quarter k mod 4.
double Reduce(double x, int& quarter) {
    // Adding 0.5 before floor picks the nearest quarter turn: x = 2 gives floor(1.77) = 1 and r =
    // 0.429, so Sin(2) returns CosSeries(0.429), about 0.909.
    const double k = std::floor(x * kTwoOverPi + 0.5);
    // The high part goes first: the difference is then small enough for the low part to count,
    // while the two constants added together would round back to the high one.
    const double r = (x - k * kHalfPiHi) - k * kHalfPiLo;
    const double m = std::fmod(k, 4.0); // exact
    // fmod keeps the sign of k, so k = -1 has to be moved up to quarter 3.
    quarter = int(m < 0 ? m + 4 : m);
    return r;
}

// atan on [0, tan(pi/12)]: the series' first term left out is below 1e-18.
double AtanSeries(double t) {
    const double t2 = t * t;
    double sum = 0;
    for (int n = 14; n >= 0; --n)
        sum = (n % 2 ? -1.0 : 1.0) / (2 * n + 1) + t2 * sum;
    return t * sum;
}

} // namespace

double Sin(double x) {
    // Without this, Reduce would convert a NaN to int, which is undefined.
    if (!std::isfinite(x)) return x - x; // NaN
    int q = 0;
    const double r = Reduce(x, q);
    switch (q) {
    case 0:
        return SinSeries(r);
    case 1:
        return CosSeries(r);
    case 2:
        return -SinSeries(r);
    default:
        return -CosSeries(r);
    }
}

double Cos(double x) {
    if (!std::isfinite(x)) return x - x;
    int q = 0;
    const double r = Reduce(x, q);
    switch (q) {
    case 0:
        return CosSeries(r);
    case 1:
        return -SinSeries(r);
    case 2:
        return -CosSeries(r);
    default:
        return SinSeries(r);
    }
}

double Atan(double x) {
    if (std::isnan(x)) return x;
    const bool negative = x < 0;
    double t = negative ? -x : x;
    const bool inverted = t > 1;
    if (inverted) t = 1 / t;                      // atan(t) = pi/2 - atan(1/t); 1/inf is 0
    const double tanTwelfth = 2 - std::sqrt(3.0); // tan(pi/12)
    const bool shifted = t > tanTwelfth;
    if (shifted) { // atan(t) = pi/6 + atan((t*sqrt3 - 1) / (t + sqrt3))
        const double root3 = std::sqrt(3.0);
        // Maps (tan(pi/12), 1] onto about the same short interval either side of zero; t = 0.5
        // becomes -0.06.
        t = (t * root3 - 1) / (t + root3);
    }
    double a = AtanSeries(t);
    // The folds are undone in reverse order: for x = 2, -0.06 + 0.524 = 0.464, then 1.571 - 0.464
    // = 1.107.
    if (shifted) a += kPi / 6;
    if (inverted) a = kPi / 2 - a;
    return negative ? -a : a;
}

double Atan2(double y, double x) {
    if (std::isnan(x) || std::isnan(y)) return x + y;
    if (x == 0) {
        if (y == 0) return std::signbit(x) ? (std::signbit(y) ? -kPi : kPi) : y;
        return y > 0 ? kPi / 2 : -kPi / 2;
    }
    // The quotient of two infinities is NaN, so the diagonals are given directly.
    if (std::isinf(x) && std::isinf(y)) {
        const double a = x > 0 ? kPi / 4 : 3 * kPi / 4;
        return y > 0 ? a : -a;
    }
    const double a = Atan(y / x);
    if (x > 0) return a;
    // signbit tells -0 from 0, so y = -0 with x = -1 gives -pi.
    return std::signbit(y) ? a - kPi : a + kPi;
}

double Acos(double x) {
    if (std::isnan(x)) return x;
    x = x < -1 ? -1 : x > 1 ? 1 : x;
    // The factored form keeps digits near 1 and -1 that 1 - x * x would round away.
    return Atan2(std::sqrt((1 - x) * (1 + x)), x);
}

float Sin(float x) {
    return float(Sin(double(x)));
}
float Cos(float x) {
    return float(Cos(double(x)));
}
float Tan(float x) {
    return float(Sin(double(x)) / Cos(double(x)));
}
float Acos(float x) {
    return float(Acos(double(x)));
}
float Atan2(float y, float x) {
    return float(Atan2(double(y), double(x)));
}

void SinCosDegrees(float degrees, float& s, float& c) {
    if (degrees == 0) { // most nodes are not turned: skip the fmod
        s = 0;
        c = 1;
        return;
    }
    const float r = std::fmod(degrees, 360.0f);
    // -90 becomes 270 here, which gives s = -1 and c = 0.
    const float q = r < 0 ? r + 360.0f : r;
    if (q == 0 || q == 90 || q == 180 || q == 270) {
        s = q == 90 ? 1.0f : q == 270 ? -1.0f : 0.0f;
        c = q == 0 ? 1.0f : q == 180 ? -1.0f : 0.0f;
        return;
    }
    const float rad = degrees * 3.14159265358979323846f / 180.0f;
    s = Sin(rad);
    c = Cos(rad);
}

} // namespace engine::portable
