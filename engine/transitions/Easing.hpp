#pragma once
// The easing functions of the whole system, in the platform's argument order
// (t, d, b, c): elapsed time, duration, start value, change. Each answers the
// value at time t; t = 0 gives b and t = d gives b + c. Plain functions, so the
// tween engine's named curves and the engine's transitions share them.
#include <string_view>

namespace nk::easing {

using Function = double (*)(double t, double d, double b, double c);

double linear(double t, double d, double b, double c);

double inQuad(double t, double d, double b, double c);
double outQuad(double t, double d, double b, double c);
double inOutQuad(double t, double d, double b, double c);

double inCubic(double t, double d, double b, double c);
double outCubic(double t, double d, double b, double c);
double inOutCubic(double t, double d, double b, double c);

double inQuart(double t, double d, double b, double c);
double outQuart(double t, double d, double b, double c);
double inOutQuart(double t, double d, double b, double c);

double inQuint(double t, double d, double b, double c);
double outQuint(double t, double d, double b, double c);
double inOutQuint(double t, double d, double b, double c);

double inSine(double t, double d, double b, double c);
double outSine(double t, double d, double b, double c);
double inOutSine(double t, double d, double b, double c);

double inExpo(double t, double d, double b, double c);
double outExpo(double t, double d, double b, double c);
double inOutExpo(double t, double d, double b, double c);

double inCirc(double t, double d, double b, double c);
double outCirc(double t, double d, double b, double c);
double inOutCirc(double t, double d, double b, double c);

// Overshoot 1.70158.
double inBack(double t, double d, double b, double c);
double outBack(double t, double d, double b, double c);
double inOutBack(double t, double d, double b, double c);

// Period d x 0.3 (d x 0.45 for inOut), amplitude |c|.
double inElastic(double t, double d, double b, double c);
double outElastic(double t, double d, double b, double c);
double inOutElastic(double t, double d, double b, double c);

double inBounce(double t, double d, double b, double c);
double outBounce(double t, double d, double b, double c);
double inOutBounce(double t, double d, double b, double c);

// By the name the functions carry here ("linear", "inQuad", "outBounce", ...); null for others.
Function byName(std::string_view name);

}  // namespace nk::easing
