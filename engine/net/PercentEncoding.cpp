/*
 * Converts between raw bytes and percent-encoded text, and builds the form text of name/value
 * pairs on top of that. Decoding is strict: one malformed escape makes the whole result empty, and
 * formDecode passes that failure on. formEncode writes a space as "%20", while formDecode accepts
 * both that and "+".
 */
#include "engine/net/PercentEncoding.hpp"

namespace nk {

namespace {

bool isUnreserved(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '~';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string percentEncode(std::string_view bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size());
    // Taken as unsigned char so that bytes from 0x80 up index the digit table correctly: 0xE9
    // gives 14 and 9, hence "%E9".
    for (unsigned char c : bytes) {
        if (isUnreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

std::optional<std::string> percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // The bounds test covers both digits, since the second is read only when the first is
        // valid. "%2F" gives 2 * 16 + 15 = 47, a "/"; a text ending in "%2" fails.
        int hi = i + 2 < text.size() ? hexValue(text[i + 1]) : -1;
        int lo = hi >= 0 ? hexValue(text[i + 2]) : -1;
        if (lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return out;
}

std::string formEncode(const FormItems& items) {
    std::string out;
    for (const auto& [name, value] : items) {
        if (!out.empty()) out += '&';
        out += percentEncode(name) + "=" + percentEncode(value);
    }
    return out;
}

std::optional<FormItems> formDecode(std::string_view text) {
    FormItems items;
    while (!text.empty()) {
        std::size_t amp = text.find('&');
        std::string item(text.substr(0, amp));
        text = amp == std::string_view::npos ? std::string_view() : text.substr(amp + 1);
        if (item.empty()) continue;
        // Done before the escapes are decoded, so that an encoded plus, "%2B", stays a plus.
        for (char& c : item) {
            if (c == '+') c = ' ';
        }
        // Splits at the first "=" of the still encoded text: "a=b=c" gives the value "b=c", and a
        // "%3D" in a name does not split it.
        std::size_t equals = item.find('=');
        auto name = percentDecode(std::string_view(item).substr(0, equals));
        auto value = percentDecode(equals == std::string::npos ? std::string_view() : std::string_view(item).substr(equals + 1));
        if (!name || !value) return std::nullopt;
        items.emplace_back(std::move(*name), std::move(*value));
    }
    return items;
}

}  // namespace nk
