/*
 * Computes animation curves as plain functions of elapsed time. A curve turns t and d into a
 * fraction through `progress`, shapes that fraction, then scales the result by c and adds b.
 * `byName` ties the curves to the names a parameter record may use. No call leaves state for the
 * next, so the order of calls is free. The fraction is not clamped in general: a polynomial curve
 * runs on past its ends when t leaves the range 0 to d.
 */
#include "engine/transitions/Easing.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace nk::easing {

namespace {
constexpr double kPi = std::numbers::pi;
// With this factor `inBack` dips about 0.1 c below the start, near p = 0.42, before it rises.
constexpr double kOvershoot = 1.70158;

// Progress from 0 to 1; a duration of 0 or less counts as already done.
double progress(double t, double d) { return d > 0 ? t / d : 1.0; }

}  // namespace

double linear(double t, double d, double b, double c) { return c * progress(t, d) + b; }

double inQuad(double t, double d, double b, double c) {
    double p = progress(t, d);
    return c * p * p + b;
}
double outQuad(double t, double d, double b, double c) {
    double p = progress(t, d);
    return -c * p * (p - 2) + b;
}
// Doubling p lets each half use its own parabola; they meet at b + c/2. At three quarters of the
// time p is 1.5, then 0.5 after the shift, which gives 0.875 c.
double inOutQuad(double t, double d, double b, double c) {
    double p = progress(t, d) * 2;
    if (p < 1) return c / 2 * p * p + b;
    p -= 1;
    return -c / 2 * (p * (p - 2) - 1) + b;
}

double inCubic(double t, double d, double b, double c) {
    double p = progress(t, d);
    return c * p * p * p + b;
}
// Shifting p to the range -1 to 0 turns the cubic's steep end into the beginning. Halfway, p is
// -0.5 and the result is 0.875 c.
double outCubic(double t, double d, double b, double c) {
    double p = progress(t, d) - 1;
    return c * (p * p * p + 1) + b;
}
double inOutCubic(double t, double d, double b, double c) {
    double p = progress(t, d) * 2;
    if (p < 1) return c / 2 * p * p * p + b;
    p -= 2;
    return c / 2 * (p * p * p + 2) + b;
}

double inQuart(double t, double d, double b, double c) {
    double p = progress(t, d);
    return c * p * p * p * p + b;
}
// An even power loses the sign of the shifted p, so the curve is negated here, unlike in the cubic
// and quintic versions.
double outQuart(double t, double d, double b, double c) {
    double p = progress(t, d) - 1;
    return -c * (p * p * p * p - 1) + b;
}
double inOutQuart(double t, double d, double b, double c) {
    double p = progress(t, d) * 2;
    if (p < 1) return c / 2 * p * p * p * p + b;
    p -= 2;
    return -c / 2 * (p * p * p * p - 2) + b;
}

double inQuint(double t, double d, double b, double c) {
    double p = progress(t, d);
    return c * p * p * p * p * p + b;
}
double outQuint(double t, double d, double b, double c) {
    double p = progress(t, d) - 1;
    return c * (p * p * p * p * p + 1) + b;
}
double inOutQuint(double t, double d, double b, double c) {
    double p = progress(t, d) * 2;
    if (p < 1) return c / 2 * p * p * p * p * p + b;
    p -= 2;
    return c / 2 * (p * p * p * p * p + 2) + b;
}

double inSine(double t, double d, double b, double c) {
    return -c * std::cos(progress(t, d) * (kPi / 2)) + c + b;
}
double outSine(double t, double d, double b, double c) { return c * std::sin(progress(t, d) * (kPi / 2)) + b; }
double inOutSine(double t, double d, double b, double c) {
    return -c / 2 * (std::cos(kPi * progress(t, d)) - 1) + b;
}

double inExpo(double t, double d, double b, double c) {
    double p = progress(t, d);
    // The power is still 1/1024 at p = 0, so the start is answered separately to give exactly b.
    return p <= 0 ? b : c * std::pow(2, 10 * (p - 1)) + b;
}
double outExpo(double t, double d, double b, double c) {
    double p = progress(t, d);
    // Without the test the curve would stop c/1024 short of its end value.
    return p >= 1 ? b + c : c * (-std::pow(2, -10 * p) + 1) + b;
}
double inOutExpo(double t, double d, double b, double c) {
    double p = progress(t, d);
    if (p <= 0) return b;
    if (p >= 1) return b + c;
    p *= 2;
    if (p < 1) return c / 2 * std::pow(2, 10 * (p - 1)) + b;
    return c / 2 * (-std::pow(2, -10 * (p - 1)) + 2) + b;
}

double inCirc(double t, double d, double b, double c) {
    double p = progress(t, d);
    // The floor of 0 keeps the root from turning into NaN when p leaves the range -1 to 1.
    return -c * (std::sqrt(std::max(0.0, 1 - p * p)) - 1) + b;
}
double outCirc(double t, double d, double b, double c) {
    double p = progress(t, d) - 1;
    return c * std::sqrt(std::max(0.0, 1 - p * p)) + b;
}
double inOutCirc(double t, double d, double b, double c) {
    double p = progress(t, d) * 2;
    if (p < 1) return -c / 2 * (std::sqrt(std::max(0.0, 1 - p * p)) - 1) + b;
    p -= 2;
    return c / 2 * (std::sqrt(std::max(0.0, 1 - p * p)) + 1) + b;
}

