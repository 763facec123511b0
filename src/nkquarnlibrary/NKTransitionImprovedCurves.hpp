#pragma once
// The tween engine's 31 named curves over the one easing library. A curve
// takes the engine's argument order (elapsed, start, change, duration); the
// same names also answer in the platform's order (time, duration, start,
// change). A name outside the 31, or none, is "linear".
#include <string_view>

#include "engine/transitions/Easing.hpp"

namespace NKTransitionImproved {

using Curve = double (*)(double t, double b, double c, double d);

inline constexpr int kCurveCount = 31;

// The curve of `name`; linear for any other name.
Curve curve(std::string_view name);
// The same curve in the platform's argument order.
nk::easing::Function easing(std::string_view name);
// Whether `name` is one of the 31.
bool isCurve(std::string_view name);
// The name a bounce switches to: in <-> out of the same family; "linear" and
// the in-and-out forms are their own partners; empty for a name outside the 31.
std::string_view partner(std::string_view name);
// The 31 names, "linear" first.
const std::string_view* curveNames();

}  // namespace NKTransitionImproved
