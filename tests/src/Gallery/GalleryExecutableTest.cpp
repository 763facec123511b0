// The controls gallery from the executable: --content with a script and
// screenshots, refused paths and names, and a real click in a window.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Gallery/ControlsGallery.hpp"
#include "engine/display/Bitmap.hpp"
#include "engine/display/Stage.hpp"
#include "support/GalleryOutput.hpp"
#include "support/GameRun.hpp"
#include "tests/src/Gallery/GalleryWindowFixture.hpp"

namespace {

using testsupport::galleryLines;
using testsupport::near;
using testsupport::rgb;
using testsupport::freshDir;
using testsupport::GameRun;
using testsupport::runGame;

}  // namespace

TEST(GalleryExecutable, AScriptedRunThroughTheButtonsTabPrintsItsEventsInOrder) {
    auto dir = freshDir("gallery-buttons");
    // Content points: demo choices at y 54 (x 90, 190, 290, 390), demos centred on (240, 149).
    std::ofstream(dir / "script.txt") << "100 tap 150 139\n"      // basic button
                                         "200 tap 330 139\n"      // three-state button
                                         "300 tap 190 54\n"       // the radio demo
                                         "400 tap 340 149\n"      // its third button
                                         "500 tap 290 54\n"       // the timed demo
                                         "600 tap 240 149\n"      // fire
                                         "1600 tap 240 149\n"     // still cooling down
                                         "2700 tap 240 149\n"     // fire again
                                         "2800 tap 390 54\n"      // the pop-up demo
                                         "2900 tap 240 149\n"     // open
                                         "3000 tap 90 54\n"       // stops at the underlay
                                         "3100 screenshot " + (dir / "popup.png").string() + "\n"
                                         "3200 tap 240 195\n"     // close
                                         "3300 tap 90 54\n";      // the basic demo again
    GameRun run = runGame("", "--headless --run-for 3500 --documents " + (dir / "docs").string() +
                                  " --content Gallery.ControlsGallery:Buttons --script " + (dir / "script.txt").string() +
                                  " --screenshot " + (dir / "end.png").string());
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(galleryLines(run.output),
              (std::vector<std::string>{"tab Buttons, demo basic", "basic pressed", "basic released",
                                        "three-state one -> two", "demo radio", "radio Red deselected",
                                        "radio Blue selected", "demo timed", "timed fired: cooling down 2000 ms",
                                        "timed still cooling down", "timed fired: cooling down 2000 ms", "demo popup",
                                        "popup opened", "popup cleaned", "popup closed", "demo basic"}));
    EXPECT_EQ(run.output.find("Loading"), std::string::npos) << "no loading content";

    auto end = nk::Bitmap::load(dir / "end.png");
    auto popUp = nk::Bitmap::load(dir / "popup.png");
    ASSERT_TRUE(end && popUp);
    // The tab bar across the top (at its left end, before any arrow or tab), the backdrop below it.
    EXPECT_TRUE(near(end->pixel(6, 26), 36, 26, 15, 4)) << rgb(end->pixel(6, 26));
    EXPECT_TRUE(near(end->pixel(20, 200), 51, 66, 79, 4)) << rgb(end->pixel(20, 200));
    // With the pop-up open the white underlay at alpha 0.5 lies over both.
    EXPECT_TRUE(near(popUp->pixel(6, 26), 146, 140, 135, 4)) << rgb(popUp->pixel(6, 26));
    EXPECT_TRUE(near(popUp->pixel(20, 200), 153, 160, 167, 4)) << rgb(popUp->pixel(20, 200));
    std::filesystem::remove_all(dir);
}

