/*
 * Checks the NKUtil helpers that turn sheet images and descriptors into sheets, images, sprites
 * and backgrounds, along with a few helpers for touches and display objects. The fixture writes
 * two PNG files into the runtime's resources, builds one descriptor with three frames and also
 * registers it as a module, so that a test can pass either the descriptor or its module name. Most
 * image tests then take a sheet from that descriptor and compare a plain frame with a trimmed one,
 * whose reported size is the untrimmed size. Failures are checked by their exact message or by the
 * line left on the runtime's console.
 */
#include <gtest/gtest.h>

#include <SDL_image.h>

#include "assets/SheetDescriptor.hpp"
#include "engine/display/SdlBitmap.hpp"
#include "engine/core/Error.hpp"
#include "engine/core/Json.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "engine/display/DeviceProfile.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Stage.hpp"
#include "engine/input/TouchInput.hpp"
#include "nkquarnlibrary/NKImageSheetUtils.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "tests/support/PrivateResources.hpp"

namespace {

// A small sheet: an untrimmed frame, the trimmed 54 x 81 frame of a 55 x 82 one, and a third.
const char* kDescriptor = R"({
  "frameIndex": {"plain": 1, "trimmed": 2, "third": 3},
  "sheet": {"frames": [
      {"x": 0, "y": 0, "width": 10, "height": 10},
      {"x": 10, "y": 0, "width": 54, "height": 81, "sourceX": 1, "sourceY": 0, "sourceWidth": 55, "sourceHeight": 82},
      {"x": 64, "y": 0, "width": 20, "height": 20}],
    "sheetContentWidth": 100, "sheetContentHeight": 100}
})";

// Each test gets its own runtime, so the sheet cache, the console and the registered modules start
// afresh.
class ImageSheetUtils : public ::testing::Test {
protected:
    nk::Runtime runtime{testsupport::optionsWithPrivateResources()};
    nk::Value info;

    void SetUp() override {
        auto b = nk::Bitmap::filled(100, 100, {1, 1, 1, 1});
        // The files must be in place before a sheet or background is asked for. Both are 100 x
        // 100, which matches the sheetContentWidth and sheetContentHeight of the descriptor.
        IMG_SavePNG(nk::surfaceOf(*b), runtime.pathForFile("sheet.png", nk::Directory::Resource).c_str());
        IMG_SavePNG(nk::surfaceOf(*b), runtime.pathForFile("bg.png", nk::Directory::Resource).c_str());
        info = assets::makeSheetDescriptor(*nk::json::decode(kDescriptor));
        auto& loader = runtime.service<nk::ModuleLoader>();
        // Hands out the fixture's own descriptor, so a sheet asked for by module name can be
        // compared with info. Capturing this is sound because the loader belongs to the runtime, a
        // member of the same fixture.
        loader.registerModule("assets.Test.Test-sheet", [this](const std::string&) { return info; });
        NKRequire::install();
    }
    // The caller holds the returned sheet; the cache does not keep it alive.
    std::shared_ptr<nk::ImageSheet> sheet() { return NKUtil::newImageSheet("sheet.png", info).first; }
    // Gives the text of the nk::Error that f throws, or an empty string when it throws nothing, so
    // a missing error fails the comparison. Other exceptions pass through to the test framework.
    static std::string message(const std::function<void()>& f) {
        try {
            f();
        } catch (const nk::Error& e) {
            return e.what();
        }
        return "";
    }
};

TEST_F(ImageSheetUtils, SheetsAreCachedByImagePathWhileHeld) {
    auto [a, descriptor] = NKUtil::newImageSheet("sheet.png", "assets.Test.Test-sheet");
    EXPECT_EQ(descriptor, info);
    // One call names the module and the other passes the descriptor, yet both return the same
    // sheet, because the image path is the key.
    auto b = NKUtil::newImageSheet("sheet.png", info).first;
    EXPECT_EQ(a, b);
    EXPECT_EQ(NKUtil::newImageSheet(nk::Value(a), info).first, a);  // a sheet is taken as it is
    // The weak pointer shows that the cache holds no strong reference: once a and b are reset the
    // sheet is gone, and the next call has to load it again.
    std::weak_ptr<nk::ImageSheet> weak = a;
    a.reset();
    b.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(NKUtil::newImageSheet("sheet.png", info).first);

    EXPECT_EQ(message([&] { NKUtil::newImageSheet("sheet.png", "assets.Missing"); }),
              "ERROR : NKUtil : newImageSheet - sheetInfo could not be created");
    EXPECT_EQ(message([&] { NKUtil::newImageSheet("nothing.png", info); }),
              "ERROR : NKUtil : newImageSheet - imageSheet could not be created");
}

