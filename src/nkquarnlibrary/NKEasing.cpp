/*
 * Easings are built here from other easings: a combinator returns a closure that owns the easing
 * it was given and changes the time, the start value or the change before passing the call on. The
 * closures share no state, so results can be nested. The cut-out piece needs its start and end
 * values, which it finds by evaluating the easing at both cut points and solving for a new range.
 * Where maxTime serves as a divisor it must not be zero.
 */
#include "nkquarnlibrary/NKEasing.hpp"

#include <cmath>
#include <utility>

#include "nkquarnlibrary/NKMath.hpp"

namespace NKEasing {
namespace {

// The remainder of `t` by `m`, in [0, m).
double wrap(double t, double m) {
    // fmod keeps the sign of `t`, so a negative remainder is moved up by `m`: with m = 100, t =
    // -30 gives -30 and then 70.
    double r = std::fmod(t, m);
    return r < 0 ? r + m : r;
}

struct Rescale {
    double from, delta;
};

// Finds the range that makes the piece run from fromX to fromX + deltaX, for an easing of the form
// fromX + deltaX x shape(time) whose values at the two times differ. Linear, cut from 0.25 to
// 0.75, with fromX 0 and deltaX 10: the values are 2.5 and 7.5, so k = 2 and offset = -5, giving
// from -5 and delta 20.
Rescale rescaleOf(const Easing& e, double startTime, double endTime, double maxTime, double fromX, double deltaX) {
    double startValue = e(startTime, maxTime, fromX, deltaX);
    double endValue = e(endTime, maxTime, fromX, deltaX);
    double k = deltaX / (endValue - startValue);
    double offset = fromX - k * startValue;
    return {k * fromX + offset, k * deltaX};
}

}  // namespace

double continuousLoop(double time, double maxTime, double fromX, double deltaX) {
    double half = maxTime / 2;
    return fromX + deltaX * (1 - std::abs(time - half) / half);
}

double constantFrom(double, double, double fromX, double) { return fromX; }

Easing constant(double value) {
    return [value](double, double, double, double) { return value; };
}

// Turns the control points into power coefficients once, leaving a call one pass over them. {0, 0,
// 1} gives the coefficients 0, 0 and 1, which is the curve u x u.
Easing bezier1D(const std::vector<double>& p) {
    std::vector<double> coefficients;
    if (!p.empty()) {
        const int n = static_cast<int>(p.size()) - 1;
        for (int j = 0; j <= n; ++j) {
            double sum = 0;
            for (int i = 0; i <= j; ++i) {
                double sign = (i + j) % 2 == 0 ? 1 : -1;
                sum += sign * p[i] / (NKMath::factorial(i) * NKMath::factorial(j - i));
            }
            coefficients.push_back(NKMath::factorial(n) / NKMath::factorial(n - j) * sum);
        }
    }
    return [coefficients = std::move(coefficients)](double time, double maxTime, double fromX, double deltaX) {
        double u = time / maxTime, power = 1, sum = 0;
        for (double c : coefficients) {
            sum += c * power;
            power *= u;
        }
        return fromX + deltaX * sum;
    };
}

Easing loopEasing(Easing e) {
    return [e = std::move(e)](double time, double maxTime, double fromX, double deltaX) {
        // With maxTime 100, the times 25, 50 and 75 read `e` at 50, 100 and 50.
        return e(maxTime - std::abs(2 * (time - maxTime / 2)), maxTime, fromX, deltaX);
    };
}

Easing phaseEasing(Easing e, double phase) {
    return [e = std::move(e), phase](double time, double maxTime, double fromX, double deltaX) {
        // The wrapped time stays below maxTime, so with phase 0 the time maxTime itself reads `e`
        // at 0.
        return e(wrap(time + phase, maxTime), maxTime, fromX, deltaX);
    };
}

Easing phaseFracEasing(Easing e, double phaseFrac) {
    return [e = std::move(e), phaseFrac](double time, double maxTime, double fromX, double deltaX) {
        return e(wrap(time + phaseFrac * maxTime, maxTime), maxTime, fromX, deltaX);
    };
}

Easing reverseEasing(Easing e) {
    return [e = std::move(e)](double time, double maxTime, double fromX, double deltaX) {
        return e(maxTime - time, maxTime, fromX, deltaX);
    };
}

Easing mirrorEasing(Easing e) {
    return [e = std::move(e)](double time, double maxTime, double fromX, double deltaX) {
        return e(time, maxTime, fromX + deltaX, -deltaX);
    };
}

Easing chopEasing(Easing e, double startFrac, double endFrac) {
    return [e = std::move(e), startFrac, endFrac](double time, double maxTime, double fromX, double deltaX) {
        double startTime = startFrac * maxTime;
        // Worked out again at each call, because fromX and deltaX are known only then.
        Rescale r = rescaleOf(e, startTime, endFrac * maxTime, maxTime, fromX, deltaX);
        return e((endFrac - startFrac) * time + startTime, maxTime, r.from, r.delta);
    };
}

Easing chopEasing1D(Easing e, double startFrac, double endFrac, double maxTime, double fromX, double deltaX) {
    double startTime = startFrac * maxTime;
    // Must come before `e` is moved into the closure, since it evaluates `e`.
    Rescale r = rescaleOf(e, startTime, endFrac * maxTime, maxTime, fromX, deltaX);
    double shrink = endFrac - startFrac;
    return [e = std::move(e), startTime, shrink, r](double time, double maxTimeNow, double, double) {
        return e(shrink * time + startTime, maxTimeNow, r.from, r.delta);
    };
}

Easing zigZagEasings(Easing e1, Easing e2) {
    return [e1 = std::move(e1), e2 = std::move(e2)](double time, double maxTime, double fromX, double deltaX) {
        // Both halves reach their easing's end at maxTime/2, so the second easing is run
        // backwards: with maxTime 100, time 75 reads e2 at 50.
        if (time <= maxTime / 2) return e1(2 * time, maxTime, fromX, deltaX);
        return e2(2 * (maxTime - time), maxTime, fromX, deltaX);
    };
}

Easing concatEasingsFrac(Easing e1, Easing e2, double fraction) {
    return [e1 = std::move(e1), e2 = std::move(e2), fraction](double time, double maxTime, double fromX,
                                                              double deltaX) {
        // Each easing covers the full change, so the second starts from fromX again. With fraction
        // 0.25 and maxTime 100, time 10 reads e1 at 40 and time 40 reads e2 at 20.
        if (time <= fraction * maxTime) return e1(time / fraction, maxTime, fromX, deltaX);
        return e2((time - fraction * maxTime) / (1 - fraction), maxTime, fromX, deltaX);
    };
}

}  // namespace NKEasing
