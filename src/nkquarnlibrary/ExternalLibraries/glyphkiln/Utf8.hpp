#pragma once
// UTF-8 decoding for the text layout: one character at a time, with its byte
// sequence, its code point and whether the sequence was well formed.
#include <cstdint>
#include <string_view>

namespace glyphkiln {

struct Utf8Char {
    std::string_view bytes;    // the bytes this character took
    char32_t codePoint = 0;    // 0 for a malformed sequence
    bool wellFormed = false;   // the sequence has the length its first byte announces
};

// Decodes the character that starts at `pos` and moves `pos` past it. A
// malformed sequence (stray continuation byte, truncated sequence, overlong
// form, surrogate, value above U+10FFFF) yields code point 0 and consumes the
// lead byte plus the continuation bytes that follow it, at most as many as
// the lead byte announces.
Utf8Char decodeUtf8(std::string_view text, std::size_t& pos);

}  // namespace glyphkiln
