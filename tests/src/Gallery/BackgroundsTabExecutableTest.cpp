// The "Backgrounds" tab from the executable: screenshots 500 ms apart show each
// parallax layer moved by its own factor of the motion.
#include <gtest/gtest.h>

#include <fstream>
#include <limits>

#include "engine/display/Bitmap.hpp"
#include "support/GameRun.hpp"

namespace {

using testsupport::freshDir;
using testsupport::GameRun;
using testsupport::runGame;

// How far the row at y moved left between two shots: the shift that best lines
// the later row up with the earlier one.
int leftShift(const nk::Bitmap& before, const nk::Bitmap& after, int y) {
    int best = -1;
    long bestMismatch = std::numeric_limits<long>::max();
    const int width = static_cast<int>(before.width());
    for (int shift = 0; shift <= 120; ++shift) {
        long mismatch = 0;
        for (int x = 0; x + shift < width; ++x) {
            mismatch += (after.pixel(x, y) & 0xffffff) != (before.pixel(x + shift, y) & 0xffffff);
        }
        if (mismatch < bestMismatch) {
            bestMismatch = mismatch;
            best = shift;
        }
    }
    return best;
}

}  // namespace

TEST(BackgroundsTabExecutable, EachParallaxLayerMovesByItsFactor) {
    auto dir = freshDir("gallery-backgrounds");
    std::ofstream(dir / "script.txt") << "1000 screenshot " + (dir / "a.png").string() + "\n"
                                         "1500 screenshot " + (dir / "b.png").string() + "\n";
    GameRun run = runGame("", "--headless --run-for 1700 --documents " + (dir / "docs").string() +
                                  " --content Gallery.ControlsGallery:Backgrounds/parallax --script " +
                                  (dir / "script.txt").string());
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("gallery: layer 1 stage: "), std::string::npos) << run.output;
    auto a = nk::Bitmap::load(dir / "a.png");
    auto b = nk::Bitmap::load(dir / "b.png");
    ASSERT_TRUE(a && b);
    // Middle rows of the layers (content y) with factors 1, 0.5 and 0.25 at 2 points a frame.
    int near = leftShift(*a, *b, 201), middle = leftShift(*a, *b, 151), far = leftShift(*a, *b, 101);
    EXPECT_GE(near, 56);
    EXPECT_LE(near, 64);
    EXPECT_NEAR(middle, near / 2.0, 1.01);
    EXPECT_NEAR(far, near / 4.0, 1.01);
    std::filesystem::remove_all(dir);
}