TEST(GalleryExecutable, TheListsTabFocusesScrollsAndTapsFromAScript) {
    auto dir = freshDir("gallery-lists");
    // Demo choices at y 54 (x 140, 240, 340); cards 88 apart centred on (240, 141).
    std::ofstream(dir / "script.txt") << "100 tap 240 141\n"                                        // card 1
                                         "300 touch began 300 141\n350 touch moved 260 141\n"      // a quick swipe
                                         "400 touch ended 260 141\n"
                                         "700 touch began 400 141\n900 touch moved 300 141\n"      // a slow drag
                                         "1300 touch moved 220 141\n1400 touch ended 220 141\n"
                                         "1700 tap 240 141\n"
                                         "1800 screenshot " + (dir / "focus.png").string() + "\n"
                                         "1900 tap 240 54\n"                                        // the free list
                                         "2000 tap 240 119\n"
                                         "2100 touch began 240 200\n2150 touch moved 240 170\n"    // a throw upwards
                                         "2200 touch moved 240 140\n2250 touch ended 240 140\n"
                                         "3100 tap 340 54\n"                                        // the table view
                                         "3200 tap 240 119\n"
                                         "3300 touch began 240 200\n3350 touch moved 240 140\n"
                                         "3400 touch moved 240 80\n3450 touch ended 240 80\n";
    GameRun run = runGame("", "--headless --run-for 4500 --documents " + (dir / "docs").string() +
                                  " --content Gallery.ControlsGallery:Lists --script " + (dir / "script.txt").string() +
                                  " --screenshot " + (dir / "end.png").string());
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(galleryLines(run.output),
              (std::vector<std::string>{"focus got 1", "tab Lists, demo focus", "tap item 1", "focus got 2", "focus got 4",
                                        "tap item 4", "demo free", "tap item 1.1", "demo table", "row 2 released"}));
    auto focus = nk::Bitmap::load(dir / "focus.png");
    auto end = nk::Bitmap::load(dir / "end.png");
    ASSERT_TRUE(focus && end);
    // The focused card in its own colour on the centre, its neighbour plain.
    EXPECT_TRUE(near(focus->pixel(240, 100), 242, 191, 77, 4)) << rgb(focus->pixel(240, 100));
    EXPECT_TRUE(near(focus->pixel(328, 100), 92, 143, 204, 4)) << rgb(focus->pixel(328, 100));
    // The table's rows inside the demo area, clipped below it.
    EXPECT_TRUE(near(end->pixel(370, 150), 41, 61, 87, 4)) << rgb(end->pixel(370, 150));
    EXPECT_TRUE(near(end->pixel(370, 231), 51, 66, 79, 4)) << rgb(end->pixel(370, 231));  // the backdrop
    std::filesystem::remove_all(dir);
}

TEST(GalleryExecutable, AnUnknownContentPathExitsBeforeTheFirstFrameNamingIt) {
    auto dir = freshDir("gallery-unknown");
    GameRun missing = runGame("", "--headless --run-for 100 --documents " + (dir / "docs").string() +
                                      " --content Gallery.NoSuchScreen:Buttons");
    EXPECT_EQ(missing.status, 2) << missing.output;
    EXPECT_NE(missing.output.find("--content Gallery.NoSuchScreen"), std::string::npos) << missing.output;
    EXPECT_EQ(missing.output.find("plumes-of-dorvane: ran"), std::string::npos) << "no frame ran";

    GameRun noNew = runGame("", "--headless --run-for 100 --documents " + (dir / "docs").string() + " --content Constants");
    EXPECT_EQ(noNew.status, 2) << noNew.output;

    GameRun badTab = runGame("", "--headless --run-for 100 --documents " + (dir / "docs").string() +
                                     " --content Gallery.ControlsGallery:Sliders");
    EXPECT_EQ(badTab.status, 1) << badTab.output;
    EXPECT_NE(badTab.output.find("unknown tab \"Sliders\"; known: Buttons, TabView, Lists, Backgrounds, Meters, Pages & map, Input"), std::string::npos)
        << badTab.output;
    std::filesystem::remove_all(dir);
}

class GalleryInAWindow : public gallerytest::GalleryWindowFixture {};

TEST_F(GalleryInAWindow, ARealClickSwitchesTheTab) {
    nk::Runtime& runtime = session.runtime();
    auto gallery = show("Buttons");
    ASSERT_TRUE(gallery);

    // The second tab of the bar, in window pixels from the window's own metrics.
    auto tab = gallery->tabView()->buttons()[1]->contentBounds();
    const auto& m = runtime.service<nk::Stage>().metrics();
    int px = static_cast<int>(((tab.xMin + tab.xMax) / 2 - m.originX) * m.scale);
    int py = static_cast<int>(((tab.yMin + tab.yMax) / 2 - m.originY) * m.scale);
    auto shown = [&] {
        auto page = gallery->tabView()->getContent();
        return page ? page->record().get("tab").asString("") : std::string();
    };
    EXPECT_TRUE(testsupport::clickUntil("Plumes of Dorvane", px, py, [&] { return shown() == "TabView"; },
                                        [&] { session.step(); }));
    EXPECT_EQ(gallery->events().back(), "tab TabView, demo vertical");
}
