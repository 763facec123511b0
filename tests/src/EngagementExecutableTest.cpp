// The gallery's "Engagement" tab from the executable under a services
// scenario and a script: the achievement boxes one after another, the game
// network's answers and screens, pushes, openings from a URL and a tweet.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "engine/display/Bitmap.hpp"
#include "support/GalleryOutput.hpp"
#include "support/GameRun.hpp"

namespace {

using testsupport::count;
using testsupport::freshDir;
using testsupport::GameRun;
using testsupport::galleryLines;
using testsupport::rgb;
using testsupport::runGame;

// Content points: demo choices at y 54 (x 90, 190, 290, 390), demos centred on (240, 149).
GameRun runTab(const std::filesystem::path& dir, const std::string& demo, const std::string& scenario,
               const std::string& script, int ms, const std::string& extra = "") {
    // Both streams are temporaries that close at the end of their statements, so the game process
    // finds the scenario and the script fully written.
    std::ofstream(dir / "s.json") << scenario;
    std::ofstream(dir / "script.txt") << script;
    // The extra text is joined directly to the script's path, so it has to begin with a space, as
    // " --device " does in the network test.
    return runGame("", "--headless --run-for " + std::to_string(ms) + " --documents " + (dir / "docs").string() +
                           " --content Gallery.ControlsGallery:Engagement/" + demo + " --services " +
                           (dir / "s.json").string() + " --script " + (dir / "script.txt").string() + extra);
}

// Alpha is ignored, and the limit for blue is a little higher than for red and green. For example,
// 0xff404048 has 64, 64 and 72 and counts as dark, while 0xff464040 has a red of exactly 70 and
// does not.
bool dark(std::uint32_t argb) { return ((argb >> 16) & 0xff) < 70 && ((argb >> 8) & 0xff) < 70 && (argb & 0xff) < 80; }

}  // namespace

// The tap at 500 ms brings up all three boxes, expected at about 500, 3000 and 5500 ms. The run of
// 8000 ms therefore leaves the last one its 2500 ms too. The shots at 1000 and 1600 ms catch the
// first box on its way in and fully in; the one at 3520 ms catches the second about as far along
// as the first was at 1000 ms.
TEST(EngagementExecutable, ThreeCompletionsSlideInOneAfterAnother) {
    auto dir = freshDir("engagement-achievements");
    auto shot = [&](const char* name) { return (dir / name).string(); };
    GameRun run = runTab(dir, "Achievements", R"({"trace": true})",
                         "400 screenshot " + shot("before.png") + "\n500 tap 175 148\n1000 screenshot " + shot("mid.png") +
                             "\n1600 screenshot " + shot("in.png") + "\n3520 screenshot " + shot("second.png") + "\n",
                         8000);
    ASSERT_EQ(run.status, 0) << run.output;
    std::vector<std::pair<std::string, double>> boxes;
    std::regex box("achievement box: (.*) at ([0-9]+) ms");
    for (const auto& line : galleryLines(run.output)) {
        std::smatch m;
        // The pattern has to match the whole line, so other gallery output is skipped and the
        // boxes stay in the order they were printed.
        if (std::regex_match(line, m, box)) boxes.emplace_back(m[1], std::stod(m[2]));
    }
    ASSERT_EQ(boxes.size(), 3u) << run.output;
    EXPECT_EQ(boxes[0].first, "First star");
    EXPECT_EQ(boxes[1].first, "Bright");
    EXPECT_EQ(boxes[2].first, "Constellation");
    EXPECT_EQ(boxes[0].second, 500) << "the first box at once";
    // Each box starts on the frame the previous one left, and each of its two
    // moves ends on the first frame at or after its end: within two frames.
    EXPECT_NEAR(boxes[1].second - boxes[0].second, 2500, 34);
    // The lateness of each box carries over to the next, so the tolerance doubles: two frames at
    // 60 a second are about 34 ms, and over two boxes that makes 68 ms.
    EXPECT_NEAR(boxes[2].second - boxes[0].second, 5000, 68);
    EXPECT_EQ(count(run.output, "NKNGoogleAnalytics.sendEventHit [\"NK-Achievement\",\"Complete Achievement\""), 3u);

    // Half-way in, the box covers the top of the screen that was the tab bar.
    auto before = nk::Bitmap::load(dir / "before.png"), mid = nk::Bitmap::load(dir / "mid.png"),
         in = nk::Bitmap::load(dir / "in.png"), second = nk::Bitmap::load(dir / "second.png");
    // All four pictures must have loaded before any is dereferenced below; the assertion ends the
    // test otherwise.
    ASSERT_TRUE(before && mid && in && second);
    // The pixel must start out light, or finding it dark in the later shots would prove nothing
    // about the box.
    EXPECT_FALSE(dark(before->pixel(150, 10))) << rgb(before->pixel(150, 10));
    EXPECT_TRUE(dark(mid->pixel(150, 10))) << rgb(mid->pixel(150, 10));
    EXPECT_EQ(mid->pixel(150, 40), before->pixel(150, 40)) << "not yet all the way in";
    EXPECT_NE(in->pixel(150, 40), before->pixel(150, 40)) << "all the way in";
    EXPECT_TRUE(dark(in->pixel(150, 40))) << rgb(in->pixel(150, 40));
    EXPECT_TRUE(dark(second->pixel(150, 10))) << "the second box half-way in: " << rgb(second->pixel(150, 10));
    std::filesystem::remove_all(dir);
}

