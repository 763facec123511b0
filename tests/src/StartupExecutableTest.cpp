// The game's executable starting up: headless with a replayed wall clock, and
// in a real window under Xvfb.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/display/Bitmap.hpp"
#include "engine/files/FileIO.hpp"
#include "support/GameProcess.hpp"
#include "support/VirtualDisplay.hpp"

namespace fs = std::filesystem;
using testsupport::GameRun;
using testsupport::freshDir;
using testsupport::showsHome;
using testsupport::runGame;

// The script suspends the game at 300 and resumes it at 400, and the run ends at 600, so the
// reminders are scheduled more than once. The test reads the saved notification file after the
// process has ended and checks that one copy of each reminder is left, at the right time.
TEST(GameStartup, SuspendingAtAReplayedWallClockLeavesTheThreeRemindersInTheDocuments) {
    auto dir = freshDir("reminders");
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the game opens it.
    std::ofstream(dir / "suspend.txt") << "300 system applicationSuspend\n400 system applicationResume\n";
    // With TZ=UTC the game's local time is UTC, which is what gmtime_r gives further down.
    GameRun run = runGame("TZ=UTC", "--headless --run-for 600 --wall-clock 2026-03-10T14:23:37 --documents " +
                                    (dir / "docs").string() + " --script " + (dir / "suspend.txt").string());
    ASSERT_EQ(run.status, 0) << run.output;

    // Suspend, then the run's exit: each reminder is pending once.
    auto file = nk::files::readWholeFile(dir / "docs" / "localnotifications.json");
    ASSERT_TRUE(file.ok());
    auto doc = nlohmann::json::parse(file.text);
    std::map<std::string, std::string> fireTimes;
    for (const auto& n : doc["notifications"]) {
        std::time_t t = static_cast<std::time_t>(n["fireTime"].get<double>());
        std::tm tm{};
        gmtime_r(&t, &tm);
        char text[32];
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
        // This has to come before the assignment: the map would overwrite a second reminder with
        // the same text and hide the duplicate.
        EXPECT_EQ(fireTimes.count(n["alert"]), 0u) << n["alert"];
        fireTimes[n["alert"]] = text;
    }
    // Comparing whole maps also catches a missing or an extra reminder. From 2026-03-10 14:23:37
    // the first is exactly six days later; the other two fall on the next day at 07:00 and 22:00
    // and keep the clock's 37 seconds.
    EXPECT_EQ(fireTimes, (std::map<std::string, std::string>{
                             {"Come and play Plumes of Dorvane!", "2026-03-16 14:23:37"},
                             {"You're due a visit to our HQ today. Don't miss your reward!", "2026-03-11 07:00:37"},
                             {"Attention, soldier! You still haven't claimed your daily reward!", "2026-03-11 22:00:37"}}));
    EXPECT_EQ(doc["badge"], 0);
    fs::remove_all(dir);
}

// One run gives two pictures: the script takes the first at 1000, and --screenshot gives the one
// that must show the home screen.
TEST(GameStartup, AHeadlessBootShowsTheLoadingContentAndThenTheHomeScreen) {
    auto dir = freshDir("boot");
    std::ofstream(dir / "shots.txt") << "1000 screenshot " << (dir / "loading.png").string() << "\n";
    GameRun run = runGame("", "--headless --run-for 7000 --documents " + (dir / "docs").string() + " --script " +
                              (dir / "shots.txt").string() + " --screenshot " + (dir / "home.png").string());
    ASSERT_EQ(run.status, 0) << run.output;
    // The ads download fails in this run, and the boot must reach the home screen all the same.
    EXPECT_NE(run.output.find("NKAds :: Error ::  Download of ads information failed"), std::string::npos);

    auto loading = nk::Bitmap::load(dir / "loading.png");
    auto home = nk::Bitmap::load(dir / "home.png");
    ASSERT_TRUE(loading && home);
    EXPECT_FALSE(showsHome(*loading));
    EXPECT_TRUE(showsHome(*home));
    fs::remove_all(dir);
}

TEST(GameStartup, ATagContainerWithATextForANumberStillReachesTheHomeScreen) {
    auto dir = freshDir("container");
    // An ofstream creates no folders. Without this step the container would silently not be
    // written and the test would check an ordinary boot.
    fs::create_directories(dir / "docs" / "TagContainers");
    std::ofstream(dir / "docs" / "TagContainers" / "GTM-PLUMES-ANDROID.json")
        << R"({"player": {"kPlayerUpGravity": "strong"}})";
    GameRun run = runGame("", "--headless --run-for 7000 --documents " + (dir / "docs").string() + " --screenshot " +
                              (dir / "home.png").string());
    ASSERT_EQ(run.status, 0) << run.output;
    auto home = nk::Bitmap::load(dir / "home.png");
    ASSERT_TRUE(home);
    EXPECT_TRUE(showsHome(*home));
    fs::remove_all(dir);
}

TEST(GameStartupWindow, TheSameBootWorksInARealWindow) {
    if (!testsupport::onPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
    testsupport::VirtualDisplay x;
    ASSERT_TRUE(x.start()) << "Xvfb did not start";
    auto dir = freshDir("window-boot");
    // There is no --headless here, and the x11 driver makes SDL open its window on the virtual
    // display.
    GameRun run = runGame("DISPLAY=" + x.name() + " SDL_VIDEODRIVER=x11",
                      "--run-for 6500 --documents " + (dir / "docs").string() + " --screenshot " +
                          (dir / "home.png").string());
    ASSERT_EQ(run.status, 0) << run.output;
    // The screenshot alone could not tell a windowed run from a headless one, so the output has to
    // say it.
    EXPECT_NE(run.output.find("in a window"), std::string::npos) << run.output;
    auto home = nk::Bitmap::load(dir / "home.png");
    ASSERT_TRUE(home);
    EXPECT_TRUE(showsHome(*home));
    fs::remove_all(dir);
}
