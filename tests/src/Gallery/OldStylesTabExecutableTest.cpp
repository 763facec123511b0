// The "OldStyles" tab from the executable: the level bars driven by their
// buttons (the gallery's lines, the first bar's fill edge in screenshots, its
// sounds in the capture, silence after "stop") and the page dots stepped by a tap.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "engine/audio/WavFile.hpp"
#include "engine/display/Bitmap.hpp"
#include "support/GalleryOutput.hpp"
#include "support/GameRun.hpp"
#include "support/ToneFile.hpp"

namespace {

using testsupport::freshDir;
using testsupport::galleryLines;
using testsupport::GameRun;
using testsupport::near;
using testsupport::rgb;
using testsupport::runGame;

GameRun runOldStyles(const std::filesystem::path& dir, const std::string& demo, const std::string& script, double ms,
                     const std::string& extra = "") {
    std::ofstream(dir / (demo + ".txt")) << script;
    return runGame("", "--headless --run-for " + std::to_string(ms) + " --documents " + (dir / "docs").string() +
                           " --content Gallery.ControlsGallery:OldStyles/" + demo + " --script " +
                           (dir / (demo + ".txt")).string() + " " + extra);
}

std::string shot(const std::filesystem::path& dir, const std::string& name) { return (dir / name).string(); }

// The rightmost column of the first version's fill (its green, the left half of
// the screen), or -1 when no fill shows.
int fillEdge(const nk::Bitmap& b) {
    int edge = -1;
    for (int y = 100; y < 140; ++y)
        for (int x = 0; x < 240; ++x)
            if (near(b.pixel(x, y), 92, 191, 58, 30)) edge = std::max(edge, x);
    return edge;
}

}  // namespace

TEST(OldStylesTabExecutable, TheLevelBarButtonsMoveTheFillPlayItsSoundsAndStopSilencesIt) {
    auto dir = freshDir("gallery-oldstyles-bar");
    // "+20 %" at (90, 219), "level up" at (240, 219), "stop" at (390, 219).
    GameRun run = runOldStyles(dir, "levelbar",
                               "500 screenshot " + shot(dir, "at20.png") + "\n"
                               "600 tap 90 219\n"
                               "1000 screenshot " + shot(dir, "at40.png") + "\n"
                               "1100 tap 240 219\n"
                               "1400 tap 390 219\n"
                               "1500 screenshot " + shot(dir, "stopped.png") + "\n"
                               "2100 screenshot " + shot(dir, "later.png") + "\n",
                               2600, "--audio-capture " + shot(dir, "bar.wav"));
    ASSERT_EQ(run.status, 0) << run.output;
    auto lines = galleryLines(run.output);
    ASSERT_EQ(lines.size(), 4u) << run.output;
    EXPECT_EQ(lines[0], "tab OldStyles, demo levelbar");
    EXPECT_EQ(lines[1], "v1 level 1 at 40 %");
    EXPECT_EQ(lines[2], "v1 level 2 at 0 %");
    // Stopped 300 ms into a fill from 40 % to 100 % at 12 ms a point: near 65 %.
    EXPECT_TRUE(std::regex_match(lines[3], std::regex("v1 stopped: level 1 at 6[3-6] %, idle; current busy"))) << lines[3];

    auto at20 = nk::Bitmap::load(dir / "at20.png");
    auto at40 = nk::Bitmap::load(dir / "at40.png");
    auto stopped = nk::Bitmap::load(dir / "stopped.png");
    auto later = nk::Bitmap::load(dir / "later.png");
    ASSERT_TRUE(at20 && at40 && stopped && later);
    int e20 = fillEdge(*at20), e40 = fillEdge(*at40), eStop = fillEdge(*stopped);
    ASSERT_GT(e20, 0);
    // The fill is 100 points long: a point per percent.
    EXPECT_NEAR(e40 - e20, 20, 2) << e20 << " " << e40;
    EXPECT_NEAR(eStop - e20, 44, 4) << e20 << " " << eStop;
    EXPECT_EQ(fillEdge(*later), eStop) << "a stopped bar stays where it stood";

    auto wav = nk::readWav(dir / "bar.wav");
    ASSERT_TRUE(wav);
    using testsupport::framesAt;
    using testsupport::peak;
    EXPECT_EQ(peak(wav->samples, 0, framesAt(590)), 0);
    EXPECT_GT(peak(wav->samples, framesAt(620), framesAt(820)), 5000) << "the fill's sound";
    EXPECT_GT(peak(wav->samples, framesAt(1120), framesAt(1390)), 5000) << "the level-up's fill sound";
    EXPECT_EQ(peak(wav->samples, framesAt(1420), wav->samples.size() / 2), 0) << "silent after stop";
    std::filesystem::remove_all(dir);
}

TEST(OldStylesTabExecutable, TheNextPageButtonMovesBothMarkersToTheSecondDot) {
    auto dir = freshDir("gallery-oldstyles-views");
    GameRun run = runOldStyles(dir, "views",
                               "400 screenshot " + shot(dir, "first.png") + "\n"
                               "500 tap 240 224\n"
                               "700 screenshot " + shot(dir, "second.png") + "\n",
                               800);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(galleryLines(run.output), (std::vector<std::string>{"tab OldStyles, demo views", "page 2"}));
    auto first = nk::Bitmap::load(dir / "first.png");
    auto second = nk::Bitmap::load(dir / "second.png");
    ASSERT_TRUE(first && second);
    // Five dots 10 points apart centred on each column (x 130 and 350), 45 points above the demo's centre.
    auto orange = [](std::uint32_t p) { return near(p, 240, 138, 36, 40); };
    auto grey = [](std::uint32_t p) { return near(p, 154, 163, 168, 40); };
    for (int column : {130, 350}) {
        SCOPED_TRACE(column);
        int y = 104, dot1 = column - 20, dot2 = column - 10;
        EXPECT_TRUE(orange(first->pixel(dot1, y))) << rgb(first->pixel(dot1, y));
        EXPECT_TRUE(grey(first->pixel(dot2, y))) << rgb(first->pixel(dot2, y));
        EXPECT_TRUE(grey(first->pixel(column + 20, y))) << rgb(first->pixel(column + 20, y));
        EXPECT_TRUE(orange(second->pixel(dot2, y))) << rgb(second->pixel(dot2, y));
        EXPECT_TRUE(grey(second->pixel(dot1, y))) << rgb(second->pixel(dot1, y));
    }
    std::filesystem::remove_all(dir);
}
