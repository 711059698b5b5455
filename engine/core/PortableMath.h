#pragma once
// Trigonometry that gives the same bits on every machine: the C libraries round sin, cos,
// atan2 and friends each their own way (glibc on the desktop, musl in the page), and a
// last bit that differs reaches a block's place and then the whole game. These use only
// +, -, *, / and sqrt on doubles, which IEEE 754 rounds one way everywhere, then round
// once to float. Accurate to within an ulp of float; quarter turns in degrees are exact.
namespace engine::portable {

double Sin(double x); // radians
double Cos(double x);
double Atan(double x);
double Atan2(double y, double x);
double Acos(double x); // x clamped to [-1, 1]

float Sin(float x); // radians
float Cos(float x);
float Tan(float x);
float Acos(float x);
float Atan2(float y, float x);

// Sine and cosine of a turn in degrees: 0, 90, 180 and 270 (and their whole turns) are
// exact, so that cells turned by quarter turns land on their places without drift.
void SinCosDegrees(float degrees, float& s, float& c);

} // namespace engine::portable
