/*
 * Checks how option records and themes turn into buttons: which options are refused and with what
 * message, which look is chosen, where the button, its label and its extra content lie, and what a
 * state change alters. A typical test builds a button through the fixture's make, switches it with
 * setState, and reads the geometry, frame, colour or visibility of its parts without rendering.
 * Frame numbers expected by the fixture's tests depend on its sheet and on addSlices, so these
 * must change together. The last test stands outside the fixture, because its runtime needs a
 * resource directory chosen before it is constructed.
 */
#include <SDL2/SDL.h>

#include <filesystem>

#include "engine/core/Error.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Sprite.hpp"
#include "engine/display/Text.hpp"
#include "modules/Modules.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "tests/src/nkquarnlibrary/widgetLibrary/ButtonTestSupport.hpp"

namespace {

using buttontest::record;
using widget_button::Look;

// The sheet is a member, so each test gets a fresh one, made after the base fixture's runtime.
// Option records number its 21 frames from 1, and a change to their sizes or order shifts the
// numbers and positions worked out in the tests.
class PushButtonLooks : public buttontest::ButtonTest {
protected:
    // Frame 1: 60 x 40 green, 2: 60 x 40 dark green, 3-20: 10 x 10 corners and edges
    // (odd: released, even: pressed), 21: 80 x 30.
    std::shared_ptr<nk::ImageSheet> sheet = buttontest::coloredSheet([] {
        std::vector<buttontest::FrameSpec> f{{60, 40, {0, 0.8f, 0, 1}}, {60, 40, {0, 0.4f, 0, 1}}};
        // i = 0 becomes frame 3, so an even i gives an odd, bright frame and the odd i after it
        // gives its darker pressed partner.
        for (int i = 0; i < 18; ++i) f.push_back({10, 10, i % 2 ? nk::Color{0.5f, 0, 0, 1} : nk::Color{1, 0, 0, 1}});
        f.push_back({80, 30, {0, 0, 1, 1}});
        return f;
    }());

    // Adds the 18 piece options but no size and no sheet, which the caller has to supply; the
    // refusal cases rely on that gap. The pairs run from 3 and 4 for topLeft, through 11 and 12
    // for middle, to 19 and 20 for bottomRight, in step with the sheet above.
    static void addSlices(const nk::TablePtr& o) {
        const char* names[] = {"topLeft", "topMiddle", "topRight", "middleLeft", "middle",
                               "middleRight", "bottomLeft", "bottomMiddle", "bottomRight"};
        int frame = 3;
        for (const char* n : names) {
            o->set(std::string(n) + "Frame", frame++);
            o->set(std::string(n) + "OverFrame", frame++);
        }
    }

    // Returns the text of the nk::Error that create throws. A build that succeeds yields a text
    // that matches no expected message, so the comparison fails readably. The result is never put
    // on the stage here, so the stage's child count shows only what create itself did. Exceptions
    // of other types pass through and fail the test.
    std::string failure(const nk::TablePtr& options) {
        try {
            widget_button::create(options, nullptr);
        } catch (const nk::Error& e) {
            return e.what();
        }
        return "no error";
    }

    // A small image file in the documents directory.
    std::string writeImage(const std::string& name, int w, int h) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 100, 0, 255));
        auto path = runtime.directory(nk::Directory::Documents) / name;
        // An EXPECT, because the fatal ASSERT forms cannot be used in a function that returns a
        // value. SDL_SaveBMP gives 0 on success.
        EXPECT_EQ(SDL_SaveBMP(s, path.c_str()), 0);
        SDL_FreeSurface(s);
        // Only the bare name goes back, so options that use it also set baseDir to
        // DocumentsDirectory.
        return name;
    }
};

