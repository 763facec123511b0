/*
 * Checks which kind of text object a request produces: a BitmapString when the font's .fnt file
 * loads from the resource directory, otherwise the platform's nk::Text, told apart by dynamic
 * casts. The first group works on a small fixture font, copied into broken variants to reach each
 * failure and its warning. The GameFont tests use the real muroslant font, reading back pixels and
 * the letters of the layout. newText takes a record, while displayNewText also takes positional
 * values and gives bitmap strings only after overwriteDisplayNewText was called.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/display/Fonts.hpp"
#include "engine/display/Stage.hpp"
#include "engine/display/Text.hpp"
#include "nkquarnlibrary/ExternalLibraries/glyphkiln/BitmapString.hpp"
#include "nkquarnlibrary/NKBitmapText.hpp"
#include "src/nkquarnlibrary/FontFixture.hpp"

namespace {

using glyphkiln::BitmapString;

class TextConstructor : public ::testing::Test {
protected:
    // Has to stay the first member: `stage` and `resources` are initialized from it, and members
    // are built in the order of their declaration.
    nk::Runtime runtime{fixtures::withBlockyFont()};
    nk::Stage& stage = runtime.service<nk::Stage>();
    std::filesystem::path resources = runtime.directory(nk::Directory::Resource);

    void SetUp() override { NKBitmapText::overwriteDisplayNewText(); }

    // The size 27 is used against a font base of 26. The layout scale is expected to be exactly 1
    // and not 27/26, while size() still reports 27.
    static nk::TablePtr params(const nk::Value& font, const char* text = "AB") {
        return nk::Table::record({{"text", text}, {"font", font}, {"fontSize", 27}});
    }
    // A variant of the fixture font whose lines pass through `edit`.
    void writeFont(const std::string& name, const std::function<std::string(std::string)>& edit) {
        std::ifstream in(fixtures::blockyFontFile());
        std::ofstream out(resources / (name + ".fnt"));
        // An edit that returns an empty string leaves a blank line in the copy. The page line is
        // copied too, so a variant uses the fixture's blocky.png unless its edit changes that.
        // Both streams close on return, so the file is complete before a text asks for it.
        for (std::string line; std::getline(in, line);) out << edit(line) << "\n";
    }
    // Changes the first occurrence only and hands back a line without `from` as it is, so an edit
    // can run over every line of the file. `from` must match the fixture's spelling exactly, or
    // the variant equals the original.
    static std::string replaced(std::string line, const std::string& from, const std::string& to) {
        auto at = line.find(from);
        return at == std::string::npos ? line : line.replace(at, from.size(), to);
    }
};

TEST_F(TextConstructor, FontsWithABitmapVersionGiveBitmapStringsOthersPlatformTexts) {
    auto bitmap = std::dynamic_pointer_cast<BitmapString>(NKBitmapText::newText(params("blocky")));
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->text(), "AB");
    EXPECT_DOUBLE_EQ(bitmap->layout().scale, 1.0);

    // The platform's own fonts are never probed, even with a font file of their name.
    writeFont(nk::kSystemFontBold, [](std::string l) { return l; });
    // Three ways to a platform text: a name without a bitmap version, a platform font in spite of
    // its file, and no font at all.
    for (const nk::Value& font : {nk::Value("helvetica"), nk::Value(nk::kSystemFontBold), nk::Value()}) {
        auto t = std::dynamic_pointer_cast<nk::Text>(NKBitmapText::newText(params(font)));
        ASSERT_TRUE(t) << font.toString();
        EXPECT_EQ(t->text(), "AB");
        EXPECT_DOUBLE_EQ(t->fontSize(), 27);
    }
}

TEST_F(TextConstructor, AHundredTextsOfAMissingFontProbeItsFileOnce) {
    EXPECT_TRUE(std::dynamic_pointer_cast<nk::Text>(NKBitmapText::newText(params("latefont"))));
    // The file appears after the first probe: the failed probe stands.
    writeFont("latefont", [](std::string l) { return l; });
    // With the first call these make the hundred. The file is valid by now, so a second probe
    // would turn the result into a BitmapString and fail the cast.
    for (int i = 0; i < 99; ++i)
        EXPECT_TRUE(std::dynamic_pointer_cast<nk::Text>(NKBitmapText::newText(params("latefont"))));
}

TEST_F(TextConstructor, AFontWithoutAPositiveBaseIsNoBitmapFontAndWarnsOnce) {
    // One variant loses the base entry and the other has it at zero; both must be rejected, since
    // neither gives a positive base.
    writeFont("nobase", [&](std::string l) { return replaced(l, "base=26", ""); });
    writeFont("zerobase", [&](std::string l) { return replaced(l, "base=26", "base=0"); });
    for (const char* name : {"nobase", "zerobase"}) {
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(std::dynamic_pointer_cast<nk::Text>(NKBitmapText::newText(params(name)))) << name;
        // The searched text holds the font's name, so each variant is counted on its own: three
        // requests, one warning.
        EXPECT_EQ(runtime.console().count(std::string("WARNING : glyphkiln : load - ") + name + ".fnt"), 1u);
    }
}

TEST_F(TextConstructor, AFontFileThatDoesNotLoadWarnsOnceNamingItsFile) {
    // The trailing space in "char " limits the edit to glyph lines, which now name page 7 in place
    // of page 0. The next variant searches for "char" without the space, so every line starting
    // with it is blanked, a "chars" line included.
    writeFont("wrongpage", [&](std::string l) { return l.rfind("char ", 0) == 0 ? replaced(l, "page=0", "page=7") : l; });
    writeFont("nochars", [&](std::string l) { return l.rfind("char", 0) == 0 ? std::string() : l; });
    for (const char* name : {"wrongpage", "nochars"}) {
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(std::dynamic_pointer_cast<nk::Text>(NKBitmapText::newText(params(name)))) << name;
        EXPECT_EQ(runtime.console().count(std::string(name) + ".fnt"), 1u) << name;
    }
    // A font without a file of its name is simply a platform font.
    EXPECT_TRUE(std::dynamic_pointer_cast<nk::Text>(NKBitmapText::newText(params("Helvetica-Oblique"))));
    EXPECT_EQ(runtime.console().count("Helvetica-Oblique"), 0u);
}

TEST_F(TextConstructor, PageFilesOutsideTheResourceDirectoryAreRefused) {
    // A page image that would load from outside the resource directory.
    auto outside = resources.parent_path() / (resources.filename().string() + "-outside");
    // A real image is drawn there, so a refusal cannot be put down to a missing file. The
    // directory is a sibling whose name begins with that of the resource directory, as res and
    // res-outside would, so comparing the paths as plain text prefixes would not tell them apart.
    fixtures::drawPage(fixtures::blockyFontFile(), outside / "blocky.png");
    std::string climbing = "../" + outside.filename().string() + "/blocky.png";
    // The search text includes the quotes, so the new path stands unquoted in the page line.
    writeFont("climbing", [&](std::string l) { return replaced(l, "\"blocky.png\"", climbing); });
    writeFont("absolute", [&](std::string l) { return replaced(l, "\"blocky.png\"", (outside / "blocky.png").string()); });
    writeFont("nopage", [&](std::string l) { return replaced(l, "\"blocky.png\"", "missing.png"); });
    // The last two names carry the path in the font name itself instead of the page entry.
    for (const char* name : {"climbing", "absolute", "nopage", "../blocky", "/etc/blocky"}) {
        EXPECT_TRUE(std::dynamic_pointer_cast<nk::Text>(NKBitmapText::newText(params(name)))) << name;
    }
    // Four of the five names are refused for their place: climbing, absolute and the two path
    // names. The fifth, nopage, stays inside the directory and gets the other warning.
    EXPECT_EQ(runtime.console().count("lies outside the resource directory"), 4u);
    EXPECT_EQ(runtime.console().count("missing.png of nopage.fnt does not load"), 1u);
}

TEST_F(TextConstructor, FontRecordsAreKeptOnlyWhileATextUsesThem) {
    auto first = std::dynamic_pointer_cast<BitmapString>(NKBitmapText::newText(params("blocky")));
    auto second = std::dynamic_pointer_cast<BitmapString>(NKBitmapText::newText(params("blocky")));
    EXPECT_EQ(first->font(), second->font());
    // A weak pointer watches the shared record without keeping it alive; once both strings are
    // released it must expire, so nothing else may own the record.
    std::weak_ptr<glyphkiln::Font> font = first->font();
    first.reset();
    second.reset();
    EXPECT_TRUE(font.expired());
    // The record is loaded anew. A successful load is not kept beyond its texts, whereas a failed
    // one is remembered.
    EXPECT_TRUE(std::dynamic_pointer_cast<BitmapString>(NKBitmapText::newText(params("blocky"))));
}

TEST_F(TextConstructor, LeavesTheCallersRecordAsItWas) {
    auto group = nk::Group::create();
    auto p = params("blocky");
    p->set("parent", group);
    p->set("align", "right");
    // `auto` makes a copy of the entries, so a key added to, changed in or removed from the record
    // by newText would show in the comparison.
    auto before = p->entries();
    auto text = NKBitmapText::newText(p);
    EXPECT_EQ(p->entries(), before);
    EXPECT_EQ(text->parent(), group.get());
}

TEST_F(TextConstructor, PositionalFormsNameTheirArgumentsByPosition) {
    auto group = nk::Group::create();
    // The shortest form: parent, text, x, y, font, size.
    auto s = std::dynamic_pointer_cast<BitmapString>(
        NKBitmapText::displayNewText({group, "AB", 10, 20, "blocky", 27}));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->parent(), group.get());
    EXPECT_DOUBLE_EQ(s->x(), 10);
    EXPECT_DOUBLE_EQ(s->y(), 20);
    EXPECT_DOUBLE_EQ(s->size(), 27);

    // Two numbers between y and the font are width and height. With the text in first place there
    // is no parent, so parent() is null.
    auto boxed = std::dynamic_pointer_cast<BitmapString>(
        NKBitmapText::displayNewText({"AB", 10, 20, 100, 50, "blocky", 27}));
    ASSERT_TRUE(boxed);
    EXPECT_EQ(boxed->parent(), nullptr);
    EXPECT_DOUBLE_EQ(boxed->maxWidth(), 100);
    EXPECT_DOUBLE_EQ(boxed->maxHeight(), 50);

    // A single number before the font is the width alone; the height stays 0.
    auto wide = std::dynamic_pointer_cast<BitmapString>(
        NKBitmapText::displayNewText({group, "AB", 0, 0, 100, "blocky", 27}));
    ASSERT_TRUE(wide);
    EXPECT_DOUBLE_EQ(wide->maxWidth(), 100);
    EXPECT_DOUBLE_EQ(wide->maxHeight(), 0);

    // A number as text is turned into "42". The nil holds the font's place, so 12 is still read as
    // the size and the result is a platform text.
    auto platform = std::dynamic_pointer_cast<nk::Text>(
        NKBitmapText::displayNewText({group, 42, 0, 0, nk::Value(), 12}));
    ASSERT_TRUE(platform);
    EXPECT_EQ(platform->text(), "42");
    EXPECT_DOUBLE_EQ(platform->fontSize(), 12);
}

TEST(TextConstructorSwitch, PlatformTextsUntilTheSwitchThenBitmapStrings) {
    // Built without the fixture, whose SetUp would already have made the switch before the first
    // expectation.
    nk::Runtime runtime{fixtures::withBlockyFont()};
    auto p = nk::Table::record({{"text", "AB"}, {"font", "blocky"}});
    EXPECT_TRUE(std::dynamic_pointer_cast<nk::Text>(NKBitmapText::displayNewText(p)));
    NKBitmapText::overwriteDisplayNewText();
    // A second switch must change nothing: the same record still gives a BitmapString.
    NKBitmapText::overwriteDisplayNewText();
    auto s = std::dynamic_pointer_cast<BitmapString>(NKBitmapText::displayNewText(p));
    ASSERT_TRUE(s);
    EXPECT_DOUBLE_EQ(s->size(), 26);  // no font size: the font's base
}

}  // namespace

#include "engine/display/Image.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/render/Renderer.hpp"

namespace {

// The game's own font from the resource directory, drawn headless.
TEST(GameFont, MuroslantTextIsABitmapStringDrawnWhereItsGlyphsAre) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    NKBitmapText::overwriteDisplayNewText();
    // A 480 by 320 rectangle centred on 240, 160 covers 0 to 480 and 0 to 320. It is placed before
    // the texts so that they are drawn over it.
    auto back = nk::place(nullptr, nk::Rect::create(480, 320));
    back->setPosition(240, 160);
    back->setFillColor(nk::Color{0.1f, 0.15f, 0.3f, 1});
    auto text = NKBitmapText::displayNewText({"Plumes of Dorvane", 240, 120, "muroslant", 27});
    auto s = std::dynamic_pointer_cast<glyphkiln::BitmapString>(text);
    ASSERT_TRUE(s) << "muroslant.fnt did not load as a bitmap font";
    EXPECT_DOUBLE_EQ(s->layout().scale, 1.0);  // base 26
    s->setFillColor(nk::Color{1, 0.9f, 0.6f, 1});
    // No expectation looks at this wrapped text; it is there for the screenshot.
    nk::place(nullptr, NKBitmapText::displayNewText(nk::Table::record(
        {{"text", "A long line that wraps inside its box"}, {"x", 240}, {"y", 220}, {"width", 300},
         {"font", "muroslant"}, {"fontSize", 20}, {"align", "center"}})));
    nk::place(nullptr, s);

    auto& renderer = runtime.service<nk::Renderer>();
    auto isBackground = [&](double x, double y) {
        std::uint32_t p = renderer.pixelAt(x, y);
        // Red sits in bits 16 to 23 and green in bits 8 to 15. The backdrop has about 26 red and
        // 38 green, just under the limits of 40 and 50, while the title's 255 and about 230 lie
        // far above. Blue is left out, as the two limits already separate them.
        return ((p >> 16) & 0xff) < 40 && ((p >> 8) & 0xff) < 50;
    };
    // Every glyph of the title shows some of the text's colour inside its box.
    std::size_t glyphs = 0;
    // childAt counts from 1. The last child of the string and the first child of each line are
    // passed over, so `l` stops one short and `w` starts at 2. The static casts check nothing, so
    // a change in the child order must be followed here.
    for (std::size_t l = 1; l < s->numChildren(); ++l) {
        auto line = std::static_pointer_cast<nk::Group>(s->childAt(l));
        for (std::size_t w = 2; w <= line->numChildren(); ++w) {
            for (const auto& g : std::static_pointer_cast<nk::Group>(line->childAt(w))->children()) {
                nk::Bounds b = g->contentBounds();
                bool lit = false;
                // Samples the middle of each pixel and stops at the first lit one: a box from 10
                // to 14 is read at 10.5, 11.5, 12.5 and 13.5.
                for (double y = b.yMin + 0.5; y < b.yMax && !lit; y += 1)
                    for (double x = b.xMin + 0.5; x < b.xMax && !lit; x += 1) lit = !isBackground(x, y);
                EXPECT_TRUE(lit) << "glyph " << glyphs;
                ++glyphs;
            }
        }
    }
    // Spaces have no glyph, so the 17 characters of the title give 15. The count also keeps the
    // loops from passing without having visited anything.
    EXPECT_EQ(glyphs, std::string("PlumesofDorvane").size());
    // Around the title the background shows.
    nk::Bounds title = s->contentBounds();
    EXPECT_TRUE(isBackground(title.xMin - 3, 120));
    EXPECT_TRUE(isBackground(title.xMax + 3, 120));
    EXPECT_TRUE(isBackground(240, title.yMin - 3));
    EXPECT_NEAR((title.xMin + title.xMax) / 2, 240, 1e-6);  // centred on its position

    auto file = runtime.directory(nk::Directory::Documents) / "muroslant.png";
    EXPECT_TRUE(renderer.saveScreenshot(file));
}

// Glyph letters of a bitmap string, line by line.
std::u32string lettersOf(const glyphkiln::BitmapString& s) {
    std::u32string letters;
    for (const auto& g : s.layout().glyphs) letters += g.letter;
    return letters;
}

TEST(GameFont, DrawsLatin1AndSaysOnceWhichCharacterItLacks) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    NKBitmapText::overwriteDisplayNewText();
    auto make = [](const char* text) {
        return std::dynamic_pointer_cast<glyphkiln::BitmapString>(
            NKBitmapText::displayNewText({text, 0, 0, "muroslant", 27}));
    };
    // UTF-8 bytes written as escapes. The literal is split before "code" because a hex escape runs
    // on over hex digits and would take in the c.
    auto latin = make("\xC3\x9Cn\xC3\xAF" "code \xC3\xA9 \xC2\xAE");
    ASSERT_TRUE(latin);
    EXPECT_EQ(lettersOf(*latin), U"\u00DCn\u00EFcode\u00E9\u00AE");
    EXPECT_EQ(runtime.console().count("has no glyph"), 0u);

    // A lacking character shows the replacement glyph; the warning comes once per code point.
    auto euro = make("5 \xE2\x82\xAC");
    EXPECT_EQ(lettersOf(*euro), U"5\uFFFD");
    // The same string gets the euro sign again plus a four-byte character, U+1F681. Only the
    // latter is new to the font, so it alone adds a warning.
    euro->setText("6 \xE2\x82\xAC \xF0\x9F\x9A\x81");
    // A separate string with the euro sign adds no warning either, so the memory of what was
    // reported reaches beyond a single string.
    make("\xE2\x82\xAC");
    EXPECT_EQ(lettersOf(*euro), U"6\uFFFD\uFFFD");
    EXPECT_EQ(runtime.console().count("WARNING : muroslant has no glyph for U+20AC"), 1u);
    EXPECT_EQ(runtime.console().count("WARNING : muroslant has no glyph for U+1F681"), 1u);
    EXPECT_EQ(runtime.console().count("has no glyph"), 2u);

    // Malformed bytes show the replacement glyph too: the text is at fault, not the font.
    EXPECT_EQ(lettersOf(*make("a\xFF" "b\xC3")), U"a\uFFFDb\uFFFD");
    // Still two: 0xFF can't occur in UTF-8 and 0xC3 is cut off from its second byte, so neither
    // gives a code point that the font could lack.
    EXPECT_EQ(runtime.console().count("has no glyph"), 2u);
}

}  // namespace