// Each "alert" line in the script presses a button of the alert then showing, and the checks rest
// on that order: button 2 at 400 ms confirms the https link pushed at 300 ms. The http link is
// refused without an answer from the script. The two openings by URL differ in the size of their
// parameters, and only the short one may reach the gallery.
TEST(EngagementExecutable, PushLinksOpenOnlyConfirmedAndOpeningsWithBadParametersPostNothing) {
    auto dir = freshDir("engagement-device");
    // This makes 5120 bytes, above the limit of 4096 that the expected warning names.
    std::string big(5 * 1024, 'x');
    GameRun run = runTab(dir, "Device",
                         R"({"trace": true, "push": {"token": "t1"},
                             "http": {"https://push.nkquarn.example/api/device_tokens/t1": {"status": 200}}})",
                         "300 push {\"alert\": \"News at https://nkquarn.example/news\", \"applicationState\": \"inactive\"}\n"
                         "400 alert 2\n"
                         "500 push {\"alert\": \"Free coins http://nkquarn.example/coins\"}\n"
                         "600 push {\"alert\": \"Tap to try the new level!\", \"applicationState\": \"active\"}\n"
                         "700 alert 2\n"
                         "800 alert 1\n"
                         "900 open plumes://nkquarn/json;" + big + "\n"
                         "1000 open plumes://nkquarn/json;%7B%22level%22%3A3%7D\n"
                         "1100 tap 175 124\n",
                         1300);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(count(run.output, "Http.PUT [\"https://push.nkquarn.example/api/device_tokens/t1\"]"), 1u) << run.output;
    EXPECT_EQ(count(run.output, "Opening URL https://nkquarn.example/news"), 1u) << run.output;
    // Together with the check above, a total of one shows that the confirmed https link was the
    // only address opened.
    EXPECT_EQ(count(run.output, "Opening URL"), 1u) << "the phrase's link was not confirmed";
    EXPECT_EQ(count(run.output, "WARNING : NKPush : followLink - refused http://nkquarn.example/coins: it is not an https address"), 1u);
    EXPECT_EQ(count(run.output, "WARNING : NKURLSchemeHandler : applicationOpen - the parameters are longer than 4096 bytes; ignored"), 1u);
    // The whole list is compared in order, so an event from the oversized opening would show up as
    // an extra line. The escaped parameters %7B%22level%22%3A3%7D decode to {"level":3}.
    EXPECT_EQ(galleryLines(run.output),
              (std::vector<std::string>{"tab Engagement, demo Device", "opened with {\"level\":3}", "vibrate (vibration on)"}));
    // The trace line carries the time of the call, which ties the vibration to the tap at 1100 ms.
    EXPECT_EQ(count(run.output, "service: 1100 vibrator.vibrate [1]"), 1u);
    std::filesystem::remove_all(dir);
}

TEST(EngagementExecutable, OnIOSTheGameNetworkAnswersAndTheSheetSends) {
    auto dir = freshDir("engagement-network");
    // The device file makes the game see iOS as its platform; it reaches the run through the extra
    // argument of runTab.
    std::ofstream(dir / "ios.json") << R"({"platformName": "iPhone OS"})";
    // The answer to the unlock is delayed by 100 ms, so the tap at 300 ms is answered at about 400
    // ms, before the score is sent at 500 ms. The last tap, at 900 ms, prints the stored record
    // once the failure has long arrived.
    GameRun run = runTab(dir, "Network", R"({"trace": true, "gameNetwork": {"unlock": "error", "delayMs": 100}})",
                         "300 tap 110 124\n"   // unlock: answered with an error
                         "500 tap 240 124\n"   // score
                         "600 tap 305 174\n"   // the leaderboard screen
                         "700 screenshot " + (dir / "board.png").string() + "\n"
                         "800 alert 1\n"
                         "900 tap 370 124\n",  // the stored record
                         1000, " --device " + (dir / "ios.json").string());
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(count(run.output, "gameNetwork.request [\"unlockAchievement\",{\"identifier\":\"com.nkquarn.plumesofdorvane.myAchievement\""), 1u)
        << run.output;
    EXPECT_EQ(count(run.output, "gameNetwork -> unlockFailed"), 1u);
    EXPECT_EQ(count(run.output, "gameNetwork.request [\"setHighScore\",{\"category\":\"com.nkquarn.plumesofdorvane.classic\",\"value\":100}]"), 1u);
    auto lines = galleryLines(run.output);
    // The size is asserted first because the checks below index up to the sixth line.
    ASSERT_EQ(lines.size(), 6u) << run.output;
    // The unlock counts at once on the device, before the network answers and although that answer
    // is an error.
    EXPECT_EQ(lines[1], "unlocked: true");
    EXPECT_EQ(lines[2], "unlock answered");
    // The failed request leaves its mark in the record, which still holds the achievement as not
    // sent.
    EXPECT_NE(lines[5].find("\"sent\":false"), std::string::npos) << lines[5];
    auto board = nk::Bitmap::load(dir / "board.png");
    ASSERT_TRUE(board);
    std::filesystem::remove_all(dir);
}