// Each case expects one exact message, which pins the order of the checks as well as their
// wording. For nine slices that order is callbacks, width, height, then the sheet, so each case
// supplies what the earlier checks ask for.
TEST_F(PushButtonLooks, RefusalsComeInTheirOrderAndLeaveNothingBehind) {
    auto extra = nk::Group::create();
    stage.root().insert(extra);
    auto fn = nk::makeFunction([](const nk::Values&) { return nk::Values{}; });
    struct Case {
        const char* what;
        std::function<void(const nk::TablePtr&)> setup;
        std::string message;
    };
    // Cases with two mistakes show which one is reported: a missing sheet or default frame is
    // named before the lone over file.
    const Case cases[] = {
        {"a callback that is no function, before any look is judged",
         [](const nk::TablePtr& o) { o->set("onRelease", 5); addSlices(o); },
         "ERROR: widget_button: onRelease expected a function, got 5"},
        {"nine slices without width", [](const nk::TablePtr& o) { addSlices(o); },
         "ERROR: widget_button: width expected, got nil"},
        {"nine slices without height", [](const nk::TablePtr& o) { addSlices(o); o->set("width", 50); },
         "ERROR: widget_button: height expected, got nil"},
        {"nine slices without a sheet",
         [](const nk::TablePtr& o) { addSlices(o); o->set("width", 50); o->set("height", 50); },
         "ERROR: widget_button: 9 piece frame or default/over frame definition expected, got nil"},
        {"a default frame without a sheet, with a lone over file too",
         [](const nk::TablePtr& o) { o->set("defaultFrame", 1); o->set("overFile", "x.png"); },
         "ERROR: widget_button: sheet definition expected, got nil"},
        {"an over frame alone, with a lone over file too",
         [](const nk::TablePtr& o) { o->set("overFrame", 2); o->set("overFile", "x.png"); },
         "ERROR: widget_button: defaultFrame definition expected, got nil"},
        {"an over frame with a shape", [](const nk::TablePtr& o) { o->set("overFrame", 2); o->set("shape", "rect"); },
         "ERROR: widget_button: defaultFrame definition expected, got nil"},
        {"an over file alone", [](const nk::TablePtr& o) { o->set("overFile", "x.png"); },
         "ERROR: widget_button: defaultFile definition expected, got nil"},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh record, since setup changes it in place. The extra group already
        // has a parent, so if create took it before refusing the options, the parent check below
        // would notice.
        auto o = record({{"onPress", nk::Value(fn)},
                         {"extraContent", record({{"default", record({{"group", nk::Value(extra)}})}})}});
        c.setup(o);
        EXPECT_EQ(failure(o), c.message) << c.what;
        EXPECT_EQ(extra->parent(), &stage.root()) << c.what << ": the extra content was taken";
    }
    // The one child is the extra group, so no half-built button was left on the stage by any case.
    EXPECT_EQ(stage.root().numChildren(), 1u);
}

TEST_F(PushButtonLooks, TheLookFollowsTheOptions) {
    std::string file = writeImage("plain.bmp", 30, 20);
    struct Case {
        const char* what;
        nk::TablePtr options;
        Look look;
    };
    // The first case offers frames and files, the second a shape and frames, so together they rank
    // shape over frames over files. The second also shows that a shape name with a capital letter
    // is accepted.
    const Case cases[] = {
        {"frames win over files",
         record({{"sheet", nk::Value(sheet)}, {"defaultFrame", 1}, {"overFrame", 2}, {"defaultFile", file},
                 {"overFile", file}, {"baseDir", "DocumentsDirectory"}}),
         Look::TwoFrame},
        {"a shape wins over frames", record({{"sheet", nk::Value(sheet)}, {"defaultFrame", 1}, {"shape", "Circle"}}),
         Look::Shape},
        {"files", record({{"defaultFile", file}, {"baseDir", "DocumentsDirectory"}}), Look::ImageFiles},
        {"text only", record({{"textOnly", true}, {"label", "Skip"}}), Look::TextOnly},
    };
    for (const auto& c : cases) {
        auto b = make(c.options);
        // make returns null when the options select no look, so the test stops here before the
        // button is used.
        ASSERT_TRUE(b) << c.what;
        EXPECT_EQ(b->look(), c.look) << c.what;
    }
    // addSlices fills in an existing record, so this case is built apart from the table. The size
    // is required, as nine slices without width or height are refused.
    auto nine = record({{"sheet", nk::Value(sheet)}, {"width", 100}, {"height", 40}});
    addSlices(nine);
    EXPECT_EQ(make(nine)->look(), Look::NineSlice);
}

