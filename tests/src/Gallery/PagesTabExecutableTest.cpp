// The "Pages & map" tab from the executable: a script with touch ids 1 and 2
// taps a square of the map, flings it, pinches it larger and taps again; the
// screenshot shows the zoomed map and its sliders.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/display/Bitmap.hpp"
#include "support/GalleryOutput.hpp"
#include "support/GameRun.hpp"

namespace {

using testsupport::galleryLines;
using testsupport::near;
using testsupport::freshDir;
using testsupport::GameRun;
using testsupport::runGame;

}  // namespace

TEST(PagesTabExecutable, TouchIdsOneAndTwoTapFlingAndPinchTheMap) {
    auto dir = freshDir("gallery-pages-map");
    // Content points: the map's viewport is (40, 83) - (440, 203), its squares 120 x 128 apart from (100, 147).
    std::ofstream(dir / "script.txt") << "300 tap 220 147\n"                                   // square 2
                                         "500 touch began 400 190 1\n550 touch moved 370 180 1\n"  // a throw
                                         "600 touch ended 350 175 1\n"
                                         "1500 touch began 150 190 1\n1520 touch began 250 190 2\n"  // a pinch
                                         "1540 touch moved 250 190 2\n1560 touch moved 260 190 2\n"
                                         "1580 touch moved 275 190 2\n1600 touch moved 290 190 2\n"
                                         "1620 touch moved 310 190 2\n1640 touch ended 310 190 2\n"
                                         "1800 touch ended 150 190 1\n"
                                         "1900 screenshot " + (dir / "zoomed.png").string() + "\n"
                                         "2000 tap 271 120\n";                                 // square 3, zoomed
    GameRun run = runGame("", "--headless --run-for 2200 --documents " + (dir / "docs").string() +
                                  " --content 'Gallery.ControlsGallery:Pages & map/map' --script " +
                                  (dir / "script.txt").string());
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(galleryLines(run.output), (std::vector<std::string>{"tab Pages & map, demo map", "map item 2", "map fling",
                                                                   "map scale 1.22", "map item 3"}));
    auto shot = nk::Bitmap::load(dir / "zoomed.png");
    ASSERT_TRUE(shot);
    EXPECT_TRUE(near(shot->pixel(271, 100), 217, 158, 82)) << "square 3, grown by the pinch";
    EXPECT_TRUE(near(shot->pixel(150, 208), 175, 175, 175)) << "the bottom slider";
    EXPECT_TRUE(near(shot->pixel(445, 97), 175, 175, 175)) << "the side slider";
    EXPECT_FALSE(near(shot->pixel(445, 150), 175, 175, 175)) << "the side slider is shorter than the viewport";
    std::filesystem::remove_all(dir);
}
