/*
 * Turns a loosely typed value into a number inside its range, or into the default with a warning.
 * checkedNumber decides, and warnOutOfRange remembers the source and field pairs already reported
 * in a service of the current runtime, so a repeated bad value stays quiet but still gets the
 * default.
 */
#include "engine/core/CheckedNumber.hpp"

#include <set>
#include <string>

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"

namespace nk {

namespace {
constexpr std::size_t kShownText = 40;  // a long text is cut in the message

// The fields already reported, so a value read at every spawn warns once.
struct Reported {
    std::set<std::string, std::less<>> fields;
};
}  // namespace

void warnOutOfRange(std::string_view source, std::string_view field, const Value& value,
                    const NumberRange& range) {
    std::string key;
    // The newline keeps the parts apart: "ab" with "c" and "a" with "bc" give different keys.
    key.append(source).append("\n").append(field);
    auto& reported = rt().service<Reported>().fields;
    if (!reported.insert(std::move(key)).second) return;
    std::string text(source);
    text.append(", field \"").append(field).append("\": ");
    if (value.isNumber())
        text.append(value.toString());
    else if (value.isString())
        text.append("the text \"").append(value.asString().substr(0, kShownText)).append("\"");
    else
        text.append("a ").append(value.kindName());
    text.append(" is not ").append(range.text()).append("; the default is kept");
    warn("CheckedNumber", "read", text);
}

double checkedNumber(const Value& value, double fallback, const NumberRange& range,
                     std::string_view source, std::string_view field) {
    // Settled before the value is looked at: in a range from 1 to 8, a default of 12 becomes 8,
    // which a nil value then returns without a warning.
    double answer = range.admits(fallback) ? fallback : range.nearest(fallback);
    if (value.isNil()) return answer;
    if (value.isNumber() && range.admits(value.asNumber())) return value.asNumber();
    warnOutOfRange(source, field, value, range);
    return answer;
}

}  // namespace nk