// create is called directly, because make would return only the null that asButton gives for such
// a widget. Common options such as id still apply, but no touch listener is attached, so the
// widget does not react to touches.
TEST_F(PushButtonLooks, OptionsThatSelectNoLookGiveABareWidget) {
    auto w = widget_button::create(record({{"label", "nothing"}, {"id", "bare"}}), nullptr);
    ASSERT_TRUE(w);
    EXPECT_FALSE(widget_button::asButton(w));
    EXPECT_EQ(w->content().numChildren(), 0u);
    EXPECT_EQ(w->id(), nk::Value("bare"));
    EXPECT_FALSE(w->hasEventListener("touch"));
}

// The two looks reach the same result differently. With frames, one sprite switches to an over
// sequence that shows frame 1 again; with files, a second image made from the same file is shown
// while the first is hidden.
TEST_F(PushButtonLooks, ALoneDefaultFrameOrFileServesBothStates) {
    auto framed = make(record({{"sheet", nk::Value(sheet)}, {"defaultFrame", 1}}));
    // static_cast makes no check, so this is valid only while the options select a look whose view
    // is a Sprite.
    auto& sprite = static_cast<nk::Sprite&>(*framed->view());
    framed->setState("over");
    EXPECT_EQ(sprite.sequence(), "over");
    EXPECT_EQ(sprite.frameIndex(), 1);

    std::string file = writeImage("one.bmp", 30, 20);
    auto filed = make(record({{"defaultFile", file}, {"baseDir", "DocumentsDirectory"}}));
    // The over image exists although no overFile was given; its width of 30 is that of the file
    // written above.
    ASSERT_TRUE(filed->overImage());
    filed->setState("over");
    EXPECT_FALSE(filed->view()->isVisible());
    EXPECT_TRUE(filed->overImage()->isVisible());
    EXPECT_DOUBLE_EQ(filed->overImage()->width(), 30);
}

TEST_F(PushButtonLooks, TheButtonIsPlacedByItsCentre) {
    // Both kinds of placement are given, and x and y win over left and top. The 100 x 40 button
    // then reaches from 240 - 50 = 190 on the left to 160 + 20 = 180 at the bottom.
    auto centred = make(rectOptions({{"left", 7}, {"top", 9}}));
    EXPECT_DOUBLE_EQ(centred->x(), 240);
    EXPECT_DOUBLE_EQ(centred->y(), 160);
    nk::Bounds b = centred->contentBounds();
    EXPECT_DOUBLE_EQ(b.xMin, 190);
    EXPECT_DOUBLE_EQ(b.yMax, 180);

    // Without x and y, left and top set the edges, which puts the centre at (60, 40).
    auto cornered = make(record({{"shape", "rect"}, {"width", 100}, {"height", 40}, {"left", 10}, {"top", 20}}));
    EXPECT_DOUBLE_EQ(cornered->contentBounds().xMin, 10);
    EXPECT_DOUBLE_EQ(cornered->contentBounds().yMin, 20);
    // Moving a built button moves its centre, as callers place it.
    cornered->setPosition(100, 100);
    // Half the width lies left of the new centre: 100 - 50 = 50.
    EXPECT_DOUBLE_EQ(cornered->contentBounds().xMin, 50);
}

TEST_F(PushButtonLooks, LabelPlacementFollowsItsAlignment) {
    // Returns the button along with the label's rectangle, so that a caller can change the label
    // and measure it again.
    auto label = [&](const char* align, double xOffset) {
        auto b = make(rectOptions({{"labelAlign", align}, {"labelXOffset", xOffset}, {"labelYOffset", 3},
                                   {"label", "Play"}}));
        return std::make_pair(b, layoutRect(*b->label()));
    };
    auto [c, cr] = label("center", 0);
    // The label centres at 100 / 2 = 50 across, and at 40 / 2 plus the y offset of 3, which is 23,
    // down.
    EXPECT_NEAR((cr.xMin + cr.xMax) / 2, 50, 1e-9);
    EXPECT_NEAR((cr.yMin + cr.yMax) / 2, 23, 1e-9);
    auto [l, lr] = label("left", 0);
    // Side-aligned labels keep 10 from the edge before the offset is added: 0 + 10 + 0 = 10 here,
    // and 100 - 10 + 4 = 94 for the right edge below.
    EXPECT_NEAR(lr.xMin, 10, 1e-9);
    auto [r, rr] = label("right", 4);
    EXPECT_NEAR(rr.xMax, 94, 1e-9);
    // setLabel keeps the rule for the new text; a number shows as its text.
    r->setLabel(12345);
    EXPECT_EQ(r->getLabel(), "12345");
    nk::Bounds after = layoutRect(*r->label());
    EXPECT_NEAR(after.xMax, 94, 1e-9);
    // The longer text grows to the left, since its right edge stays where it was.
    EXPECT_GT(after.width(), rr.width());
    EXPECT_NEAR((after.yMin + after.yMax) / 2, 23, 1e-9);
}

