#include "engine/native/ServiceTrace.hpp"

#include <cmath>

#include "engine/core/Error.hpp"
#include "engine/core/Json.hpp"
#include "engine/core/Runtime.hpp"

namespace nk {

namespace {
std::string valueJson(const Value& v) {
    // Functions and objects are written as null up front, without asking the encoder.
    if (v.isFunction() || v.isObject()) return "null";
    try {
        return json::encode(v);
    } catch (const Error&) {
        return "null";  // a record that holds itself
    }
}
}  // namespace

std::string ServiceTrace::argumentsJson(const Values& args) {
    // Only nils at the end are dropped, since one in the middle holds its place: (1, nil, 2, nil)
    // prints as [1,null,2].
    std::size_t n = args.size();
    while (n > 0 && args[n - 1].isNil()) --n;
    std::string out = "[";
    for (std::size_t i = 0; i < n; ++i) out += (i ? "," : "") + valueJson(args[i]);
    return out + "]";
}

void ServiceTrace::print(std::string line) {
    runtime_.console().print("service: " + std::to_string(std::llround(runtime_.now())) + " " + line);
}

void ServiceTrace::call(std::string_view name, std::string_view operation, const Values& args) {
    if (enabled_) print(std::string(name) + "." + std::string(operation) + " " + argumentsJson(args));
}

void ServiceTrace::report(std::string_view name, std::string_view event, const Value& detail) {
    if (enabled_) print(std::string(name) + " -> " + std::string(event) + " " + valueJson(detail));
}

}  // namespace nk
