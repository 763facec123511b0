// The daily-reward popup from the executable, opened directly (`--content`)
// on one documents folder on two wall-clock days: each day's opening claims
// that day's reward, its button (a tap by the script) closes it, and the saved credits
// and streak carry the claims from one run to the next; a second run on the
// second day finds nothing due.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/display/Bitmap.hpp"
#include "engine/files/FileIO.hpp"
#include "support/GalleryOutput.hpp"
#include "support/GameProcess.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testsupport::freshDir;
using testsupport::runGame;

json fileJson(const fs::path& file) {
    auto r = nk::files::readWholeFile(file);
    return json::parse(r.ok() ? r.text : "", nullptr, false);
}

// The popup's "Claim!" and OK buttons stand 117 points below the screen's
// centre (240, 160) once the panel has come in.
constexpr const char* kTapButton = "2600 tap 240 277\n";

struct Day {
    testsupport::GameRun run;
    json credits, streak;
    bool shownThenClosed = false;
};

// The popup's box beside its tiles before the tap, the bare screen after it.
bool shownThenClosed(const fs::path& before, const fs::path& after) {
    auto shown = nk::Bitmap::load(before), gone = nk::Bitmap::load(after);
    return shown && gone && testsupport::near(shown->pixel(130, 200), 87, 117, 141, 10) &&
           testsupport::near(gone->pixel(130, 200), 0, 0, 0, 10);
}

Day openOn(const fs::path& dir, const std::string& wallClock, const std::string& shot) {
    std::ofstream(dir / "tap.txt") << "2400 screenshot " << (dir / shot).string() << "\n"
                                   << kTapButton << "3300 screenshot " << (dir / "after.png").string() << "\n";
    Day d;
    d.run = runGame("TZ=UTC", "--headless --run-for 3400 --documents " + (dir / "docs").string() +
                                  " --wall-clock " + wallClock + " --content Screens.PopupDailyReward.PopupDailyReward" +
                                  " --script " + (dir / "tap.txt").string());
    d.credits = fileJson(dir / "docs" / "NKCreditsFile.json");
    d.streak = fileJson(dir / "docs" / "NKSettingsFile.json")["kDailyReward"];
    d.shownThenClosed = shownThenClosed(dir / shot, dir / "after.png");
    return d;
}

}  // namespace

TEST(DailyRewardExecutable, TwoDaysTwoClaimsThenNothingDueTheSameDay) {
    auto dir = freshDir("daily-two-days");
    Day first = openOn(dir, "2026-03-10T09:15:00", "day1.png");
    ASSERT_EQ(first.run.status, 0) << first.run.output;
    EXPECT_EQ(first.credits["kCreditSoftCurrency"], 100);
    EXPECT_EQ(first.streak, (json{{"day", 2}, {"active", false}}));
    EXPECT_TRUE(first.shownThenClosed);

    Day second = openOn(dir, "2026-03-11T20:40:00", "day2.png");
    ASSERT_EQ(second.run.status, 0) << second.run.output;
    EXPECT_EQ(second.credits["kCreditSoftCurrency"], 400);
    EXPECT_EQ(second.streak, (json{{"day", 3}, {"active", false}}));
    EXPECT_TRUE(second.shownThenClosed);

    Day again = openOn(dir, "2026-03-11T21:00:00", "collected.png");
    ASSERT_EQ(again.run.status, 0) << again.run.output;
    EXPECT_EQ(again.credits["kCreditSoftCurrency"], 400);
    EXPECT_EQ(again.streak, (json{{"day", 3}, {"active", false}}));
    EXPECT_TRUE(again.shownThenClosed) << "OK stands where Claim! stood";
    fs::remove_all(dir);
}