TEST_F(PushButtonLooks, LabelColourAndScaleFollowTheState) {
    auto colour = record({{"default", nk::Table::list({1, 0, 0})}});
    auto scale = record({{"default", record({{"xScale", 1}, {"yScale", 1}})},
                         {"over", record({{"xScale", 1.5}, {"yScale", 0.5}})}});
    auto b = make(rectOptions({{"labelColor", nk::Value(colour)}, {"labelScale", nk::Value(scale)}}));
    auto& text = static_cast<nk::Text&>(*b->label());
    // The missing over colour is filled in from the default inside the caller's own table, not in
    // a copy, so a record reused for a second button already holds both entries.
    EXPECT_EQ(colour->get("over"), colour->get("default")) << "the caller's record gains its over entry";
    b->setState("over");
    EXPECT_EQ(text.color(), (nk::Color{1, 0, 0, 1}));
    EXPECT_DOUBLE_EQ(text.xScale(), 1.5);
    EXPECT_DOUBLE_EQ(text.yScale(), 0.5);
    // Going back must restore the default scale, as the over values would otherwise stay on the
    // text.
    b->setState("default");
    EXPECT_DOUBLE_EQ(text.xScale(), 1);

    auto plain = make(rectOptions());
    auto& plainText = static_cast<nk::Text&>(*plain->label());
    // With no labelColor option, this shape's label is black when released and white when pressed.
    EXPECT_EQ(plainText.color(), (nk::Color{0, 0, 0, 1}));
    plain->setState("over");
    EXPECT_EQ(plainText.color(), (nk::Color{1, 1, 1, 1}));
}

TEST_F(PushButtonLooks, NineSlicesStretchToTheSizeAndKeepItWhenPressed) {
    auto o = record({{"sheet", nk::Value(sheet)}, {"width", 100}, {"height", 40}, {"label", "Wide"}});
    addSlices(o);
    auto b = make(o);
    using S = widget_button::Slice;
    // The 10 x 10 corners keep their size and the pieces between them stretch: 100 - 20 = 80
    // across and 40 - 20 = 20 down. A piece's position is its top left corner, so the right column
    // starts at 100 - 10 = 90 and the bottom row at 40 - 10 = 30.
    EXPECT_DOUBLE_EQ(b->slice(S::TopMiddle)->width(), 80);
    EXPECT_DOUBLE_EQ(b->slice(S::Middle)->height(), 20);
    EXPECT_DOUBLE_EQ(b->slice(S::TopRight)->x(), 90);
    EXPECT_DOUBLE_EQ(b->slice(S::BottomLeft)->y(), 30);
    b->setState("over");
    // Middle is the fifth name, so addSlices gave it frame 11 released and 12 pressed. The frame
    // itself is 10 x 10, so the size is read again to show that changing frames does not undo the
    // stretching.
    EXPECT_EQ(static_cast<nk::Sprite&>(*b->slice(S::Middle)).frameIndex(), 12);
    EXPECT_DOUBLE_EQ(b->slice(S::Middle)->width(), 80);
    EXPECT_DOUBLE_EQ(b->slice(S::Middle)->height(), 20);
    EXPECT_DOUBLE_EQ(b->contentWidth(), 100);
    EXPECT_NEAR(b->label()->y(), 20, 1e-9);
}

