#pragma once
// Readable names for parameterised cases: the words of a description joined
// into one identifier ("iPhone OS 7.1" -> "iPhoneOS7_1"), with the case's
// position as a suffix so equal descriptions stay distinct.
#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

namespace plumes::testing {

inline std::string caseName(std::string_view description, std::size_t index) {
    std::string out;
    for (char c : description) {
        unsigned char u = static_cast<unsigned char>(c);
        if (std::isalnum(u)) {
            out += c;
        } else if (c == '.' || c == ',' || c == '-') {
            if (!out.empty() && out.back() != '_') out += '_';
        }
    }
    return out + "_" + std::to_string(index);
}

}  // namespace plumes::testing