TEST_F(ImageSheetUtils, ADescriptorFileThatDescribesNoSheetFailsLikeAMissingOne) {
    auto& loader = runtime.service<nk::ModuleLoader>();
    loader.registerModule("assets.Test.NotASheet", [](const std::string&) {
        return nk::Value(nk::Table::record({{"frames", 3}}));
    });
    // The module exists and returns a table, but not a descriptor. The error is the one for a
    // missing module, and only the console warning tells the two apart.
    EXPECT_EQ(message([&] { NKUtil::newImageSheet("sheet.png", "assets.Test.NotASheet"); }),
              "ERROR : NKUtil : newImageSheet - sheetInfo could not be created");
    EXPECT_TRUE(runtime.console().contains(
        "WARNING : NKUtil : newImageSheet - 'assets.Test.NotASheet' is not a sheet descriptor"));
    EXPECT_EQ(message([&] { NKUtil::newImageSheet("sheet.png", nk::Table::record({{"sheet", 1}})); }),
              "ERROR : NKUtil : newImageSheet - sheetInfo could not be created");
}

TEST_F(ImageSheetUtils, TrimmedFramesReportTheirUntrimmedSize) {
    auto s = sheet();
    auto plain = NKUtil::imageFromImageSheet(s, info, "plain");
    EXPECT_FALSE(plain->sourceWidth);
    EXPECT_EQ(plain->width(), 10);
    // The fourth argument asks for the library's own image. For an untrimmed frame it makes no
    // difference, as the equal widths show.
    auto plainQuarn = NKUtil::imageFromImageSheet(s, info, 1, true);
    EXPECT_EQ(plainQuarn->width(), 10);
    EXPECT_EQ(plainQuarn->contentBounds().width(), plain->contentBounds().width());

    auto t = NKUtil::imageFromImageSheet(s, "assets.Test.Test-sheet", "trimmed");
    // width and height give the source size, 55 x 82, while trimWidth and trimHeight give the 54 x
    // 81 stored in the sheet. Reading the properties by name through getNumber must agree with the
    // methods.
    EXPECT_EQ(t->width(), 55);
    EXPECT_EQ(t->height(), 82);
    EXPECT_EQ(t->trimWidth(), 54);
    EXPECT_EQ(t->trimHeight(), 81);
    EXPECT_EQ(*t->sourceX, 1);
    double w = 0;
    EXPECT_TRUE(t->getNumber("width", w));
    EXPECT_EQ(w, 55);
    EXPECT_TRUE(t->getNumber("trimWidth", w));
    EXPECT_EQ(w, 54);

    // The bounds are centred on the position and use the untrimmed size: 100 - 55 / 2 = 72.5, 100
    // + 55 / 2 = 127.5 and 100 - 82 / 2 = 59.
    t->setPosition(100, 100);
    nk::Bounds b = t->contentBounds();
    EXPECT_DOUBLE_EQ(b.xMin, 72.5);
    EXPECT_DOUBLE_EQ(b.xMax, 127.5);
    EXPECT_DOUBLE_EQ(b.yMin, 59);
    EXPECT_DOUBLE_EQ(b.height(), 82);
    EXPECT_DOUBLE_EQ(t->contentWidth(), 55);
    // A quarter turn swaps 55 and 82. The comparison allows a tiny difference because the rotation
    // goes through floating-point arithmetic.
    t->setRotation(90);
    EXPECT_NEAR(t->contentBounds().width(), 82, 1e-9);
    EXPECT_NEAR(t->contentBounds().height(), 55, 1e-9);

    // With the library's own behaviour the image is a plain one.
    auto q = NKUtil::imageFromImageSheet(s, info, "trimmed", true);
    EXPECT_EQ(q->width(), 54);
    EXPECT_EQ(*q->sourceWidth, 55);

    // The size is found from the descriptor alone, so the sheet argument can be left empty.
    EXPECT_EQ(NKUtil::imageFromImageSheetSize({}, info, "trimmed"), (std::pair<double, double>{55, 82}));
    EXPECT_EQ(NKUtil::imageFromImageSheetSize({}, "assets.Test.Test-sheet", "plain"), (std::pair<double, double>{10, 10}));
}

TEST_F(ImageSheetUtils, WritingTheSizeOfATrimmedImageWarnsAndStillWrites) {
    auto t = NKUtil::imageFromImageSheet(sheet(), info, "trimmed");
    // The write lands on the trimmed width, which becomes 108, while width() goes on reporting the
    // 55 of the source frame.
    t->setWidth(108);
    EXPECT_TRUE(runtime.console().contains("WARNING: Setting width on a trimmed image."));
    EXPECT_EQ(t->trimWidth(), 108);
    EXPECT_EQ(t->width(), 55);
    t->setHeight(10);
    EXPECT_TRUE(runtime.console().contains("WARNING: Setting height on a trimmed image."));
    auto plain = NKUtil::imageFromImageSheet(sheet(), info, "plain");
    // Cleared after the plain image is made, so that only a warning from its own setWidth could
    // fill the console.
    runtime.console().clear();
    plain->setWidth(20);
    EXPECT_TRUE(runtime.console().lines().empty());
}

