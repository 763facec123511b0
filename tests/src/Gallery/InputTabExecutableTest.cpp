// The "Input" tab from the executable: a scripted run over the d-pad, the
// pads and the pointers (two touch ids, accelerometer lines) prints its
// events in order and shows the dot where the reading puts it; in a window
// under Xvfb a held arrow key moves the dot.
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

TEST(InputTabExecutable, AScriptedRunPrintsTheControlsEventsAndPlacesTheDot) {
    auto dir = freshDir("gallery-input");
    // Content points: demo choices at y 54 (x 90, 190, 290, 390); demos centred on (240, 149).
    std::ofstream(dir / "script.txt") << "100 touch began 196 143 1\n"   // the d-pad's left button
                                         "720 touch ended 196 143 1\n"   // one repeat, 575 ms after the press
                                         "800 tap 190 54\n"              // the pads
                                         "900 touch began 150 149 1\n950 touch moved 110 149 1\n"
                                         "1000 touch ended 90 149 1\n"   // a quick swipe to the left
                                         "1100 touch began 320 140 1\n1120 touch began 340 160 2\n"
                                         "1200 touch ended 321 141 1\n1220 touch ended 341 160 2\n"
                                         "1300 tap 290 54\n"             // the pointers
                                         "1400 touch began 110 130 1\n"  // finger A
                                         "1450 touch began 150 170 2\n"  // finger B leads
                                         "1500 touch moved 160 160 2\n1550 touch moved 112 132 1\n"
                                         "1600 touch ended 160 160 2\n"  // A takes over
                                         "1650 touch moved 115 135 1\n1700 touch ended 115 135 1\n"
                                         "1800 accelerometer 0.25 0.25\n"
                                         "2100 accelerometer -0.25 0.1 -0.9\n"
                                         "2400 screenshot " + (dir / "tilt.png").string() + "\n";
    GameRun run = runGame("", "--headless --run-for 2500 --documents " + (dir / "docs").string() +
                                  " --content Gallery.ControlsGallery:Input --script " + (dir / "script.txt").string());
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(galleryLines(run.output),
              (std::vector<std::string>{"tab Input, demo dpad", "dPad pressed kDPadLeft", "dPad repeat kDPadLeft",
                                        "dPad released kDPadLeft", "demo pads", "swipe left",
                                        "gesture kTap, 2 fingers", "demo pointers", "touchControl began 110,130",
                                        "touchControl ended 115,135", "dot at 395,119", "dot at 305,137"}));
    auto shot = nk::Bitmap::load(dir / "tilt.png");
    ASSERT_TRUE(shot);
    // The dot a quarter of the box left of its centre and a tenth up; the crosshair where finger A ended.
    EXPECT_TRUE(near(shot->pixel(305, 137), 242, 115, 77)) << rgb(shot->pixel(305, 137));
    EXPECT_FALSE(near(shot->pixel(350, 149), 242, 115, 77)) << "no dot at the centre";
    EXPECT_TRUE(near(shot->pixel(115, 135), 255, 204, 77)) << rgb(shot->pixel(115, 135));
    std::filesystem::remove_all(dir);
}

class InputTabInAWindow : public gallerytest::GalleryWindowFixture {};

TEST_F(InputTabInAWindow, AHeldArrowKeyMovesTheDot) {
    auto gallery = show("Input/pointers");
    ASSERT_TRUE(gallery);
    auto moved = [&] { return !gallery->events().empty() && gallery->events().back().rfind("dot at ", 0) == 0; };
    EXPECT_TRUE(testsupport::holdKeyUntil("Plumes of Dorvane", "Right", moved, [&] { session.step(); }));
    // Right tilts the device to the right: the dot leaves the box's centre (350, 149) rightwards.
    ASSERT_FALSE(gallery->events().empty());
    const std::string& last = gallery->events().back();
    EXPECT_GT(std::stoi(last.substr(7)), 350) << last;
}
