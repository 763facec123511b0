// The "OldEconomy" tab from the executable: a product bought in one run and
// owned in the next on one documents folder, the trials credit counting
// between two runs a minute apart, and "cancel all" stopping the registered
// squares while the one started with `add` false moves on.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/display/Bitmap.hpp"
#include "support/GalleryOutput.hpp"
#include "support/GameRun.hpp"

namespace {

using testsupport::freshDir;
using testsupport::galleryLines;
using testsupport::GameRun;
using testsupport::near;
using testsupport::runGame;

// Writes the script to `<demo>.txt`, under a first line naming the demo, and runs the executable
// on it with `dir`/docs as its documents folder. A second call with the same `dir` and `demo`
// replaces the script but leaves docs alone, and that is how one run's saved state reaches the
// next. `more` goes last on the command line for flags that a single test needs.
GameRun runDemo(const std::filesystem::path& dir, const std::string& demo, const std::string& script, double ms,
                const std::string& more = "") {
    std::ofstream(dir / (demo + ".txt")) << "# " << demo << "\n" << script;
    return runGame("TZ=UTC", "--headless --run-for " + std::to_string(ms) + " --documents " + (dir / "docs").string() +
                                 " --content Gallery.ControlsGallery:OldEconomy/" + demo + " --script " +
                                 (dir / (demo + ".txt")).string() + " " + more);
}

// The mean x of the pixels of one colour in a band of rows; -1 when there are none.
double meanX(const nk::Bitmap& shot, int y0, int y1, int r, int g, int b) {
    double sum = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            if (near(shot.pixel(x, y), r, g, b, 12)) {
                sum += x;
                ++n;
            }
        }
    }
    // The guard keeps an empty band from dividing zero by zero, which would give NaN. A real mean
    // is at least 0, so -1 cannot be mistaken for a column.
    return n ? sum / n : -1;
}

}  // namespace

// The first tap tries to buy with no coins and must be refused, two taps then bring the balance to
// 200, and the same button now succeeds. The lines are compared as one list, so their order counts
// and an extra line fails the test.
TEST(OldEconomyTabExecutable, AProductBoughtInOneRunIsOwnedInTheNext) {
    auto dir = freshDir("gallery-old-products");
    // "+100 coins" at (300, 87), noAds' "buy with coins" at (300, 135).
    GameRun first = runDemo(dir, "products",
                            "300 tap 300 135\n"
                            "400 tap 300 87\n"
                            "500 tap 300 87\n"
                            "600 tap 300 135\n"
                            "700 screenshot " + (dir / "bought.png").string() + "\n",
                            800);
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_EQ(galleryLines(first.output),
              (std::vector<std::string>{"loaded NKProductsDB-v1", "tab OldEconomy, demo products",
                                        "not enough coins for noAds", "coins 100", "coins 200", "bought noAds"}));
    EXPECT_TRUE(std::filesystem::exists(dir / "docs" / "data.db"));

    // Same folder, no coins added: the purchase has to come from what the first process left on
    // disk. "noAds owned" is expected ahead of the tab's own line, so ownership is known before
    // the demo is tapped.
    GameRun second = runDemo(dir, "products", "300 tap 300 135\n", 400);
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_EQ(galleryLines(second.output),
              (std::vector<std::string>{"loaded NKProductsDB-v1", "noAds owned", "tab OldEconomy, demo products",
                                        "noAds already owned"}));
    std::filesystem::remove_all(dir);
}

TEST(OldEconomyTabExecutable, TrialsCountOnBetweenRunsAMinuteApart) {
    auto dir = freshDir("gallery-old-trials");
    GameRun first = runDemo(dir, "trials", "", 500, "--wall-clock 2027-03-01T10:00:00");
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_EQ(galleryLines(first.output), (std::vector<std::string>{"loaded NKTrialsManager-v1", "trials 0, next in 10 s",
                                                                    "tab OldEconomy, demo trials"}));
    // The flag moves the clock, so nothing waits a real minute. From 10:00:00 to 10:01:00 is 60 s,
    // which at one trial per 10 s makes 6 with no remainder, hence a full 10 s to the next one
    // again.
    GameRun second = runDemo(dir, "trials", "", 500, "--wall-clock 2027-03-01T10:01:00");
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_EQ(galleryLines(second.output), (std::vector<std::string>{"loaded NKTrialsManager-v1", "trials 6, next in 10 s",
                                                                     "tab OldEconomy, demo trials"}));
    std::filesystem::remove_all(dir);
}

TEST(OldEconomyTabExecutable, CancelAllStopsTheRegisteredSquaresOnly) {
    auto dir = freshDir("gallery-old-transitions");
    // "cancel all" at (240, 205); the squares' rows at y 93, 125 and 157.
    GameRun run = runDemo(dir, "transitions",
                          "1000 tap 240 205\n"
                          "1500 screenshot " + (dir / "early.png").string() + "\n"
                          "2500 screenshot " + (dir / "late.png").string() + "\n",
                          2600);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(galleryLines(run.output), (std::vector<std::string>{"loaded NKTransition-v1", "tab OldEconomy, demo transitions",
                                                                  "cancelled all"}));
    auto early = nk::Bitmap::load(dir / "early.png");
    auto late = nk::Bitmap::load(dir / "late.png");
    ASSERT_TRUE(early && late);
    struct Square {
        int y, r, g, b;
        bool registered;
    };
    for (const Square& s : {Square{93, 250, 194, 51, true}, Square{125, 89, 199, 107, true},
                            Square{157, 102, 153, 242, false}}) {
        // The band takes 12 rows, for example 87 to 98 for the square at y 93. With rows 32 apart
        // the bands do not overlap, and the colour tells the squares apart as well.
        double before = meanX(*early, s.y - 6, s.y + 6, s.r, s.g, s.b);
        double after = meanX(*late, s.y - 6, s.y + 6, s.r, s.g, s.b);
        // Without this check a registered square missing from both pictures would pass below, as
        // `meanX` would return -1 twice and the two would compare equal.
        ASSERT_GT(before, 0) << "square at y " << s.y;
        if (s.registered) {
            // Exact equality of doubles holds here because a square that stands still covers the
            // same pixels in both shots and so gives the same sum and count.
            EXPECT_EQ(after, before) << "stopped by cancel all, y " << s.y;
        } else {
            EXPECT_GT(after, before + 40) << "moves on, y " << s.y;
        }
    }
    std::filesystem::remove_all(dir);
}