TEST_F(PushButtonLooks, NarrowOrLowNineSlicesCloseUp) {
    // Two corners fill a width of 20 exactly and need more than a height of 16, so no room is left
    // for the pieces between them and these are hidden.
    auto o = record({{"sheet", nk::Value(sheet)}, {"width", 20}, {"height", 16}, {"labelYOffset", 2}});
    addSlices(o);
    auto b = make(o);
    using S = widget_button::Slice;
    for (S s : {S::TopMiddle, S::Middle, S::BottomMiddle, S::MiddleLeft, S::MiddleRight})
        EXPECT_FALSE(b->slice(s)->isVisible()) << s;
    EXPECT_TRUE(b->slice(S::BottomRight)->isVisible());
    EXPECT_DOUBLE_EQ(b->slice(S::TopRight)->x(), 10);
    // The corners are not squeezed: the lower ones start at 10 and end at 20, beyond the height of
    // 16 that was asked for.
    EXPECT_DOUBLE_EQ(b->slice(S::BottomRight)->y(), 10);
    nk::Bounds corner = layoutRect(*b->slice(S::BottomRight));
    EXPECT_DOUBLE_EQ(corner.xMax, 20);
    EXPECT_DOUBLE_EQ(corner.yMax, 20);
    // The expected 17 is 15 plus the labelYOffset of 2; half of the given height would have led to
    // 8 + 2 = 10.
    EXPECT_NEAR(b->label()->y(), 17, 1e-9) << "a height under 30 centres the label at 15";
}

TEST_F(PushButtonLooks, ExtraContentSitsOnTheMainVisualsCentre) {
    auto hit = nk::Rect::create(40, 40);
    auto b = make(record({{"sheet", nk::Value(sheet)}, {"defaultFrame", 21},
                          {"extraContent", record({{"default", record({{"group", nk::Value(hit)}})}})}}));
    // The extra view's origin is converted to content coordinates, the space that contentBounds
    // uses, so the two can be compared directly. Frame 21, at 80 x 30, differs in size from the 40
    // x 40 extra object.
    nk::Point centre = b->extraView()->localToContent(0, 0);
    nk::Bounds visual = b->view()->contentBounds();
    EXPECT_DOUBLE_EQ(centre.x, (visual.xMin + visual.xMax) / 2);
    EXPECT_DOUBLE_EQ(centre.y, (visual.yMin + visual.yMax) / 2);
    // With a single extra object a state change has nothing to swap, so a caller that hides it
    // keeps it hidden through both changes below.
    hit->setVisible(false);
    b->setState("over");
    EXPECT_FALSE(hit->isVisible()) << "without an over object the default one keeps its visibility";
    b->setState("default");
    EXPECT_FALSE(hit->isVisible());
    // childAt counts from 1, so this is the last child. The zIndex of 1 further down makes the
    // extra view the first child instead.
    EXPECT_EQ(b->content().childAt(b->content().numChildren()), b->extraView());

    auto under = nk::Rect::create(10, 10), overObject = nk::Rect::create(10, 10);
    auto z = make(rectOptions(
        {{"extraContent", record({{"default", record({{"group", nk::Value(under)}, {"xOffset", 5}})},
                                  {"over", record({{"group", nk::Value(overObject)}})},
                                  {"zIndex", 1}})}}));
    EXPECT_EQ(z->content().childAt(1), z->extraView());
    // xOffset ends up as the object's own x.
    EXPECT_DOUBLE_EQ(under->x(), 5);
    // Both objects are given up front, and the state decides which is visible: setState("over")
    // shows this one and hides the default one.
    EXPECT_FALSE(overObject->isVisible());
    z->setState("over");
    EXPECT_TRUE(overObject->isVisible());
    EXPECT_FALSE(under->isVisible());
}

TEST_F(PushButtonLooks, ShapeLookTakesItsColoursPerState) {
    std::string file = writeImage("pressed.bmp", 100, 40);
    // A lone over file is refused, so the pressed image comes with a default file (unused by shapes).
    auto b = make(rectOptions({{"defaultFile", file},
                               {"overFile", file},
                               {"baseDir", "DocumentsDirectory"},
                               {"fillColor", record({{"default", nk::Table::list({1, 0, 0})},
                                                     {"over", nk::Table::list({0, 0, 1})}})},
                               {"strokeColor", record({{"default", nk::Table::list({0, 1, 0})},
                                                       {"over", nk::Table::list({0, 0, 0})}})},
                               {"strokeWidth", "2"}}));
    // The cast relies on the shape option having selected the look, whatever files are also named.
    auto& shape = static_cast<nk::Shape&>(*b->view());
    EXPECT_EQ(shape.fill().color, (nk::Color{1, 0, 0, 1}));
    // The width was given as the string "2" and arrives as a number.
    EXPECT_DOUBLE_EQ(shape.strokeWidth(), 2);
    EXPECT_EQ(shape.strokeColor(), (nk::Color{0, 1, 0, 1}));
    b->setState("over");
    // With an over file, the image takes the shape's place while pressed. The hidden shape still
    // receives its over fill, so its colour follows the state either way.
    EXPECT_FALSE(shape.isVisible());
    EXPECT_TRUE(b->overImage()->isVisible());
    EXPECT_EQ(shape.fill().color, (nk::Color{0, 0, 1, 1}));
}

