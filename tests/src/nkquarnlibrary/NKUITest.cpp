/*
 * Drives buttons, labels, paragraphs and the full-screen image against a real Runtime whose files
 * include a small test font. Touches go in through TouchInput at stage coordinates; the tests then
 * read two things back, the display objects the button owns and the calls log that the recording
 * callbacks fill. Each fixture test gets its own Runtime, and the text override is installed
 * before any button or label is made. The image test needs no touches, so it builds its own
 * Runtime and writes the image files it loads.
 */
#include <gtest/gtest.h>

#include "engine/core/Error.hpp"
#include "engine/display/DeviceProfile.hpp"
#include "engine/display/Image.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Stage.hpp"
#include "engine/display/Text.hpp"
#include "engine/input/TouchInput.hpp"
#include "nkquarnlibrary/ExternalLibraries/glyphkiln/BitmapString.hpp"
#include "nkquarnlibrary/NKBitmapText.hpp"
#include "nkquarnlibrary/NKText.hpp"
#include "nkquarnlibrary/NKUI.hpp"
#include "src/nkquarnlibrary/FontFixture.hpp"

namespace {

using NKUI::LegacyButton;

class LegacyButtons : public ::testing::Test {
protected:
    // Must stay declared above stage and input: members are initialised in declaration order, and
    // both references are taken from this object.
    nk::Runtime runtime{fixtures::withBlockyFont()};
    nk::Stage& stage = runtime.service<nk::Stage>();
    nk::TouchInput& input = runtime.service<nk::TouchInput>();
    std::vector<std::string> calls;

    // Installed before any text exists; tests below cast labels in the font "blocky" to
    // BitmapString.
    void SetUp() override { NKBitmapText::overwriteDisplayNewText(); }

