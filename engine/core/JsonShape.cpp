/*
 * Checks that a decoded message is a record first, then that it nests no deeper than allowed.
 */
#include "engine/core/JsonShape.hpp"

namespace nk::json {

namespace {
bool withinDepth(const Value& v, int limit) {
    if (!v.isTable()) return true;
    // A table met at limit 0 is one too many: with a limit of 1, {"a":1} passes and {"a":{}} does
    // not.
    if (limit == 0) return false;
    bool within = true;
    v.asTable()->forEach([&](const Value&, const Value& inner) { within = within && withinDepth(inner, limit - 1); });
    return within;
}
}  // namespace

std::optional<std::string> shallowObjectFault(const Value& v, const std::string& text, int depth) {
    auto first = text.find_first_not_of(" \t\r\n");
    // The text's first character tells a record from a list, since both decode to tables.
    if (!v.isTable() || first == std::string::npos || text[first] != '{') return std::string("is not a JSON object");
    if (!withinDepth(v, depth)) return "nests deeper than " + std::to_string(depth);
    return std::nullopt;
}

}  // namespace nk::json