TEST_F(ImageSheetUtils, MissingFramesAndWrongArgumentsHaveTheirAnswers) {
    auto s = sheet();
    // A name or index that matches no frame gives a null image, since the descriptor has only
    // three frames. Arguments that are missing or of the wrong kind throw instead, and the size
    // helper has a message of its own.
    EXPECT_EQ(NKUtil::imageFromImageSheet(s, info, "absent"), nullptr);
    EXPECT_EQ(NKUtil::imageFromImageSheet(s, info, 9), nullptr);
    EXPECT_EQ(message([&] { NKUtil::imageFromImageSheet(s, {}, "plain"); }),
              "ERROR : NKUtil : imageFromImageSheet - missing input ");
    EXPECT_EQ(message([&] { NKUtil::imageFromImageSheet(s, nk::Value(3), "plain"); }),
              "NKUtil : getSheetInfoAndIndex - Incorrect sheetNameOrSheetInfo!");
    EXPECT_EQ(message([&] { NKUtil::imageFromImageSheet(s, info, nk::Value(true)); }),
              "NKUtil : getSheetInfoAndIndex - Incorrect imageNameOrIndex!");
    EXPECT_EQ(message([&] { NKUtil::imageFromImageSheetSize({}, nk::Value(true), "plain"); }),
              "NKUtil : imageFromImageSheetSize - Incorrect sheetNameOrSheetInfo!");
}

TEST_F(ImageSheetUtils, FrameListsByNameAndByFormat) {
    auto names = nk::Table::list({"plain", "nope", "third"});
    // The result follows the order of the names and skips unknown ones, so "nope" leaves no gap
    // between 1 and 3. A single string counts as a list of one, and a number gives an empty list
    // rather than an error.
    EXPECT_EQ(NKUtil::frameIndexesFromImageSheetByName(info, names), (std::vector<int>{1, 3}));
    EXPECT_EQ(NKUtil::frameIndexesFromImageSheetByName(info, "trimmed"), (std::vector<int>{2}));
    EXPECT_TRUE(NKUtil::frameIndexesFromImageSheetByName(info, nk::Value(4)).empty());

    EXPECT_EQ(NKUtil::numberedImageNames("coin_%02d", 1, 3), (std::vector<std::string>{"coin_01", "coin_02", "coin_03"}));
    // Both ends are included and the step may be negative: 6, 4, 2. The format must take exactly
    // one number, so "%d%d" and "plain" are refused, while "%%" is a literal percent sign and "%s"
    // is accepted for the number.
    EXPECT_EQ(NKUtil::numberedImageNames("f%d.png", 6, 2, -2), (std::vector<std::string>{"f6.png", "f4.png", "f2.png"}));
    EXPECT_EQ(NKUtil::numberedImageNames("100%% %s", 1, 1), (std::vector<std::string>{"100% 1"}));
    EXPECT_THROW(NKUtil::numberedImageNames("%n%d", 1, 2), nk::Error);
    EXPECT_THROW(NKUtil::numberedImageNames("%d%d", 1, 2), nk::Error);
    EXPECT_THROW(NKUtil::numberedImageNames("plain", 1, 2), nk::Error);
}

TEST_F(ImageSheetUtils, ProportionsAndFullScreenBackgrounds) {
    // The two side ratios are 2 and 0.5. Fitting takes the smaller so that nothing sticks out,
    // filling the larger so that nothing stays uncovered.
    EXPECT_EQ(NKUtil::fitProportion(100, 100, 200, 50), 0.5);
    EXPECT_EQ(NKUtil::fillProportion(100, 100, 200, 50), 2);
    // A 568 x 320 visible area (a 1136 x 640 screen).
    auto& stage = runtime.service<nk::Stage>();
    stage.setMetrics(nk::DisplayMetrics::letterbox(480, 320, 568, 320));
    auto bg = NKUtil::bgImageFromImageName("bg.png");
    ASSERT_TRUE(bg);
    EXPECT_DOUBLE_EQ(bg->width(), 568);
    // The height follows a 512 x 384 shape and not the square file: 384 * 568 / 512 = 426, more
    // than the 320 visible. The centre stays at the middle of the 480 x 320 content area.
    EXPECT_DOUBLE_EQ(bg->height(), 384 * 568.0 / 512);
    EXPECT_EQ(bg->x(), 240);
    EXPECT_EQ(bg->y(), 160);

    // The ratios are 568 / 55, about 10.3, and 320 / 82, about 3.9. The larger one is used on both
    // axes, which keeps the proportions.
    auto frameBg = NKUtil::bgImageFromImageSheet(sheet(), info, "trimmed");
    EXPECT_DOUBLE_EQ(frameBg->xScale(), 568.0 / 55);  // covers the width, from the untrimmed size
    EXPECT_EQ(frameBg->xScale(), frameBg->yScale());
}