    // Makes a callback that logs "name:phase", for example "press:began", and returns true. It
    // captures the fixture by pointer, so it may not be called after the test ends.
    nk::FunctionPtr record(const std::string& name) {
        return nk::makeFunction1([this, name](const nk::Values& args) {
            nk::Value e = nk::arg(args, 0);
            calls.push_back(name + ":" + e["phase"].toString());
            return nk::Value(true);
        });
    }
    // A 40 x 20 button at (100, 100): x 80..120, y 90..110.
    std::shared_ptr<LegacyButton> button(nk::TablePtr extra = nk::Table::make()) {
        // These four keys are written after the caller's, so a test can't choose its own images or
        // position through extra. The caller's table itself is changed.
        extra->set("defaultSrc", nk::Rect::create(40, 20));
        extra->set("overSrc", nk::Rect::create(40, 20));
        extra->set("x", 100);
        extra->set("y", 100);
        return nk::place(nullptr, NKUI::newButton(extra));
    }
    // Asks about both images, so the result is also false when both are visible or both hidden; a
    // false alone doesn't prove the default look.
    bool pressedLook(const LegacyButton& b) const { return b.overImage()->isVisible() && !b.defaultImage()->isVisible(); }
};

// onRelease is passed along with onEvent to show that it stays silent: no "release" entry reaches
// the log.
TEST_F(LegacyButtons, OnEventReplacesPressAndReleaseWithTwoPhases) {
    auto p = nk::Table::record({{"onRelease", record("release")}, {"id", "ok"}});
    nk::TablePtr seen;
    p->set("onEvent", nk::makeFunction1([&](const nk::Values& args) {
               seen = nk::arg(args, 0).asTable();
               calls.push_back("event:" + seen->get("phase").asString());
               return nk::Value();
           }));
    auto b = button(p);
    input.touch(nk::TouchPhase::Began, 90, 95);
    // The touch at (90, 95) less the corner (80, 90) gives (10, 5). This is read before the
    // release, because the next event replaces seen.
    EXPECT_EQ(seen->get("x").asNumber(), 10);  // from the button's top-left
    EXPECT_EQ(seen->get("y").asNumber(), 5);
    EXPECT_EQ(seen->get("id").asString(), "ok");
    input.touch(nk::TouchPhase::Ended, 120, 110);  // on the edge: inside
    EXPECT_EQ(calls, (std::vector<std::string>{"event:press", "event:release"}));
    EXPECT_FALSE(b->isFocus);
}

TEST_F(LegacyButtons, ATouchThatLeavesShowsTheDefaultLookAndReleasesNothing) {
    auto b = button(nk::Table::record({{"onPress", record("press")}, {"onRelease", record("release")}}));
    input.touch(nk::TouchPhase::Began, 100, 100);
    EXPECT_TRUE(pressedLook(*b));
    // x = 200 lies beyond the right edge at 120, yet the button still gets the move: it has to
    // follow the touch outside its bounds to change its look, and to change it back at x = 101.
    input.touch(nk::TouchPhase::Moved, 200, 100);
    EXPECT_FALSE(pressedLook(*b));
    input.touch(nk::TouchPhase::Moved, 101, 100);
    EXPECT_TRUE(pressedLook(*b));
    input.touch(nk::TouchPhase::Moved, 200, 100);
    // The touch ends outside, so only the press is in the log although onRelease was given.
    input.touch(nk::TouchPhase::Ended, 200, 100);
    EXPECT_EQ(calls, (std::vector<std::string>{"press:began"}));
    EXPECT_FALSE(pressedLook(*b));
}

TEST_F(LegacyButtons, AnInactiveButtonKeepsItsLookAndLetsTheTouchPass) {
    // Covers the stage from (0, 0) to (480, 320) and is placed first, so the button lies above it.
    // It hears the touch only if the button leaves it unhandled.
    auto below = nk::place(nullptr, nk::Rect::create(480, 320));
    below->setPosition(240, 160);
    below->addEventListener("touch", [&](nk::DisplayEvent& e) {
        calls.push_back("below:" + e.phase);
        return true;
    });
    auto b = button(nk::Table::record({{"onPress", record("press")}}));
    b->isActive = false;
    input.touch(nk::TouchPhase::Began, 100, 100);
    EXPECT_FALSE(pressedLook(*b));
    EXPECT_EQ(calls, (std::vector<std::string>{"below:began"}));
}

TEST_F(LegacyButtons, WhileSelectedPressingShowsTheDefaultImage) {
    auto b = button(nk::Table::record({{"text", "AB"}, {"font", "blocky"}, {"overAlpha", 0.5}}));
    // Selection swaps the roles of the two images: the over image shows at rest and the default
    // image while pressed. The label's alpha follows the resting image, hence overAlpha 0.5 during
    // the press.
    b->setSelected(true);
    EXPECT_TRUE(pressedLook(*b));
    input.touch(nk::TouchPhase::Began, 100, 100);
    EXPECT_FALSE(pressedLook(*b));
    EXPECT_DOUBLE_EQ(b->text()->alpha(), 0.5);  // the alpha of the image shown when not pressed
    input.touch(nk::TouchPhase::Ended, 100, 100);
    EXPECT_TRUE(pressedLook(*b));
}

TEST_F(LegacyButtons, EmbossedLabelIsHighlightShadowAndLabelAroundTheOffset) {
    auto b = button(nk::Table::record({{"text", "AB"}, {"font", "blocky"}, {"emboss", true},
                                       {"offsetX", 4}, {"textColor", nk::Table::list({255, 255, 0, 255})}}));
    // The two images come first and the three texts after them. Child indexes start at 1 and later
    // children draw on top, so the label covers its highlight and shadow.
    ASSERT_EQ(b->numChildren(), 5u);
    EXPECT_EQ(b->childAt(3), b->highlight());
    EXPECT_EQ(b->childAt(4), b->shadow());
    EXPECT_EQ(b->childAt(5), b->text());
    EXPECT_DOUBLE_EQ(b->highlight()->x() - b->text()->x(), 1.5);
    EXPECT_DOUBLE_EQ(b->shadow()->y() - b->text()->y(), -1);
    EXPECT_DOUBLE_EQ(b->text()->x() - b->defaultImage()->x(), 4);
    auto label = std::dynamic_pointer_cast<glyphkiln::BitmapString>(b->text());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->color(), (nk::Color{1, 1, 0, 1}));  // channels of 255 as fractions
    auto shadow = std::dynamic_pointer_cast<glyphkiln::BitmapString>(b->shadow());
    // Compared as floats because 128 / 255 has no exact binary form.
    EXPECT_FLOAT_EQ(shadow->color().a, 128 / 255.0f);  // a bright label gets a dark shadow
    b->setText("BA");
    // Still five children: changing the text may not leave the former highlight, shadow or label
    // in the group.
    EXPECT_EQ(b->numChildren(), 5u);
    EXPECT_EQ(NKText::textOf(*b->text()), "BA");
    // A label wider than the images moves the block; a later label keeps its offset.
    b->setText("ABABABABAB");
    b->setText("AB");
    EXPECT_DOUBLE_EQ(b->text()->x() - b->defaultImage()->x(), 4);
    // The label's offset of 4 plus the highlight's own 1.5.
    EXPECT_DOUBLE_EQ(b->highlight()->x() - b->defaultImage()->x(), 5.5);
}

TEST_F(LegacyButtons, OnAHighResolutionScreenLabelsAreMadeAtTwiceTheSizeAndHalfScale) {
    // This is a copy, so the new scale counts only once setMetrics hands it back, and that must
    // happen before the button makes its label.
    auto m = stage.metrics();
    m.scale = 2;
    stage.setMetrics(m);
    auto b = button(nk::Table::record({{"text", "AB"}, {"font", "blocky"}}));
    auto label = std::dynamic_pointer_cast<glyphkiln::BitmapString>(b->text());
    ASSERT_TRUE(label);
    // Size 40 at scale 0.5 shows as 20, so the label covers the same area as on a normal screen
    // with twice the detail.
    EXPECT_DOUBLE_EQ(label->size(), 40);
    EXPECT_DOUBLE_EQ(label->xScale(), 0.5);
}

TEST_F(LegacyButtons, WithoutImagesTheButtonStops) {
    EXPECT_THROW(NKUI::newButton(nk::Table::record({{"overSrc", nk::Rect::create(4, 4)}})), nk::Error);
}

