#pragma once
// The one checked read of a data field's number (tag containers, run tunables,
// level and item data): the value where it lies in the field's range, else the
// field's default, with one warning per runtime naming the source (container
// or file) and the field. Absent values are no damage: the default, silently.
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/core/Value.hpp"

namespace nk {

// The range a data field's number must lie in, written beside the field's
// default: finite, within [lo, hi], and whole where the field counts things.
struct NumberRange {
    double lo;
    double hi;
    bool whole = false;

    bool admits(double d) const {
        return std::isfinite(d) && d >= lo && d <= hi && (!whole || std::trunc(d) == d);
    }
    // The nearest number the range admits (lo for a NaN).
    double nearest(double d) const {
        if (!(d >= lo)) return lo;
        if (d > hi) return hi;
        return whole ? std::trunc(d) : d;
    }
    // "a whole number from 1 to 8", "a number from 0 to 1"
    std::string text() const {
        char buffer[96];
        std::snprintf(buffer, sizeof buffer, "%s from %.10g to %.10g",
                      whole ? "a whole number" : "a number", lo, hi);
        return buffer;
    }
};

// A field of an authored record: its name, its default and the range beside it.
struct NumberField {
    std::string_view name;
    double fallback;
    NumberRange range;
};

// `fallback` is the field's default; one outside the range itself gives way to
// the range's nearest number, so the answer always lies in the range.
double checkedNumber(const Value& value, double fallback, const NumberRange& range,
                     std::string_view source, std::string_view field);
inline double checkedNumber(const Value& value, const NumberField& field, std::string_view source) {
    return checkedNumber(value, field.fallback, field.range, source, field.name);
}
// The warning for a bad value, printed at most once per source and field.
void warnOutOfRange(std::string_view source, std::string_view field, const Value& value,
                    const NumberRange& range);

}  // namespace nk