double inBack(double t, double d, double b, double c) {
    double p = progress(t, d);
    return c * p * p * ((kOvershoot + 1) * p - kOvershoot) + b;
}
double outBack(double t, double d, double b, double c) {
    double p = progress(t, d) - 1;
    return c * (p * p * ((kOvershoot + 1) * p + kOvershoot) + 1) + b;
}
double inOutBack(double t, double d, double b, double c) {
    // Each half is drawn at half height, so the factor is raised to about 2.595; the overshoot
    // then stays near 0.1 c, as in `inBack`.
    double s = kOvershoot * 1.525;
    double p = progress(t, d) * 2;
    if (p < 1) return c / 2 * (p * p * ((s + 1) * p - s)) + b;
    p -= 2;
    return c / 2 * (p * p * ((s + 1) * p + s) + 2) + b;
}

// Amplitude c, phase shift a quarter period.
double inElastic(double t, double d, double b, double c) {
    double p = progress(t, d);
    if (p <= 0) return b;
    // Also covers d of 0 or less, where `progress` answers 1: the division by `period` below is
    // then never reached with a zero period.
    if (p >= 1) return b + c;
    // At q = 0 the sine's argument is -s * 2 pi / period, a quarter turn back, so the sine is -1
    // and the curve arrives at b + c.
    double period = d * 0.3, s = period / 4, q = p - 1;
    return -(c * std::pow(2, 10 * q) * std::sin((q * d - s) * (2 * kPi) / period)) + b;
}
double outElastic(double t, double d, double b, double c) {
    double p = progress(t, d);
    if (p <= 0) return b;
    if (p >= 1) return b + c;
    double period = d * 0.3, s = period / 4;
    return c * std::pow(2, -10 * p) * std::sin((p * d - s) * (2 * kPi) / period) + c + b;
}
double inOutElastic(double t, double d, double b, double c) {
    double p = progress(t, d);
    if (p <= 0) return b;
    if (p >= 1) return b + c;
    // q runs from -1 to 1. At q = 0 the wave is -1, and both branches give b + c/2, so the halves
    // join without a jump.
    double period = d * 0.45, s = period / 4, q = p * 2 - 1;
    double wave = std::sin((q * d - s) * (2 * kPi) / period);
    if (q < 0) return -0.5 * c * std::pow(2, 10 * q) * wave + b;
    return 0.5 * c * std::pow(2, -10 * q) * wave + c + b;
}

double outBounce(double t, double d, double b, double c) {
    double p = progress(t, d);
    // 7.5625 is 2.75 squared, so this first arc reaches exactly c at p = 1/2.75, where the next
    // one takes over.
    if (p < 1 / 2.75) return c * (7.5625 * p * p) + b;
    if (p < 2 / 2.75) {
        // Centres the arc on its lowest point, at 0.75 c. At both edges p is 0.5/2.75 away from
        // it, which adds 0.25 and meets the neighbouring arcs at c.
        p -= 1.5 / 2.75;
        return c * (7.5625 * p * p + 0.75) + b;
    }
    if (p < 2.5 / 2.75) {
        p -= 2.25 / 2.75;
        return c * (7.5625 * p * p + 0.9375) + b;
    }
    p -= 2.625 / 2.75;
    return c * (7.5625 * p * p + 0.984375) + b;
}
double inBounce(double t, double d, double b, double c) {
    double p = progress(t, d);
    // `outBounce` run backwards and upside down. A duration of 1 makes its `progress` return the
    // fraction unchanged, and b is added only once, here.
    return c - outBounce(1 - p, 1, 0, c) + b;
}
double inOutBounce(double t, double d, double b, double c) {
    double p = progress(t, d);
    // Both halves are computed from a start of 0, since the scaling by 0.5 would otherwise halve b
    // as well.
    if (p < 0.5) return inBounce(p * 2, 1, 0, c) * 0.5 + b;
    return outBounce(p * 2 - 1, 1, 0, c) * 0.5 + c * 0.5 + b;
}

Function byName(std::string_view name) {
    static const std::pair<std::string_view, Function> table[] = {
        {"linear", linear},
        {"inQuad", inQuad}, {"outQuad", outQuad}, {"inOutQuad", inOutQuad},
        {"inCubic", inCubic}, {"outCubic", outCubic}, {"inOutCubic", inOutCubic},
        {"inQuart", inQuart}, {"outQuart", outQuart}, {"inOutQuart", inOutQuart},
        {"inQuint", inQuint}, {"outQuint", outQuint}, {"inOutQuint", inOutQuint},
        {"inSine", inSine}, {"outSine", outSine}, {"inOutSine", inOutSine},
        {"inExpo", inExpo}, {"outExpo", outExpo}, {"inOutExpo", inOutExpo},
        {"inCirc", inCirc}, {"outCirc", outCirc}, {"inOutCirc", inOutCirc},
        {"inBack", inBack}, {"outBack", outBack}, {"inOutBack", inOutBack},
        {"inElastic", inElastic}, {"outElastic", outElastic}, {"inOutElastic", inOutElastic},
        {"inBounce", inBounce}, {"outBounce", outBounce}, {"inOutBounce", inOutBounce},
    };
    // Names are compared exactly, case included. The table views string literals, so its names
    // stay valid for the whole run.
    for (const auto& [n, f] : table) {
        if (n == name) return f;
    }
    // `TransitionParams::fromTable` relies on null here to keep its default curve for an unknown
    // name.
    return nullptr;
}

}  // namespace nk::easing