TEST_F(PushButtonLooks, ThemeFramesAndTheNewerThemeDefaults) {
    auto& loader = runtime.service<nk::ModuleLoader>();
    loader.registerModule("test.ButtonSheet", [](const std::string&) {
        auto d = nk::Table::make();
        d->set("getFrameIndex", nk::makeFunction1([](const nk::Values& a) -> nk::Value {
                   // The function accepts a call with the module table in front or with the name
                   // alone: a table in first place moves the name to index 1. A name it does not
                   // know gives an empty value.
                   const nk::Value& name = nk::arg(a, nk::arg(a, 0).isTable() ? 1 : 0);
                   if (name == nk::Value("btn_up")) return 1;
                   if (name == nk::Value("btn_down")) return 2;
                   return {};
               }));
        return nk::Value(d);
    });
    auto theme = record({{"data", "test.ButtonSheet"}, {"defaultFrame", "btn_up"}, {"overFrame", "btn_down"},
                         {"labelColor", record({{"default", nk::Table::list({0, 0, 1})}})}});
    // The options bring only the sheet. The frames come from the theme by name, and the module's
    // getFrameIndex turns btn_up into 1 and btn_down into 2.
    auto b = make(record({{"sheet", nk::Value(sheet)}}), theme);
    ASSERT_EQ(b->look(), Look::TwoFrame);
    b->setState("over");
    EXPECT_EQ(static_cast<nk::Sprite&>(*b->view()).frameIndex(), 2);
    auto& text = static_cast<nk::Text&>(*b->label());
    EXPECT_EQ(text.fontSize(), 14);
    EXPECT_EQ(text.color(), (nk::Color{1, 1, 1, 1})) << "without the newer theme its label colour is not used";

    // The order matters: the first button is made and judged before the switch, and the next one,
    // built from the same options and theme, takes the theme's label colour along with a different
    // font and size.
    widget::setNewerTheme(true);
    auto newer = make(record({{"sheet", nk::Value(sheet)}}), theme);
    auto& newerText = static_cast<nk::Text&>(*newer->label());
    EXPECT_EQ(newerText.font(), "HelveticaNeue-Light");
    EXPECT_EQ(newerText.fontSize(), 17);
    EXPECT_EQ(newerText.color(), (nk::Color{0, 0, 1, 1}));
}

// b keeps the button alive after removeSelf, so its cleared sheet can be observed. The fixture
// holds a reference of its own, so the sheet itself is not destroyed.
TEST_F(PushButtonLooks, RemovalDropsTheSheet) {
    auto b = make(record({{"sheet", nk::Value(sheet)}, {"defaultFrame", 1}}));
    EXPECT_EQ(b->imageSheet(), sheet);
    b->removeSelf();
    EXPECT_FALSE(b->imageSheet());
}

TEST_F(PushButtonLooks, TheRegistryServesTheCoreAndTheControl) {
    registerModules(runtime.service<nk::ModuleLoader>());
    NKRequire::install();
    // Maps the short name to the full module path. It must be set before the require below, which
    // asks for the short name.
    runtime.setGlobal("NKRequireConfig", record({{"widget", "nkquarnlibrary.widgetLibrary.widget"}}));
    nk::Value core = NKRequire::require("widget");
    // The button is made through the core's newButton value rather than by a direct C++ call, so
    // the result has to be cast back from nk::Value.
    nk::Value made = core["newButton"].call1({nk::Value(rectOptions({{"id", "play"}}))});
    auto b = made.as<widget_button::PushButton>();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->id(), nk::Value("play"));
    // The control can also be required by its full path, without an entry in the configuration.
    EXPECT_EQ(NKRequire::require("nkquarnlibrary.widgetLibrary.widget_button")["_widgetName"], nk::Value("widget_button"));
}

}  // namespace

