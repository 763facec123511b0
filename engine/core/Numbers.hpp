#pragma once
// The one checked conversion from data numbers (JSON, text files, scripts,
// profiles) to integers. A plain cast of a NaN, an infinity or a number out of
// the integer's range is undefined behaviour; every reader goes through here.
#include <cmath>
#include <concepts>
#include <limits>
#include <optional>
#include <string>

namespace nk {

enum class Fraction {
    Refuse,    // the number must be whole ("3.5" is no count)
    Truncate,  // the fraction is dropped towards zero
};

// The integer `d` stands for, or nothing when it is not finite, not whole
// (under Fraction::Refuse) or outside [lo, hi].
template <std::integral Int>
std::optional<Int> toInteger(double d, Fraction fraction = Fraction::Refuse,
                             Int lo = std::numeric_limits<Int>::lowest(), Int hi = std::numeric_limits<Int>::max()) {
    if (!std::isfinite(d)) return std::nullopt;
    double whole = std::trunc(d);
    if (fraction == Fraction::Refuse && whole != d) return std::nullopt;
    // Compared as doubles: lo converts exactly enough, and hi + 1 is a power of
    // two for the full range, so no value that rounds onto the limit slips past.
    if (whole < static_cast<double>(lo)) return std::nullopt;
    if (hi == std::numeric_limits<Int>::max()) {
        if (whole >= static_cast<double>(std::numeric_limits<Int>::max() / 2 + 1) * 2.0) return std::nullopt;
    } else if (whole > static_cast<double>(hi)) {
        return std::nullopt;
    }
    return static_cast<Int>(whole);
}

// The integer nearest `d` within [lo, hi], for showing a number that came from
// data: a fraction is dropped, a number beyond the range (an infinity included)
// gives the range's end, and NaN gives 0 (or lo when 0 is outside the range).
template <std::integral Int>
Int clampedInteger(double d, Int lo = std::numeric_limits<Int>::lowest(), Int hi = std::numeric_limits<Int>::max()) {
    if (auto whole = toInteger<Int>(d, Fraction::Truncate, lo, hi)) return *whole;
    if (std::isnan(d)) return lo <= 0 && 0 <= hi ? Int{0} : lo;
    return d < 0 ? lo : hi;
}

// The text a reader's message shows for the expected range, "a whole number
// from lo to hi".
template <std::integral Int>
std::string wholeNumberRange(Int lo, Int hi) {
    return "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
}

}  // namespace nk
