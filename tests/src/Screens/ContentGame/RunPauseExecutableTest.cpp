// A pause freezes the whole run: level 1 played by the executable, paused
// mid-fight several times by the back key and once by the application's
// suspension; while the pause popup stands, two screenshots 1000 ms apart
// are the same picture (explosions, smoke, the magnet's rings, rising labels,
// coins and the life bar all hold still). The pictures are kept in
// $TMPDIR/plumes-screens/run-paused-<n>-<first|second>.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "engine/display/Bitmap.hpp"
#include "support/GameProcess.hpp"

namespace fs = std::filesystem;
using testsupport::GameRun;
using testsupport::freshDir;
using testsupport::runGame;

namespace {

struct Pause {
    int at;        // ms of the run
    bool suspend;  // the application's suspension instead of the back key
};
// Mid-fight: enemies, their explosions and smoke, coins and pick-ups about.
const Pause kPauses[] = {{18350, false}, {23650, false}, {28950, false}, {34250, true}};
constexpr int kFirstShot = 700, kSecondShot = 1700, kResumeTap = 1900, kPauseLength = 2500;

bool pausedAt(int ms) {
    for (const Pause& p : kPauses)
        if (ms >= p.at - 300 && ms < p.at + kPauseLength) return true;
    return false;
}

// PLAY, the map's Play, the hangar's Done and Start Mission, then the taps of a player who
// keeps the helicopter low while it fights, none while a pause popup stands;
// each pause, its two screenshots and RESUME.
std::string script(const fs::path& shots) {
    std::string s = "6500 tap 240 200\n7500 tap 416 294\n9500 tap 416 294\n10516.667 tap 400 290\n";
    for (int t = 12350; t < 38350; t += 600) {
        if (pausedAt(t) || pausedAt(t + 250)) continue;
        s += std::to_string(t) + " touch began 240 160\n" + std::to_string(t + 250) + " touch ended 240 160\n";
    }
    int n = 0;
    for (const Pause& p : kPauses) {
        ++n;
        std::string at = std::to_string(p.at);
        s += p.suspend ? at + " system applicationSuspend\n" : at + " key down back\n" + at + " key up back\n";
        for (auto [offset, name] : {std::pair{kFirstShot, "first"}, {kSecondShot, "second"}}) {
            s += std::to_string(p.at + offset) + " screenshot " +
                 (shots / ("run-paused-" + std::to_string(n) + "-" + name + ".png")).string() + "\n";
        }
        if (p.suspend) s += std::to_string(p.at + kResumeTap - 50) + " system applicationResume\n";
        s += std::to_string(p.at + kResumeTap) + " tap 240 207\n";  // RESUME
    }
    return s;
}

struct Difference {
    int pixels = 0;
    int xMin = 1 << 30, yMin = 1 << 30, xMax = -1, yMax = -1;
};

Difference compare(const nk::Bitmap& a, const nk::Bitmap& b) {
    Difference d;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) == b.pixel(x, y)) continue;
            ++d.pixels;
            d.xMin = std::min(d.xMin, x);
            d.yMin = std::min(d.yMin, y);
            d.xMax = std::max(d.xMax, x);
            d.yMax = std::max(d.yMax, y);
        }
    }
    return d;
}

// The RESUME button's green, which only the pause popup shows there.
bool showsThePausePopup(const nk::Bitmap& frame) {
    std::uint32_t argb = frame.pixel(172, 200);
    int r = (argb >> 16) & 0xff, g = (argb >> 8) & 0xff, b = argb & 0xff;
    return g > 150 && g > r + 40 && g > b + 60;
}

TEST(RunPauseExecutable, NothingMovesWhileThePausePopupStands) {
    auto dir = freshDir("run-pause");
    auto shots = fs::temp_directory_path() / "plumes-screens";
    fs::create_directories(shots);
    fs::path source = fs::path(PLUMES_SOURCE_DIR) / "tests" / "replays" /
                      "level-1-destroyed-no-thanks-records-one-score-and-credits-the-coins";
    fs::copy(source / "documents", dir / "docs", fs::copy_options::recursive);
    std::ofstream(dir / "script.txt") << script(shots);
    GameRun run = runGame("TZ=UTC", "--headless --seed 1 --wall-clock 2026-03-10T14:23:37 --run-for 38350 --documents " +
                                        (dir / "docs").string() + " --script " + (dir / "script.txt").string());
    ASSERT_EQ(run.status, 0) << run.output;
    for (std::size_t n = 1; n <= std::size(kPauses); ++n) {
        SCOPED_TRACE("pause " + std::to_string(n) + (kPauses[n - 1].suspend ? " (suspended)" : " (back key)"));
        auto first = nk::Bitmap::load(shots / ("run-paused-" + std::to_string(n) + "-first.png"));
        auto second = nk::Bitmap::load(shots / ("run-paused-" + std::to_string(n) + "-second.png"));
        ASSERT_TRUE(first && second);
        EXPECT_TRUE(showsThePausePopup(*first));
        Difference d = compare(*first, *second);
        EXPECT_EQ(d.pixels, 0) << "pixels changed in x " << d.xMin << "-" << d.xMax << ", y " << d.yMin << "-"
                               << d.yMax;
    }
    fs::remove_all(dir);
}

}  // namespace
