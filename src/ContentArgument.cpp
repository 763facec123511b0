/*
 * Walks the argument once from left to right: it is cut into pairs at commas, each key is cut into
 * parts at dots, and the parts lead down from one root table, with inner tables made on the way
 * and shared by keys with the same prefix. The last part receives the converted value. The first
 * fault throws, so a caller gets a complete record or none.
 */
#include "ContentArgument.hpp"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace ContentArgument {

namespace {

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

nk::Value valueOf(const std::string& text) {
    if (text.empty() || text.size() > 64) return nk::Value(text);
    if (text == "true" || text == "false") return nk::Value(text == "true");
    char* end = nullptr;
    double number = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it cannot read, so "12px" stays a text; "inf" and "nan"
    // are read in full but fail the finite test.
    if (end == text.c_str() + text.size() && std::isfinite(number)) return nk::Value(number);
    return nk::Value(text);
}

}  // namespace

nk::Value parse(const std::string& arg) {
    if (arg.size() > kMaxLength) throw Malformed("the content argument is longer than 4096 characters");
    if (arg.find('=') == std::string::npos) return nk::Value(arg);
    auto record = nk::Table::make();
    for (const std::string& pair : split(arg, ',')) {
        auto equals = pair.find('=');
        // Only the first "=" divides the pair, so "a=b=c" sets a to the text "b=c".
        if (equals == std::string::npos || equals == 0) {
            throw Malformed("the content argument \"" + arg + "\" has \"" + pair + "\", not key=value");
        }
        auto keys = split(pair.substr(0, equals), '.');
        if (keys.size() > kMaxDepth) throw Malformed("the key of \"" + pair + "\" nests deeper than 8");
        nk::TablePtr at = record;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const std::string& key = keys[i];
            if (key.empty()) throw Malformed("the key of \"" + pair + "\" has an empty part");
            nk::Value held = at->get(key);
            // A table already held counts as set too: "a.b=1,a=2" fails here, while "a=1,a.b=2"
            // fails in the last branch.
            if (i + 1 == keys.size()) {
                if (!held.isNil()) throw Malformed("the content argument sets \"" + pair.substr(0, equals) + "\" twice");
                at->set(key, valueOf(pair.substr(equals + 1)));
            } else if (held.isNil()) {
                auto inner = nk::Table::make();
                at->set(key, inner);
                at = inner;
            } else if (held.isTable()) {
                at = held.asTable();
            } else {
                throw Malformed("the content argument sets \"" + pair.substr(0, equals) + "\" inside a value");
            }
        }
    }
    return nk::Value(record);
}

}  // namespace ContentArgument