// Adds nothing of its own; it reuses the Runtime and the text override under a separate test name.
class LegacyLabels : public LegacyButtons {};

TEST_F(LegacyLabels, CentredTitleInAnEmptyBoxWithTheShadowAbove) {
    auto label = std::dynamic_pointer_cast<NKUI::LegacyLabel>(NKUI::newLabel(nk::Table::record(
        {{"bounds", nk::Table::list({0, 0, 0, 0})}, {"text", "AB"}, {"shadow", true}, {"shadowOffSetY", -1}})));
    ASSERT_TRUE(label);
    // With a box of zero size at the origin, the centre is the origin too. Only the vertical
    // shadow offset is given, and x stays at 0.
    EXPECT_DOUBLE_EQ(label->label()->x(), 0);
    EXPECT_DOUBLE_EQ(label->shadow()->x(), 0);
    EXPECT_DOUBLE_EQ(label->shadow()->y(), -1);
    EXPECT_EQ(label->childAt(1), label->shadow());  // below the label
}

TEST_F(LegacyLabels, LeftAlignedLabelStartsAtTheLeftOfItsBoxWhateverItsText) {
    // The bounds read x, y, width, height. Left alignment pins the text's left edge to 10, and the
    // right-aligned label below ends at 10 + 200 = 210.
    auto label = std::dynamic_pointer_cast<NKUI::LegacyLabel>(NKUI::newLabel(nk::Table::record(
        {{"bounds", nk::Table::list({10, 50, 200, 30})}, {"text", "AB"}, {"font", "blocky"}, {"size", 27},
         {"align", "left"}, {"shadow", true}})));
    ASSERT_TRUE(label);
    EXPECT_DOUBLE_EQ(label->label()->contentBounds().xMin, 10);
    // A longer text must grow to the right only, and the shadow has to move with the label, so
    // both left edges are checked again.
    label->setText("ABABAB");
    EXPECT_DOUBLE_EQ(label->label()->contentBounds().xMin, 10);
    EXPECT_DOUBLE_EQ(label->shadow()->contentBounds().xMin, 10);
    EXPECT_DOUBLE_EQ(label->label()->y(), 50);

    auto right = std::dynamic_pointer_cast<NKUI::LegacyLabel>(NKUI::newLabel(nk::Table::record(
        {{"bounds", nk::Table::list({10, 50, 200, 30})}, {"text", "AB"}, {"font", "blocky"}, {"size", 27},
         {"align", "right"}})));
    EXPECT_DOUBLE_EQ(right->label()->contentBounds().xMax, 210);
    EXPECT_FALSE(right->shadow());
    // Empty options give an empty group, not an error or a null pointer.
    EXPECT_EQ(NKUI::newLabel(nk::Table::make())->numChildren(), 0u);
}

TEST_F(LegacyLabels, ParagraphStacksOneTextPerLine) {
    auto p = nk::Table::record({{"size", 27}, {"font", "blocky"}, {"lineHeight", 2}});
    auto para = NKUI::newParagraph("one two three", 8, p);
    ASSERT_EQ(para->numChildren(), 2u);
    EXPECT_EQ(para->text, "one two three ");
    // lineHeight is a factor on the size, and the first line already sits one full step down: 54,
    // then 108.
    EXPECT_DOUBLE_EQ(para->childAt(1)->y(), 27 * 2 * 1);
    EXPECT_DOUBLE_EQ(para->childAt(2)->y(), 27 * 2 * 2);
    // The caller's table gains a "color" entry, so a table reused for a second paragraph carries
    // that colour along.
    EXPECT_EQ(p->get("color")[1].asNumber(), 255);  // the colour chosen is written back
    // A plain number in place of the options table is taken as the font size.
    auto sized = NKUI::newParagraph("a", 8, 12);
    EXPECT_DOUBLE_EQ(std::dynamic_pointer_cast<nk::Text>(sized->childAt(1))->fontSize(), 12);
}

TEST(LegacyFullScreenImage, AnAndroidDeviceLoadsTheImageSizedForIt) {
    nk::Runtime runtime{fixtures::withBlockyFont()};
    runtime.service<nk::DeviceProfile>().platformName = "Android";
    auto dir = runtime.directory(nk::Directory::Resource);
    fixtures::writeImage(dir / "splash_960x540.png", 54, 27, {255, 0, 0, 255});
    fixtures::writeImage(dir / "splash.png", 8, 8, {0, 255, 0, 255});
    auto group = nk::Group::create();
    auto image = std::dynamic_pointer_cast<nk::Image>(NKUI::newImageAllRect(*group, "splash.png", 480, 320));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->parent(), group.get());
    // The width tells which file was loaded: 54 pixels for the sized one, 8 for the plain one.
    EXPECT_DOUBLE_EQ(image->width(), 54);
    // The scale comes from the size in the file name, not from the 54 x 27 pixels: 320 / 540 = 16
    // / 27, the larger of that and 480 / 960 = 0.5.
    EXPECT_DOUBLE_EQ(image->xScale(), 16.0 / 27.0);
}

}  // namespace