TEST_F(ImageSheetUtils, ASpriteRemovesItselfAtTheFirstLoopAfterCallingBackOnEveryEvent) {
    // Three frames in 300 ms make 100 ms a frame. After 250 ms the sprite has begun and moved on
    // twice; at 350 ms it has passed the loop, which is the fourth event and the one that removes
    // it.
    nk::Value data = nk::Table::record({{"name", "spin"}, {"start", 1}, {"count", 3}, {"time", 300}});
    auto sprite = nk::place(nullptr, NKUtil::newSprite(sheet(), data));
    EXPECT_EQ(sprite->numFrames(), 3);
    int calls = 0;
    NKUtil::addSelfRemoveToSprite(sprite, nk::makeFunction([&](const nk::Values&) { return ++calls, nk::Values{}; }));
    sprite->play();
    runtime.runFor(250, 50);
    EXPECT_EQ(calls, 3);  // began, next, next
    EXPECT_FALSE(sprite->removed());
    runtime.runFor(100, 50);
    EXPECT_EQ(calls, 4);  // the loop
    EXPECT_TRUE(sprite->removed());

    // With a list of sequences the first one is current, and its explicit frames 3 and 1 give the
    // count of 2.
    auto list = nk::Table::list({nk::Table::record({{"name", "a"}, {"frames", nk::Table::list({3, 1})}}),
                                 nk::Table::record({{"name", "b"}, {"loopDirection", "bounce"}})});
    auto two = NKUtil::newSprite(sheet(), list);
    EXPECT_EQ(two->sequence(), "a");
    EXPECT_EQ(two->numFrames(), 2);
}

TEST_F(ImageSheetUtils, DepressButtonMovesTheTouchFarAwayAndReleasesTheFocus) {
    auto button = nk::place(nullptr, nk::Rect::create(40, 20));
    button->setPosition(100, 100);
    std::vector<std::pair<std::string, double>> seen;
    button->addEventListener("touch", [&](nk::DisplayEvent& e) { return seen.emplace_back(e.phase, e.y), true; });
    auto& stage = runtime.service<nk::Stage>();
    stage.setFocus(button, 5);
    NKUtil::depressButton(button);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, "moved");
    // The button is 20 high and centred on y = 100, so its lower edge is at 110; the touch is
    // reported 320 below that.
    EXPECT_EQ(seen[0].second, 110 + 320);
    EXPECT_EQ(stage.focus(5), nullptr);
    EXPECT_TRUE(runtime.console().contains("depressButton is deprecated, use button:loseFocus() instead"));

    // A state button: each of its buttons.
    auto state = nk::Group::create();
    auto b1 = nk::place(state.get(), nk::Rect::create(10, 10));
    auto b2 = nk::place(state.get(), nk::Rect::create(10, 10));
    int hits = 0;
    // The comparison binds tighter than +=, so hits grows by one only for an "ended" event. The
    // comma then makes the listener return true.
    for (const auto& b : {b1, b2}) b->addEventListener("touch", [&](nk::DisplayEvent& e) { return hits += e.phase == "ended", true; });
    state->record().set("buttons", nk::Table::list({nk::Value(b1), nk::Value(b2)}));
    // The second argument replaces the default "moved" phase, and the event goes to each entry of
    // the "buttons" list.
    NKUtil::depressButton(state, "ended");
    EXPECT_EQ(hits, 2);
}

TEST_F(ImageSheetUtils, DisplayObjectsAreRecordsWithAParent) {
    // A new rectangle has no parent until place() gives it one. A plain table with a "parent"
    // entry passes too, so the test is on the record and not on the class.
    auto r = nk::Rect::create(1, 1);
    EXPECT_FALSE(NKUtil::isDisplayObject(r));
    nk::place(nullptr, r);
    EXPECT_TRUE(NKUtil::isDisplayObject(r));
    EXPECT_TRUE(NKUtil::isDisplayObject(nk::Table::record({{"parent", true}})));
    EXPECT_FALSE(NKUtil::isDisplayObject(nk::Value("text")));
}

}  // namespace
