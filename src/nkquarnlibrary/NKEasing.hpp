#pragma once
// Easing combinators: new easings built from given ones (loops, phase
// shifts, reversals, mirrors, cut-out pieces, joins) and constant, triangle
// and one-dimensional Bezier easings. Every easing here takes the platform's
// order (time, maxTime, fromX, deltaX), so results can be handed to the
// engine's transitions or evaluated directly; the tween engine's named curves
// take another order and do not combine here.
#include <functional>
#include <vector>

namespace NKEasing {

using Easing = std::function<double(double time, double maxTime, double fromX, double deltaX)>;

// The triangle wave fromX + deltaX x (1 - |time - maxTime/2| / (maxTime/2)).
double continuousLoop(double time, double maxTime, double fromX, double deltaX);
// fromX at any time.
double constantFrom(double time, double maxTime, double fromX, double deltaX);

Easing constant(double value);
// Control points are fractions of the change; {0, 1} is linear, {} gives fromX.
Easing bezier1D(const std::vector<double>& controlPoints);
// Forward at double speed to the end at maxTime/2, then back to the start.
Easing loopEasing(Easing e);
Easing phaseEasing(Easing e, double phase);
Easing phaseFracEasing(Easing e, double phaseFrac);
Easing reverseEasing(Easing e);
// The same shape from the end value to the start value.
Easing mirrorEasing(Easing e);
// The piece of `e` between the two fractions of its time, stretched over the
// whole time and rescaled to run from fromX to fromX + deltaX.
Easing chopEasing(Easing e, double startFrac, double endFrac);
// The same with the range fixed now; the result reads only time and maxTime.
Easing chopEasing1D(Easing e, double startFrac, double endFrac, double maxTime, double fromX, double deltaX);
Easing zigZagEasings(Easing e1, Easing e2);
Easing concatEasingsFrac(Easing e1, Easing e2, double fraction = 0.5);

}  // namespace NKEasing
