/*
 * Feeds small font descriptions and byte strings to the parser, the UTF-8 decoder and the file
 * name check, without a display or a font file on disk. The font tests go through read, which
 * wraps the text in a stream, and then look at the tables the parser filled. They show that lines
 * act in the order they stand in: later keys replace earlier ones, and a page must come before the
 * glyphs that use it. Identifiers out of range fail the whole read, while bad measures fall back
 * to 0.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "nkquarnlibrary/ExternalLibraries/glyphkiln/Font.hpp"
#include "nkquarnlibrary/ExternalLibraries/glyphkiln/ResourcePath.hpp"
#include "nkquarnlibrary/ExternalLibraries/glyphkiln/Utf8.hpp"

namespace {

// A FontError from the parser passes straight through to the test.
glyphkiln::Font read(const std::string& text) {
    std::istringstream in(text);
    return glyphkiln::readFont(in);
}

TEST(BitmapFontFile, ReadsInfoCommonPagesCharsAndKernings) {
    auto font = read(
        "info face=\"Muro Slant Bold\" size=32 bold=1 outline=2\n"
        "common lineHeight=36 base=26 scaleW=256 scaleH=128 pages=2\n"
        "page id=0 file=\"fonts/a.png\"\n"
        "page id=1 file=b.png\n"
        "chars count=3\n"
        "char id=32   x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=8 page=0 chnl=15\n"
        "char id=65   x=10 y=20 width=12 height=18 xoffset=-1 yoffset=4 xadvance=13 page=1\n"
        "char id=86   x=30 y=20 width=11 height=18 xoffset=0 yoffset=4 xadvance=12 page=1\n"
        "kernings count=1\n"
        "kerning first=65 second=86 amount=-2\n");
    // The quotes are dropped and the spaces inside them kept. Entries of info stay text, while
    // base, lineHeight, size and outline are also kept as numbers.
    EXPECT_EQ(font.info.at("face"), "Muro Slant Bold");
    EXPECT_EQ(font.info.at("bold"), "1");
    EXPECT_EQ(font.base, 26);
    EXPECT_EQ(font.lineHeight, 36);
    EXPECT_EQ(font.size, 32);
    EXPECT_EQ(font.outline, 2);

    ASSERT_EQ(font.spritesheets.size(), 2u);
    // Sheets are numbered from 1 while the file's page ids start at 0, so page id 0 is sheet 1.
    EXPECT_EQ(font.spritesheets.at(1).file, "fonts/a.png");
    const auto& page2 = font.spritesheets.at(2);
    EXPECT_EQ(page2.file, "b.png");
    // The content size stands on the common line and is passed on to the pages that follow it.
    EXPECT_EQ(page2.sheetContentWidth, 256);
    EXPECT_EQ(page2.sheetContentHeight, 128);
    // A and V are the two glyphs on this page. The vector counts from 0, so frames[1] is V, the
    // same frame that V's sprite entry below calls 2.
    ASSERT_EQ(page2.frames.size(), 2u);
    EXPECT_EQ(page2.frames[1].x, 30);
    EXPECT_EQ(page2.frames[1].width, 11);

    ASSERT_NE(font.character('A'), nullptr);
    EXPECT_EQ(font.character('A')->xoffset, -1);
    // The raw fields keep the file's own page id as text, so A says "1" here although its sheet is
    // number 2.
    EXPECT_EQ(font.character('A')->fields.at("page"), "1");
    EXPECT_EQ(font.character(' ')->xadvance, 8);
    // Only glyphs with a box get a sprite entry.
    EXPECT_EQ(font.sprites.count(' '), 0u);
    EXPECT_EQ(font.sprites.at('V').spritesheet, 2);
    EXPECT_EQ(font.sprites.at('V').frame, 2);
    EXPECT_EQ(font.kerning('A', 'V'), -2);
    // A pair is ordered, and one the file does not list kerns by 0.
    EXPECT_EQ(font.kerning('V', 'A'), 0);
}

TEST(BitmapFontFile, LaterKeysOverwriteAndReadingStopsAtTheFirstNonField) {
    auto font = read(
        "  info size=10 base=1 junk stray=1\n"
        "common base=20 lineHeight=22\n"
        "unknown tag=1\n");
    // The base of 1 from the info line is replaced by the common line's 20, since both lines write
    // the same font value. Leading spaces and the unknown tag do no harm.
    EXPECT_EQ(font.base, 20);
    EXPECT_EQ(font.size, 10);
    // The word junk has no equals sign, so the rest of its line is dropped, stray=1 included.
    EXPECT_EQ(font.info.count("stray"), 0u);
    EXPECT_TRUE(font.chars.empty());
}

TEST(BitmapFontFile, GlyphOnAPageNotDeclaredBeforeItFailsTheRead) {
    // The page does exist in the text, but one line too late for the glyph.
    EXPECT_THROW(read("common base=20\n"
                      "char id=65 x=0 y=0 width=5 height=5 page=0\n"
                      "page id=0 file=a.png\n"),
                 glyphkiln::FontError);
}

TEST(BitmapFontFile, NumbersOutOfTheirFieldsRangeFailTheReadNamingLineAndField) {
    struct Case {
        const char* line;
        const char* message;
    };
    for (const Case& c :
         {Case{"char id=99999999999 x=0 y=0 width=4 height=4 page=0",
               "line 3: char field 'id' must be a whole number from 0 to 1114111, got '99999999999'"},
          Case{"char id=-1 width=0 height=0", "line 3: char field 'id' must be a whole number from 0 to 1114111, got '-1'"},
          Case{"char id=65.5 width=0 height=0", "line 3: char field 'id' must be a whole number from 0 to 1114111, got '65.5'"},
          Case{"char id=65 width=4 height=4 page=1e300",
               "line 3: char field 'page' must be a whole number from 0 to 65535, got '1e300'"},
          Case{"page id=nan file=b.png", "line 3: page field 'id' must be a whole number from 0 to 65535, got 'nan'"},
          Case{"kerning first=65 second=inf amount=1",
               "line 3: kerning field 'second' must be a whole number from 0 to 1114111, got 'inf'"}}) {
        SCOPED_TRACE(c.line);
        try {
            read(std::string("common base=20\npage id=0 file=a.png\n") + c.line + "\n");
            // Reached only when the bad line was accepted; EXPECT_THROW would not let the message
            // be compared.
            ADD_FAILURE() << "read";
        } catch (const glyphkiln::FontError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // Measures are treated more mildly than ids: nan, inf and 1e999, which is too large for a
    // double, do not stop the read.
    auto font = read("char id=65 x=nan y=0 width=inf height=4 xadvance=1e999\n");
    EXPECT_EQ(font.chars.at(65).x, 0) << "a measure that is no finite number counts as 0";
    EXPECT_EQ(font.chars.at(65).width, 0);
    EXPECT_EQ(font.chars.at(65).xadvance, 0);
}

TEST(BitmapFontFile, PageTakesTheContentSizeReadSoFar) {
    auto font = read("page id=0 file=a.png\ncommon scaleW=64 scaleH=64 base=10\n");
    EXPECT_EQ(font.spritesheets.at(1).sheetContentWidth, 0);
}

TEST(Utf8Decoding, DecodesEachCharacterAndFlagsMalformedSequences) {
    // For a malformed sequence, length is the number of bytes the decoder steps over, and
    // codePoint stays 0.
    struct Case {
        std::string text;
        char32_t codePoint;
        bool wellFormed;
        std::size_t length;
    };
    // The letter A stands in a literal of its own because a hex escape would otherwise swallow it
    // as another digit. Lengths differ by kind of error: after C0 only one byte is skipped, so the
    // 80 behind it is met again as a stray byte, while an overlong three-byte form is skipped
    // whole.
    const Case cases[] = {
        {"A", 'A', true, 1},
        {"\xC3\xA9", 0xE9, true, 2},
        {"\xE2\x82\xAC", 0x20AC, true, 3},
        {"\xF0\x9F\x9A\x81", 0x1F681, true, 4},
        {"\x80", 0, false, 1},              // stray continuation byte
        {"\xE2\x82" "A", 0, false, 2},      // truncated: the next character survives
        {"\xC0\x80", 0, false, 1},          // C0 cannot lead
        {"\xE0\x80\x80", 0, false, 3},      // overlong
        {"\xED\xA0\x80", 0, false, 3},      // surrogate
        {"\xF4\x90\x80\x80", 0, false, 4},  // above U+10FFFF
    };
    for (const Case& c : cases) {
        // The decoder moves pos past what it consumed, which is how a caller walks through a text
        // and always gets on, even over bad bytes.
        std::size_t pos = 0;
        auto decoded = glyphkiln::decodeUtf8(c.text, pos);
        EXPECT_EQ(decoded.codePoint, c.codePoint) << c.text;
        EXPECT_EQ(decoded.wellFormed, c.wellFormed) << c.text;
        EXPECT_EQ(pos, c.length) << c.text;
        EXPECT_EQ(decoded.bytes.size(), c.length) << c.text;
    }
}

}  // namespace

namespace {

TEST(BitmapFontFile, FileNamesMustStayInsideTheResourceDirectory) {
    struct Case {
        const char* name;
        bool allowed;
    };
    // Two dots count only as a whole path part, so a..b.png is allowed while fonts/.. is refused.
    // Absolute and empty names are refused too.
    const Case cases[] = {
        {"muroslant.png", true},     {"fonts/muroslant_0.png", true}, {"a..b.png", true},
        {"", false},                 {"/etc/passwd", false},          {"../x.png", false},
        {"fonts/../../x.png", false}, {"fonts/..", false},
    };
    for (const Case& c : cases) EXPECT_EQ(glyphkiln::staysInResources(c.name), c.allowed) << c.name;
}

}  // namespace
