/*
 * Lays out text with the blocky fixture font and checks the numbers, with no runtime or display
 * objects. The font is parsed once per suite and shared; lay wraps the layout call, and the static
 * helpers turn its result back into readable lines and absolute positions. A layout holds flat
 * lists of lines, words and glyphs, with glyph positions relative to their word and word positions
 * relative to their line. The later tests work on copies of the font that are given a replacement
 * glyph, and look at which code points are placed and which are reported as missing.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "nkquarnlibrary/ExternalLibraries/glyphkiln/Layout.hpp"

namespace {

using glyphkiln::Align;
using glyphkiln::TextLayout;

class BitmapTextLayout : public ::testing::Test {
protected:
    // Runs once before the suite's tests. ReplacementGlyphs inherits it, so its suite loads the
    // font as well. The tests must leave font_ unchanged, since they share it.
    static void SetUpTestSuite() {
        std::ifstream in(PLUMES_SOURCE_DIR "/tests/fixtures/fonts/blocky.fnt");
        font_ = glyphkiln::readFont(in);
    }
    static glyphkiln::Font font_;

    TextLayout lay(std::string_view text, double size = 27, double maxWidth = 0,
                   Align align = Align::Left, double maxHeight = 0) {
        // The request takes the maximum height before the alignment, the other way round from this
        // helper's parameters.
        return glyphkiln::layoutText({&font_, text, size, maxWidth, maxHeight, align});
    }
    // Left edges of every glyph of the first line, in the string's coordinates.
    static std::vector<double> glyphLefts(const TextLayout& l) {
        std::vector<double> xs;
        // at throws for a layout without lines instead of reading past the end.
        const glyphkiln::LaidLine& line = l.lines.at(0);
        for (auto& w : l.wordsOf(line))
            for (auto& g : l.glyphsOf(w)) xs.push_back(line.x + w.x + g.x);
        return xs;
    }
    static std::string lineText(const TextLayout& l, const glyphkiln::LaidLine& line) {
        // Words are joined by one space however many the text had, so comparisons of line texts
        // say nothing about gaps. The cast to char limits this to ASCII letters.
        std::string s;
        for (auto& w : l.wordsOf(line)) {
            if (!s.empty()) s += ' ';
            for (auto& g : l.glyphsOf(w)) s += static_cast<char>(g.letter);
        }
        return s;
    }
    static std::vector<std::string> lineTexts(const TextLayout& l) {
        std::vector<std::string> out;
        for (auto& line : l.lines) out.push_back(lineText(l, line));
        return out;
    }
    // The box is relative to the line's own x, so both are needed for an edge in the string's
    // coordinates.
    static double right(const glyphkiln::LaidLine& line) { return line.x + line.box.right; }
    static double left(const glyphkiln::LaidLine& line) { return line.x + line.box.left; }
};
glyphkiln::Font BitmapTextLayout::font_;

TEST_F(BitmapTextLayout, ScaleIsFontSizeMinusOneOverBase) {
    EXPECT_DOUBLE_EQ(lay("A", 27).scale, 1.0);  // base 26
    EXPECT_DOUBLE_EQ(lay("A", 26).scale, 25.0 / 26.0);
    auto doubled = lay("A", 53);
    EXPECT_DOUBLE_EQ(doubled.scale, 2.0);
    const auto& g = doubled.glyphs[0];
    // A measures 10 by 18 in the font and doubles here; the strut is the base, 26 * 2 = 52.
    EXPECT_DOUBLE_EQ(g.width, 20);
    EXPECT_DOUBLE_EQ(g.height, 36);
    EXPECT_DOUBLE_EQ(doubled.lines[0].strutHeight, 52);
}

TEST_F(BitmapTextLayout, LineNStandsNMinusOneLineHeightsTimesScaleBelowTheFirst) {
    auto l = lay("A\n\nB", 53);
    ASSERT_EQ(l.lines.size(), 3u);
    // The empty line stays in the list with no words, so the line after it still drops by two line
    // heights.
    EXPECT_EQ(l.lines[1].wordCount, 0u);
    EXPECT_DOUBLE_EQ(l.lines[1].y, 1 * 30 * 2);
    EXPECT_DOUBLE_EQ(l.lines[2].y, 2 * 30 * 2);
    // An empty line keeps its full height and starts at x 0.
    EXPECT_DOUBLE_EQ(l.lines[1].box.height(), 52);
    EXPECT_DOUBLE_EQ(left(l.lines[1]), 0);
}

TEST_F(BitmapTextLayout, GlyphTopsLieYoffsetBelowTheLineTop) {
    auto l = lay("A.", 53);
    const auto& w = l.words[0];
    // A glyph's y is relative to its word, and the two together give the distance from the line
    // top: 16 for A, 44 for the dot.
    EXPECT_DOUBLE_EQ(w.y + l.glyphsOf(w)[0].y, 8 * 2);
    EXPECT_DOUBLE_EQ(w.y + l.glyphsOf(w)[1].y, 22 * 2);
}

TEST_F(BitmapTextLayout, KerningMovesTheSecondGlyphAlsoAcrossSpaces) {
    // B has the metrics of V but no kerning pair with A.
    for (std::string_view gap : {"", " ", "  "}) {
        std::string kerned = "A" + std::string(gap) + "V";
        std::string plain = "A" + std::string(gap) + "B";
        auto withPair = glyphLefts(lay(kerned, 53));
        auto without = glyphLefts(lay(plain, 53));
        ASSERT_EQ(withPair.size(), 2u);
        EXPECT_DOUBLE_EQ(withPair[0], without[0]) << kerned;
        // The pair's amount of -2 is scaled like everything else, so V moves 4 to the left at
        // scale 2, with no space, one or two between the letters.
        EXPECT_DOUBLE_EQ(withPair[1], without[1] - 2 * 2) << kerned;
    }
}

TEST_F(BitmapTextLayout, WrapsWordsAtTheMaximumWidth) {
    // At scale 1 "AB" spans 1..23; a space advances 6 after a word's 24.
    EXPECT_EQ(lineTexts(lay("AB AB AB", 27, 60)), (std::vector<std::string>{"AB AB", "AB"}));
    EXPECT_EQ(lineTexts(lay("AB AB AB", 27, 0)), (std::vector<std::string>{"AB AB AB"}));
    // The second AB starts at 24 + 6 = 30 and ends at 53. A third would start at 60 and end at 83,
    // past the limit, so it wraps. A maximum width of 0, as above, means no limit.
    for (const auto& line : lay("AB AB AB AB", 27, 60).lines) EXPECT_LE(right(line), 60);
}

TEST_F(BitmapTextLayout, BreaksAWordTooLongForALineWithoutLeavingAnEmptyLine) {
    // Each glyph ends 12 further right: 11, 23, 35, 47, 59 ...
    EXPECT_EQ(lineTexts(lay("ABABABAB", 27, 50)), (std::vector<std::string>{"ABAB", "ABAB"}));
    // The long word's first glyph would still end at 41 on the line of AB, yet the word first
    // moves to a new line and is broken only there, after the glyph ending at 47.
    EXPECT_EQ(lineTexts(lay("AB ABABABAB", 27, 50)),
              (std::vector<std::string>{"AB", "ABAB", "ABAB"}));
    // A glyph that ends exactly at the maximum width still fits.
    EXPECT_EQ(lineTexts(lay("ABAB", 27, 47)), (std::vector<std::string>{"ABAB"}));
    // Narrower than one glyph: one glyph a line, and the text ends.
    EXPECT_EQ(lineTexts(lay("ABA", 27, 5)), (std::vector<std::string>{"A", "B", "A"}));
}

TEST_F(BitmapTextLayout, AlignsLinesByTheirEdgesOrCentres) {
    auto r = lay("AB\nABAB", 27, 0, Align::Right);
    EXPECT_DOUBLE_EQ(right(r.lines[0]), right(r.lines[1]));
    // Guards against a pass by accident: the lines have different widths, so equal right edges
    // must mean unequal left ones.
    EXPECT_NE(left(r.lines[0]), left(r.lines[1]));

    auto c = lay("AB\nABAB", 27, 0, Align::Center);
    // Left plus right is twice a line's centre, so equal sums mean equal centres.
    EXPECT_DOUBLE_EQ(left(c.lines[0]) + right(c.lines[0]), left(c.lines[1]) + right(c.lines[1]));

    auto boxed = lay("AB\nABAB", 27, 200, Align::Right);
    // With a maximum width the box is that wide, though the longer line ends at 47, and the lines
    // align to the box instead of to each other.
    EXPECT_DOUBLE_EQ(boxed.rect.width(), 200);
    EXPECT_DOUBLE_EQ(right(boxed.lines[0]), boxed.rect.right);
    EXPECT_DOUBLE_EQ(right(boxed.lines[1]), boxed.rect.right);

    // Realigning only moves the lines.
    glyphkiln::alignLayout(boxed, Align::Left);
    EXPECT_DOUBLE_EQ(left(boxed.lines[0]), boxed.rect.left);
    EXPECT_DOUBLE_EQ(left(boxed.lines[1]), boxed.rect.left);
    // The words and glyphs are still in their lines after the realignment.
    EXPECT_EQ(lineTexts(boxed), (std::vector<std::string>{"AB", "ABAB"}));
}

TEST_F(BitmapTextLayout, BoxRectangleTakesTheMaximumSizeCentredOnTheLines) {
    auto l = lay("A\nB\nA", 27, 0, Align::Left, 40);
    EXPECT_EQ(l.lines.size(), 3u);  // lines below the maximum height are still laid out
    EXPECT_DOUBLE_EQ(l.rect.height(), 40);
    // The third line starts at 60 and its strut reaches to 86, so the middle is 43 and a box of 40
    // spans 23 to 63.
    double linesMiddle = (0 + (2 * 30 + 26)) / 2.0;
    EXPECT_DOUBLE_EQ((l.rect.top + l.rect.bottom) / 2, linesMiddle);

    auto natural = lay("A\nB", 27);
    // With no maximum the box runs from the first line's top to the last line's bottom, one line
    // height plus the base.
    EXPECT_DOUBLE_EQ(natural.rect.height(), 30 + 26);
    EXPECT_DOUBLE_EQ(natural.rect.width(), 11);  // the widest line, A at 1..11
}

// Lacking and malformed characters, laid out with the fixture font given a
// replacement glyph of its own (the "W" box) or a "?" (the "i" box), or none.
struct ReplacementCase {
    const char* name;
    const char* text;
    char32_t replacement;             // 0: the font has none
    std::vector<char32_t> letters;    // of the glyphs placed
    std::vector<char32_t> missing;    // reported, each once
};

class ReplacementGlyphs : public BitmapTextLayout, public ::testing::WithParamInterface<ReplacementCase> {
protected:
    // Gives a copy of the shared font the glyph of from under a second code point. The record's
    // letter must change too, since the layout reports it for each glyph placed, and the sprite
    // entry is copied so that the new character has an image.
    static glyphkiln::Font withReplacement(char32_t replacement, char32_t from) {
        glyphkiln::Font font = font_;
        glyphkiln::CharRecord ch = font.chars.at(from);
        ch.letter = replacement;
        font.chars[replacement] = ch;
        font.sprites[replacement] = font.sprites.at(from);
        return font;
    }
};

TEST_P(ReplacementGlyphs, StandInForWhatTheFontLacks) {
    const ReplacementCase& c = GetParam();
    // The question mark borrows the box of i and U+FFFD that of W, both already in the fixture
    // font.
    glyphkiln::Font font = c.replacement == 0 ? font_
                           : withReplacement(c.replacement, c.replacement == U'?' ? U'i' : U'W');
    TextLayout l = glyphkiln::layoutText({&font, c.text, 27, 0, 0, Align::Left});
    std::vector<char32_t> letters;
    for (auto& g : l.glyphs) letters.push_back(g.letter);
    EXPECT_EQ(letters, c.letters);
    // The list is compared in order, which is that of first appearance in the text.
    EXPECT_EQ(l.missing, c.missing);
}

constexpr char32_t kFFFD = glyphkiln::kReplacementCharacter;
INSTANTIATE_TEST_SUITE_P(
    Layout, ReplacementGlyphs,
    ::testing::Values(
        ReplacementCase{"LackingCharacter", "A\xE2\x82\xAC" "B", kFFFD, {U'A', kFFFD, U'B'}, {0x20AC}},
        ReplacementCase{"EachLackingCodePointOnce", "\xC3\xA9" "A\xC3\xA9\xE2\x82\xAC", kFFFD,
                        {kFFFD, U'A', kFFFD, kFFFD}, {0xE9, 0x20AC}},
        ReplacementCase{"AboveTheBasicPlane", "A\xF0\x9F\x9A\x81", kFFFD, {U'A', kFFFD}, {0x1F681}},
        ReplacementCase{"StrayContinuationByte", "A\x80" "B", kFFFD, {U'A', kFFFD, U'B'}, {}},
        ReplacementCase{"TruncatedSequenceKeepsTheNextCharacter", "\xE2\x82" "A", kFFFD, {kFFFD, U'A'}, {}},
        ReplacementCase{"OverlongAndSurrogate", "\xE0\x80\x80\xED\xA0\x80", kFFFD, {kFFFD, kFFFD}, {}},
        ReplacementCase{"QuestionMarkWithoutFFFD", "A\xC3\xA9", U'?', {U'A', U'?'}, {0xE9}},
        ReplacementCase{"NoReplacementStillReports", "A\xC3\xA9\x80" "B", 0, {U'A', U'B'}, {0xE9, kFFFD}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BitmapTextLayout, AReplacementGlyphAdvancesLikeAnyGlyph) {
    glyphkiln::Font font = font_;
    font.chars[glyphkiln::kReplacementCharacter] = font.chars.at(U'A');
    font.sprites[glyphkiln::kReplacementCharacter] = font.sprites.at(U'A');
    auto clean = glyphLefts(lay("AAB"));
    TextLayout l = glyphkiln::layoutText({&font, "A\xC3\xA9" "B", 27, 0, 0, Align::Left});
    // The replacement has A's metrics here, so it must push B exactly as far as a second A does.
    EXPECT_EQ(glyphLefts(l), clean);
    // A request without a font gives a layout with no lines rather than an error.
    auto none = glyphkiln::layoutText({nullptr, "AB", 27, 0, 0, Align::Left});
    EXPECT_TRUE(none.lines.empty());
}

}  // namespace