namespace {

// The theme names its sheet image and data module; a nine-slice button then
// needs no sheet of its own.
TEST(PushButtonThemeSheet, NineSlicesComeFromTheThemesSheetFile) {
    // The options are copied and changed first, because the runtime takes its resource directory
    // from them when it is constructed.
    nk::RuntimeOptions options = nk::RuntimeOptions::forTests();
    options.resourceDir = options.documentsDir / "resources";
    std::filesystem::create_directories(options.resourceDir);
    nk::Runtime runtime{options};
    // 180 x 10 pixels hold the 18 pieces of 10 x 10 in one row. One colour is enough, since the
    // test reads frame numbers and sizes, not pixels.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 180, 10, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 20, 30, 255));
    ASSERT_EQ(SDL_SaveBMP(s, (options.resourceDir / "theme.bmp").c_str()), 0);
    SDL_FreeSurface(s);

    auto theme = nk::Table::record({{"sheet", "theme.bmp"}, {"data", "test.ThemeSheet"}});
    const char* names[] = {"topLeft", "topMiddle", "topRight", "middleLeft", "middle",
                           "middleRight", "bottomLeft", "bottomMiddle", "bottomRight"};
    // Links the piece names used in the theme to frame numbers. Each name takes two in turn, so
    // topLeft gets piece1 and piece2, and bottomRight piece17 and piece18.
    auto frameIndex = nk::Table::make();
    int frame = 1;
    for (const char* n : names) {
        for (const char* state : {"Frame", "OverFrame"}) {
            std::string key = std::string(n) + state;
            theme->set(key, "piece" + std::to_string(frame));
            frameIndex->set("piece" + std::to_string(frame), frame);
            ++frame;
        }
    }
    // The lambda holds its own pointer to the filled table, so the names stay available whenever
    // the module is loaded.
    runtime.service<nk::ModuleLoader>().registerModule("test.ThemeSheet", [frameIndex](const std::string&) {
        auto frames = nk::Table::make();
        // Frame i + 1 starts at x = i * 10, so the last one covers 170 to 180 and the row matches
        // the image and the content size given below.
        for (int i = 0; i < 18; ++i) {
            frames->append(nk::Table::record({{"x", i * 10}, {"y", 0}, {"width", 10}, {"height", 10}}));
        }
        auto sheet = nk::Table::record({{"frames", nk::Value(frames)}, {"sheetContentWidth", 180},
                                        {"sheetContentHeight", 10}});
        auto d = nk::Table::make();
        d->set("getSheet", nk::makeFunction1([sheet](const nk::Values&) { return nk::Value(sheet); }));
        d->set("getFrameIndex", nk::makeFunction1([frameIndex](const nk::Values& a) {
                   // As in the other theme module, the name is the second argument when the
                   // function is called as a method and the first when it is called plainly.
                   return frameIndex->get(nk::arg(a, a.size() > 1 ? 1 : 0));
               }));
        return nk::Value(d);
    });

    auto b = widget_button::asButton(
        widget_button::create(nk::Table::record({{"width", 60}, {"height", 30}, {"label", "Theme"}}), theme));
    ASSERT_TRUE(b);
    // No sheet was passed in the options, so this look and the 18 frames below show that the image
    // came from the theme and the layout from getSheet.
    EXPECT_EQ(b->look(), Look::NineSlice);
    ASSERT_TRUE(b->imageSheet());
    EXPECT_EQ(b->imageSheet()->numFrames(), 18);
    // A width of 60 less two corners of 10 leaves 40.
    EXPECT_DOUBLE_EQ(b->slice(widget_button::Slice::TopMiddle)->width(), 40);
    b->setState("over");
    // The last name's pressed frame is piece18, so 18 shows that theme names are resolved for the
    // over state too.
    EXPECT_EQ(static_cast<nk::Sprite&>(*b->slice(widget_button::Slice::BottomRight)).frameIndex(), 18);
}

}  // namespace
