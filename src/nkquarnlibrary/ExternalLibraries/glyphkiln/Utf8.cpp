/*
 * Decodes one character per call: the lead byte fixes the length, continuation bytes add six bits
 * each, and a range check then decides whether the result counts. The position passed in must lie
 * inside the text, since the first byte is read without a check.
 */
#include "nkquarnlibrary/ExternalLibraries/glyphkiln/Utf8.hpp"

namespace glyphkiln {

namespace {
bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Sequence length announced by a lead byte; 0 when the byte cannot lead.
int announcedLength(unsigned char b) {
    if (b < 0x80) return 1;
    if (b >= 0xC2 && b <= 0xDF) return 2;
    if ((b & 0xF0) == 0xE0) return 3;
    if (b >= 0xF0 && b <= 0xF4) return 4;
    return 0;
}
}  // namespace

Utf8Char decodeUtf8(std::string_view text, std::size_t& pos) {
    Utf8Char c;
    std::size_t start = pos;
    auto lead = static_cast<unsigned char>(text[pos++]);
    int length = announcedLength(lead);
    if (length == 0) {
        c.bytes = text.substr(start, 1);
        return c;
    }
    // Keeps the lead byte's payload bits: for length 3 the mask is 0x7F >> 3 = 0x0F, so E2 82 AC
    // gives 0x2, then 0x82, then 0x20AC.
    char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    int got = 1;
    while (got < length && pos < text.size() && isContinuation(static_cast<unsigned char>(text[pos]))) {
        cp = (cp << 6) | (static_cast<unsigned char>(text[pos++]) & 0x3F);
        ++got;
    }
    c.bytes = text.substr(start, pos - start);
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    bool inRange = cp >= kSmallest[length] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    c.wellFormed = got == length && inRange;
    c.codePoint = c.wellFormed ? cp : 0;
    return c;
}

}  // namespace glyphkiln
