/*
 * Drives the text field the way a player does, with touches and typed text, and checks what is
 * shown, stored and reported. At rest a field is a group with a background and one bitmap text per
 * line; a touch hides that group and opens a native box with the keyboard, and the end of editing
 * brings the rebuilt lines back. The fixture shares one runtime, a parent group and a list of the
 * texts passed to the callback. The style runtime and the bitmap text override must be set up
 * before a field is created.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Error.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Stage.hpp"
#include "engine/input/TouchInput.hpp"
#include "engine/native/TextBox.hpp"
#include "nkquarnlibrary/ExternalLibraries/glyphkiln/BitmapString.hpp"
#include "nkquarnlibrary/NKBitmapText.hpp"
#include "nkquarnlibrary/NKText.hpp"
#include "nkquarnlibrary/NKTextField.hpp"
#include "src/nkquarnlibrary/FontFixture.hpp"
#include "src/nkquarnlibrary/StyleFixture.hpp"

namespace {

using nk::Table;
using nk::Value;
using NKTextField::TextFieldPtr;

constexpr double kSize =
    27;  // blocky lays out at scale 1: "A", "B", "V" advance 12, "W" 14, space 6

class TextFieldTest : public ::testing::Test {
  protected:
    // Declared first and so destroyed last, after the group and the list that are used with it.
    nk::Runtime runtime{fixtures::withBlockyFont()};
    std::vector<std::string> reported;
    nk::GroupPtr screen;

    void SetUp() override {
        prepareStyleRuntime(runtime);
        NKBitmapText::overwriteDisplayNewText();
        screen = nk::place(nullptr, nk::Group::create());
    }
    nk::NativeTextBoxes& boxes() { return runtime.service<nk::NativeTextBoxes>(); }
    nk::TouchInput& touches() { return runtime.service<nk::TouchInput>(); }
    // Records the first argument of each callback as text, so the tests can check both how often
    // the field reported and what.
    Value note() {
        return Value(nk::makeFunction([this](const nk::Values& a) {
            reported.push_back(nk::arg(a, 0).toString());
            return nk::Values{};
        }));
    }
    // Font and size are filled in only when the test gave none, while group and callback are
    // always replaced. The record passed in is changed. The default argument is made anew for each
    // call, so fields do not share one.
    TextFieldPtr field(nk::TablePtr params = Table::make()) {
        if (!params->has("font")) params->set("font", "blocky");
        if (!params->has("size")) params->set("size", kSize);
        params->set("group", Value(screen));
        params->set("callback", note());
        return NKTextField::create(params);
    }
    static std::vector<std::string> lines(const nk::DisplayObjectPtr& area) {
        std::vector<std::string> out;
        auto group = std::static_pointer_cast<nk::Group>(area);
        // Children count from 1 and the first is the background, so lines start at 2. A field
        // without text gives an empty list.
        for (std::size_t i = 2; i <= group->numChildren(); ++i)
            out.push_back(NKText::textOf(*group->childAt(i)));
        return out;
    }
    // A whole touch with a small move of 2, so a listener that hears it gets three phases.
    void touch(double x, double y) {
        touches().touch(nk::TouchPhase::Began, x, y);
        touches().touch(nk::TouchPhase::Moved, x + 2, y);
        touches().touch(nk::TouchPhase::Ended, x + 2, y);
    }
};

TEST_F(TextFieldTest, ADefaultFieldShowsATransparentBackgroundAndNoLine) {
    // Created directly, because the helper would set font, size and callback and hide the
    // defaults.
    auto f = NKTextField::create(Table::record({{"group", Value(screen)}}));
    auto area = std::static_pointer_cast<nk::Group>(f->textArea);
    ASSERT_EQ(area->numChildren(), 1u);
    auto bg = area->childAt(1);
    EXPECT_EQ(bg->width(), 100);
    EXPECT_EQ(bg->height(), 24);
    EXPECT_EQ(area->x(), 0);
    EXPECT_EQ(area->y(), 0);
    // The touch area is held weakly, so it must be locked before use. It is as wide as the
    // background but half as high, 12 against 24.
    EXPECT_EQ(f->touchArea.lock()->width(), 100);
    EXPECT_EQ(f->touchArea.lock()->height(), 12);
    EXPECT_FALSE(f->isEditing);
}

TEST_F(TextFieldTest, TextsWrapAtWhiteSpaceAndAfterHyphensAndStackAroundTheField) {
    struct Case {
        const char* name;
        const char* text;
        double width;
        std::vector<std::string> lines;
        std::vector<double> ys;
    };
    // The line distance is 1.3 times the size, here 35.1. The first of n lines lies n/2 steps,
    // rounded down, above the field's y: none for one line, one step for two or three.
    const double step = 1.3 * kSize;
    // "AB BA " is 60 wide and "AB" another 24, together 84, so a width of 70 breaks before the
    // last word. The space at the break stays on the upper line. "WWWWWW" is 84 wide and exceeds
    // 60 alone, but is kept whole on its own line.
    const std::vector<Case> cases = {
        {"two words that fit", "AB BA", 100, {"AB BA"}, {0}},
        {"a second line", "AB BA AB", 70, {"AB BA ", "AB"}, {-step, 0}},
        {"a break after the hyphen", "AAA-BBB", 60, {"AAA-", "BBB"}, {-step, 0}},
        {"a word too wide alone", "AB WWWWWW AB", 60, {"AB ", "WWWWWW ", "AB"}, {-step, 0, step}},
        {"paragraphs, the empty one dropped", "AB\n\n  BA", 100, {"AB", "BA"}, {-step, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto f =
            field(Table::record({{"text", k.text}, {"width", k.width}, {"x", 200}, {"y", 100}}));
        EXPECT_EQ(lines(f->textArea), k.lines);
        auto area = std::static_pointer_cast<nk::Group>(f->textArea);
        EXPECT_EQ(area->x(), 200);
        EXPECT_EQ(area->y(), 100);
        // The second bound keeps the loop inside the children when there are too few lines; the
        // comparison above has then already failed.
        for (std::size_t i = 0; i < k.ys.size() && i + 2 <= area->numChildren(); ++i) {
            EXPECT_NEAR(area->childAt(i + 2)->y(), k.ys[i], 1e-9);
            EXPECT_NEAR(area->childAt(i + 2)->x(), 0, 1e-9);
        }
        // Takes the field away, so that the next case starts on an empty group.
        f->remove();
    }
}

TEST_F(TextFieldTest, TypingIsCutAtTheByteLimitBeforeAWholeCharacter) {
    auto f = field(Table::record({{"maxLength", 12}, {"width", 300}, {"x", 150}, {"y", 100}}));
    touch(150, 100);
    ASSERT_TRUE(f->isEditing);
    ASSERT_TRUE(f->nativeTextField);
    EXPECT_EQ(boxes().keyboardFocus(), f->nativeTextField);
    EXPECT_FALSE(f->textArea->isVisible());
    EXPECT_EQ(f->nativeTextField->x(), 150);
    // The native box is twice the font size high, here 54.
    EXPECT_EQ(f->nativeTextField->height(), 2 * kSize);
    boxes().type("AAAAAAAAAAA");  // 11 bytes
    // 11 bytes plus 2 would make 13, over the limit of 12. Half a character is never kept, so the
    // text stays at 11 bytes, and the box is set back to it as well.
    boxes().type("é");            // two more: it does not fit whole
    EXPECT_EQ(f->text, "AAAAAAAAAAA");
    EXPECT_EQ(f->nativeTextField->text(), "AAAAAAAAAAA");
    // One report for each of the 11 letters and one for the refused character, although that one
    // left the text unchanged.
    EXPECT_EQ(reported.size(), 12u);
    EXPECT_EQ(reported.back(), "AAAAAAAAAAA");
    // A single byte still fits and fills the limit exactly.
    boxes().type("B");
    EXPECT_EQ(f->text, "AAAAAAAAAAAB");
    EXPECT_FALSE(f->textArea->isVisible());  // rebuilt, still hidden
}

TEST_F(TextFieldTest, ALineBreakEndsTheEditingWithoutTheCallbackAndSubmitDoesToo) {
    auto f = field(Table::record({{"x", 100}, {"y", 100}}));
    touch(100, 100);
    // The break closes the box in the middle of the typing, so "BA" has no box to go to and is
    // lost. The break itself is neither stored nor reported.
    boxes().type("AB\nBA");
    EXPECT_FALSE(f->isEditing);
    EXPECT_FALSE(f->nativeTextField);
    EXPECT_FALSE(boxes().keyboardFocus());
    EXPECT_EQ(f->text, "AB");
    EXPECT_EQ(reported, (std::vector<std::string>{"A", "AB"}));
    EXPECT_TRUE(f->textArea->isVisible());
    EXPECT_EQ(lines(f->textArea), std::vector<std::string>{"AB"});

    touch(100, 100);
    ASSERT_TRUE(f->isEditing);
    // The new box starts with the text kept from the last editing.
    EXPECT_EQ(f->nativeTextField->text(), "AB");
    boxes().submit();
    EXPECT_FALSE(f->isEditing);
    touch(100, 100);  // one touch opens it again
    EXPECT_TRUE(f->isEditing);
}

TEST_F(TextFieldTest, ATouchOutsideEndsTheEditingAndGoesNoFurther) {
    // Lies well away from the field, so a touch there is outside the native box.
    auto below = nk::place(nullptr, nk::Rect::create(100, 100));
    below->setPosition(300, 250);
    std::vector<std::string> heard;
    // The comma expression notes the phase and then returns true, which marks the event as
    // handled.
    below->addEventListener("touch",
                            [&](nk::DisplayEvent& e) { return heard.push_back(e.phase), true; });
    auto f = field(Table::record({{"x", 100}, {"y", 100}}));
    touch(100, 100);
    ASSERT_TRUE(f->isEditing);
    touch(110, 105);  // inside the native box: it stays open
    EXPECT_TRUE(f->isEditing);
    touch(300, 250);
    EXPECT_FALSE(f->isEditing);
    // The whole touch is swallowed, its move and end too, not just the beginning that closed the
    // box.
    EXPECT_TRUE(heard.empty());
    touch(300, 250);  // at rest, touches reach what lies there again
    EXPECT_EQ(heard, (std::vector<std::string>{"began", "moved", "ended"}));
}

TEST_F(TextFieldTest, RemoveWhileEditingTakesTheBoxTheKeyboardAndTheFocusAway) {
    auto f = field(Table::record({{"x", 100}, {"y", 100}}));
    touch(100, 100);
    // Kept separately because the field lets go of its box when it is removed, and the test still
    // has to ask whether the box was removed.
    auto box = f->nativeTextField;
    f->remove();
    EXPECT_TRUE(box->removed());
    EXPECT_FALSE(boxes().keyboardFocus());
    EXPECT_TRUE(boxes().shown().empty());
    EXPECT_EQ(screen->numChildren(), 0u);
    EXPECT_FALSE(runtime.service<nk::Stage>().focus(0));

    // A field whose group goes while it edits closes its box too.
    auto g = field(Table::record({{"x", 100}, {"y", 100}}));
    touch(100, 100);
    ASSERT_TRUE(g->isEditing);
    // The field is not told to remove itself here; losing its parent has to be enough. The
    // fixture's group is gone after this, so it must stay the last part of the test.
    screen->removeSelf();
    EXPECT_TRUE(boxes().shown().empty());
    EXPECT_FALSE(runtime.service<nk::Stage>().focus(0));
}

TEST_F(TextFieldTest, CutsKeepWholeCharacters) {
    struct Case {
        const char* text;
        std::size_t max;
        const char* cut;
    };
    // The limit counts UTF-8 bytes: é takes 2 and € takes 3. "a€b" cut to 4 keeps 1 + 3 bytes,
    // while "ABé" cut to 3 would split the é and so gives "AB".
    for (const Case& k : {Case{"ABC", 2, "AB"}, Case{"ABé", 3, "AB"}, Case{"ABé", 4, "ABé"},
                          Case{"€", 2, ""}, Case{"a€b", 4, "a€"}, Case{"", 0, ""}}) {
        EXPECT_EQ(NKTextField::cutToBytes(k.text, k.max), k.cut) << k.text << " " << k.max;
    }
}

TEST_F(TextFieldTest, TheModuleNeedsARecordAndDefinesAutoWrappedText) {
    auto loaded = runtime.service<nk::ModuleLoader>().load(NKTextField::kModulePath);
    ASSERT_TRUE(loaded.found) << loaded.message;
    try {
        loaded.value["new"].call({});
        ADD_FAILURE() << "new without a record";
    } catch (const nk::Error& e) {
        EXPECT_STREQ(e.what(), "ERROR : NKTextField : new - a parameter record is required");
    }
    // Read after the module has been loaded, since loading it is what defines the global.
    Value wrapped = runtime.global("autoWrappedText");
    ASSERT_TRUE(wrapped.isFunction());
    auto white = Value(Table::list({1, 1, 1})), clear = Value(Table::list({0, 0, 0, 0}));
    auto group = wrapped
                     .call1({Value("AB BA AB"), Value("blocky"), Value(kSize), white, Value(70),
                             Value("left"), clear})
                     .as<nk::Group>();
    ASSERT_TRUE(group);
    // The same break at width 70 as in the field's own wrapping test: both follow one rule.
    EXPECT_EQ(lines(group), (std::vector<std::string>{"AB BA ", "AB"}));
    try {
        // Six arguments instead of seven. The background colour comes last, so leaving it out is
        // an error and not a default.
        wrapped.call({Value("AB"), Value("blocky"), Value(kSize), white, Value(70), Value("left")});
        ADD_FAILURE() << "no background colour";
    } catch (const nk::Error& e) {
        EXPECT_STREQ(e.what(),
                     "ERROR : NKTextField : autoWrappedText - backgroundColor is missing");
    }
}

// The gallery's field: the game font at 16, 12 bytes at most.
TEST(TextFieldInTheGameFont, ShowsTypedLatin1WholeOnceTheEditingEnds) {
    // Uses the ordinary test options instead of the blocky font, so the set-up order of the
    // fixture is repeated by hand.
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    prepareStyleRuntime(runtime);
    NKBitmapText::overwriteDisplayNewText();
    auto screen = nk::place(nullptr, nk::Group::create());
    auto f = NKTextField::create(Table::record({{"group", Value(screen)}, {"x", 200}, {"y", 100}, {"width", 220},
                                                {"size", 16}, {"font", "muroslant"}, {"maxLength", 12}}));
    auto& touches = runtime.service<nk::TouchInput>();
    touches.touch(nk::TouchPhase::Began, 200, 100);
    touches.touch(nk::TouchPhase::Ended, 200, 100);
    ASSERT_TRUE(f->isEditing);
    // 2 + 1 + 2 + 4 + 1 + 2 bytes, exactly the limit, so nothing may be cut. The literal is split
    // after \xAF because the following c is a hexadecimal digit and would be read as part of the
    // escape.
    runtime.service<nk::NativeTextBoxes>().type("\xC3\x9Cn\xC3\xAF" "code \xC3\xA9");  // 12 bytes
    runtime.service<nk::NativeTextBoxes>().submit();
    ASSERT_FALSE(f->isEditing);
    EXPECT_EQ(f->text, "\xC3\x9Cn\xC3\xAF" "code \xC3\xA9");

    auto area = std::static_pointer_cast<nk::Group>(f->textArea);
    ASSERT_EQ(area->numChildren(), 2u);  // the background and one line
    auto line = std::dynamic_pointer_cast<glyphkiln::BitmapString>(area->childAt(2));
    ASSERT_TRUE(line);
    std::u32string letters;
    // The layout holds no glyph for the space, so the letters are compared without it.
    for (const auto& g : line->layout().glyphs) letters += g.letter;
    EXPECT_EQ(letters, U"\u00DCn\u00EFcode\u00E9");
    // The right letters alone would not show that the font can draw them; a missing glyph is
    // reported on the console.
    EXPECT_EQ(runtime.console().count("has no glyph"), 0u);
}

}  // namespace
