// The "OldServices" tab's social-network demos from the executable over the
// scripted stand-in: the first client logs in, gathers seven friends over
// three pages and posts, and a second run whose log-in is cancelled records
// it in the settings file. No line shows the user's token.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Json.hpp"
#include "engine/display/Bitmap.hpp"
#include "support/GalleryOutput.hpp"
#include "support/GameProcess.hpp"
#include "support/GameRun.hpp"

namespace {

using testsupport::freshDir;
using testsupport::galleryLines;
using testsupport::GameRun;
using testsupport::runGame;

constexpr const char* kFriends = R"("player": {"id": "77", "name": "Ada", "friends": [{"id": "1"}, {"id": "2"},
    {"id": "3"}, {"id": "4"}, {"id": "5"}, {"id": "6"}, {"id": "7"}]}, "pageSize": 3)";

void writeScenario(const std::filesystem::path& file, const std::string& extra) {
    std::ofstream(file) << R"({"trace": true, "NKNFacebook": {)" << kFriends << R"(,
  "answers": {"me/feed": {"body": {"id": "77_1"}}})" << extra << "}}";
}

GameRun runDemo(const std::filesystem::path& dir, const std::string& demo, const std::string& script) {
    std::ofstream(dir / "s.txt") << script;
    return runGame("TZ=UTC", "--headless --run-for 1600 --documents " + (dir / "docs").string() + " --services " +
                                 (dir / "s.json").string() + " --content Gallery.ControlsGallery:OldServices/" + demo +
                                 " --script " + (dir / "s.txt").string());
}

nk::Value settings(const std::filesystem::path& docs) {
    std::ifstream in(docs / "NKSettingsFile.json");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto decoded = nk::json::decode(text);
    return decoded ? *decoded : nk::Value();
}

}  // namespace

// "log in" at (170, 119), "log out" at (310, 119), "friends" at (170, 169), "post" at (310, 169).
TEST(OldSocialTabExecutable, FirstClientLogsInGathersSevenFriendsPostsAndLogsOut) {
    auto dir = freshDir("gallery-social-v1");
    writeScenario(dir / "s.json", "");
    GameRun run = runDemo(dir, "social-v1",
                          "300 tap 170 119\n"
                          "500 tap 170 169\n"
                          "800 tap 310 169\n"
                          "1000 screenshot " + (dir / "v1.png").string() + "\n"
                          "1100 tap 310 119\n");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(galleryLines(run.output),
              (std::vector<std::string>{"loaded NKFB-v1", "tab OldServices, demo social-v1", "v1 logged in",
                                        "v1 friends 7", "v1 posted", "v1 logged out"}))
        << run.output;
    EXPECT_EQ(testsupport::count(run.output, "NKNFacebook.request [\"me/friends"), 3u) << run.output;
    EXPECT_EQ(run.output.find("stand-in-token"), std::string::npos) << "no token in the trace";
    EXPECT_EQ(nk::get(settings(dir / "docs"), "kNKFBDidLogin"), nk::Value(false)) << "logged out at the end";
    auto shot = nk::Bitmap::load(dir / "v1.png");
    ASSERT_TRUE(shot);
    std::filesystem::remove_all(dir);
}

TEST(OldSocialTabExecutable, FirstClientsCancelledLogInIsRecordedFalse) {
    auto dir = freshDir("gallery-social-v1-cancel");
    writeScenario(dir / "s.json", R"(, "login": "cancel")");
    GameRun run = runDemo(dir, "social-v1", "300 tap 170 119\n500 tap 170 169\n");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(galleryLines(run.output),
              (std::vector<std::string>{"loaded NKFB-v1", "tab OldServices, demo social-v1", "v1 login cancelled",
                                        "v1 friends failed"}))
        << run.output;
    EXPECT_EQ(nk::get(settings(dir / "docs"), "kNKFBDidLogin"), nk::Value(false));
    std::filesystem::remove_all(dir);
}
