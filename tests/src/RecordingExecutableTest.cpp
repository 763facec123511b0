// Recorded runs of the executable: a recording names the seed and wall clock
// the run started with, and replayed with them - headless or in a window - it
// leaves the same saved files as the run it was recorded from.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/display/Bitmap.hpp"
#include "support/GameProcess.hpp"
#include "tests/support/VirtualDisplay.hpp"

namespace fs = std::filesystem;
using testsupport::GameRun;
using testsupport::freshDir;
using testsupport::runGame;

namespace {

const char* const kSavedFiles[] = {"NKSettingsFile.json", "NKCreditsFile.json", "NKProductsFile.json"};

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The value of a "# <key> <value>" comment of a recording.
std::string comment(const std::string& recording, const std::string& key) {
    std::istringstream lines(recording);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("# " + key + " ", 0) == 0) return line.substr(key.size() + 3);
    }
    return "";
}

class Recording : public ::testing::Test {
protected:
    fs::path dir = freshDir("recording");
    void TearDown() override { fs::remove_all(dir); }

    // A run in `name`/docs, started from `documents` when given.
    GameRun run(const std::string& name, const std::string& environment, const std::string& arguments,
                const fs::path& documents = {}) {
        fs::create_directories(dir / name);
        if (!documents.empty()) fs::copy(documents, dir / name / "docs", fs::copy_options::recursive);
        return runGame("TZ=UTC " + environment, arguments + " --documents " + (dir / name / "docs").string() +
                                                    " --screenshot " + (dir / name / "last.png").string());
    }
    // Replays `recording` headless (or in a window on `display`) with what it names.
    GameRun replay(const std::string& name, const fs::path& recording, const std::string& display = "",
                   const fs::path& documents = {}) {
        std::string text = readText(recording);
        std::string ran = comment(text, "ran");
        return run(name, display.empty() ? "" : "DISPLAY=" + display + " SDL_VIDEODRIVER=x11",
                   std::string(display.empty() ? "--headless" : "") + " --script " + recording.string() + " --seed " +
                       comment(text, "seed") + " --wall-clock " + comment(text, "wall-clock") + " --run-for " +
                       ran.substr(0, ran.find(' ')),
                   documents);
    }
    void expectSameSavedFiles(const std::string& a, const std::string& b) {
        for (const char* file : kSavedFiles) {
            EXPECT_EQ(readText(dir / a / "docs" / file), readText(dir / b / "docs" / file)) << file << ": " << a << " / " << b;
        }
    }
};

TEST_F(Recording, ARecordingReplaysToTheSameSavedFilesHeadlessAndInAWindow) {
    fs::path replayCase = fs::path(PLUMES_SOURCE_DIR) / "tests" / "replays" / "back-key-resume-then-quit-ends-level-1-lost";
    GameRun original = run("original", "",
                           "--headless --seed 7 --wall-clock 2026-03-10T14:23:37 --run-for 15000 --script " +
                               (replayCase / "script.txt").string() + " --record " + (dir / "rec.txt").string(),
                           replayCase / "documents");
    ASSERT_EQ(original.status, 0) << original.output;
    std::string recording = readText(dir / "rec.txt");
    EXPECT_EQ(comment(recording, "seed"), "7");
    EXPECT_EQ(comment(recording, "wall-clock"), "2026-03-10T14:23:37");
    EXPECT_EQ(comment(recording, "time-zone"), "UTC");
    EXPECT_EQ(comment(recording, "ran"), "15000 ms");

    for (const char* name : {"headless-1", "headless-2"}) {
        GameRun again = replay(name, dir / "rec.txt", "", replayCase / "documents");
        ASSERT_EQ(again.status, 0) << again.output;
        expectSameSavedFiles("original", name);
    }
    EXPECT_EQ(readText(dir / "original" / "last.png"), readText(dir / "headless-1" / "last.png"));

    if (!testsupport::onPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
    testsupport::VirtualDisplay display;
    ASSERT_TRUE(display.start());
    GameRun window = replay("window", dir / "rec.txt", display.name(), replayCase / "documents");
    ASSERT_EQ(window.status, 0) << window.output;
    EXPECT_NE(window.output.find("in a window"), std::string::npos) << window.output;
    expectSameSavedFiles("original", "window");
}

// The intro played with the mouse in a real window, as a player would, and recorded.
TEST_F(Recording, AWindowSessionPlayedWithTheMouseReplaysHeadlessToTheSameEnd) {
    if (!testsupport::onPath("Xvfb") || !testsupport::onPath("xdotool")) {
        GTEST_SKIP() << "Xvfb or xdotool is not installed (scripts/setup installs both)";
    }
    testsupport::VirtualDisplay display;
    ASSERT_TRUE(display.start());
    // The player: PLAY on the home screen shows the tutorial, whose six pages
    // lead to the intro; one climb, then the helicopter sinks into the enemies'
    // fire; OK on its debriefing leads to the map.
    std::thread player([&display] {
        auto xdotool = [&display](const std::string& command) {
            std::string line = "DISPLAY=" + display.name() + " xdotool search --sync --name 'Plumes of Dorvane' " +
                               command + " >/dev/null 2>&1";
            return std::system(line.c_str());
        };
        auto at = [start = std::chrono::steady_clock::now()](int seconds) {
            std::this_thread::sleep_until(start + std::chrono::seconds(seconds));
        };
        // Window pixels of the 960 x 640 window over the 480 x 320 content.
        at(8);
        xdotool("mousemove --window %1 480 400 click 1");
        for (int page = 0; page < 6; ++page) {
            at(10 + page);
            xdotool("mousemove --window %1 480 320 click 1");
        }
        at(18);
        xdotool("mousemove --window %1 480 320 mousedown 1");
        at(19);
        xdotool("mousemove --window %1 480 320 mouseup 1");
        // OK once the commander's story has been told, near its top right corner:
        // clicks after it land on the map's sea, clear of its Play button.
        for (int s = 68; s <= 82; s += 2) {
            at(s);
            xdotool("mousemove --window %1 924 542 click 1");
        }
    });
    GameRun window = run("window", "DISPLAY=" + display.name() + " SDL_VIDEODRIVER=x11",
                         "--run-for 87000 --record " + (dir / "rec.txt").string());
    player.join();
    ASSERT_EQ(window.status, 0) << window.output;
    std::string recording = readText(dir / "rec.txt");
    EXPECT_NE(recording.find("# recorded in a window"), std::string::npos) << recording;
    EXPECT_NE(recording.find("touch began"), std::string::npos) << recording;

    GameRun headless = replay("headless", dir / "rec.txt");
    ASSERT_EQ(headless.status, 0) << headless.output;
    expectSameSavedFiles("window", "headless");
    // The same screen at the end: the level map, or whatever both show.
    auto a = nk::Bitmap::load(dir / "window" / "last.png");
    auto b = nk::Bitmap::load(dir / "headless" / "last.png");
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(testsupport::showsBackground(*b, "assets/ContentMap/bg_map.jpg", 20, 100)) << "the intro did not end on the map";
    // The window's frame holds its pixels, `k` to a point.
    int k = a->width() / b->width();
    std::uint32_t inWindow = a->pixel(20 * k, 100 * k), headlessly = b->pixel(20, 100);
    for (int shift : {16, 8, 0}) {
        EXPECT_NEAR((inWindow >> shift) & 0xff, (headlessly >> shift) & 0xff, 8) << "the window ended elsewhere";
    }
}

}  // namespace
