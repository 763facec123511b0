// The "OldServices" tab's social-network demos from the executable over the
// scripted stand-in: the first client logs in, gathers seven friends over
// three pages and posts, and a second run whose log-in is cancelled records
// it in the settings file; the second client also sees a silent request
// time out and shows three friends' pictures from files of the temporary
// directory named by their addresses' hashes. No line shows the user's token.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Digest.hpp"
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

// A fragment without outer braces, to be placed inside the `NKNFacebook` object of either
// scenario. Seven friends at a page size of 3 come as pages of 3, 3 and 1, which is where the
// three friends requests expected of the first client come from.
constexpr const char* kFriends =
    R"("player": {"id": "77", "name": "Ada", "friends": [{"id": "1"}, {"id": "2"},
    {"id": "3"}, {"id": "4"}, {"id": "5"}, {"id": "6"}, {"id": "7"}]}, "pageSize": 3)";

// `extra` lands right after the `answers` object, still inside `NKNFacebook`, so it must be empty
// or begin with a comma, as `, "login": "cancel"` does.
void writeScenario(const std::filesystem::path& file, const std::string& extra) {
    std::ofstream(file) << R"({"trace": true, "NKNFacebook": {)" << kFriends << R"(,
  "answers": {"me/feed": {"body": {"id": "77_1"}}})"
                        << extra << "}}";
}

// Expects `s.json` to be in `dir` already; only the script is written here. The run's length is
// fixed, so taps have to fall within 1600 ms.
GameRun runDemo(const std::filesystem::path& dir, const std::string& demo,
                const std::string& script) {
    std::ofstream(dir / "s.txt") << script;
    return runGame("TZ=UTC", "--headless --run-for 1600 --documents " + (dir / "docs").string() +
                                 " --services " + (dir / "s.json").string() +
                                 " --content Gallery.ControlsGallery:OldServices/" + demo +
                                 " --script " + (dir / "s.txt").string());
}

nk::Value settings(const std::filesystem::path& docs) {
    // A missing file does not throw: the stream fails, the text stays empty, and text that does
    // not decode gives a default `Value`.
    std::ifstream in(docs / "NKSettingsFile.json");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto decoded = nk::json::decode(text);
    return decoded ? *decoded : nk::Value();
}

// An 8 x 8 picture of one colour, (208, 32, 48).
constexpr unsigned char kRedPicture[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x08, 0x08, 0x02, 0x00, 0x00, 0x00, 0x4b,
    0x6d, 0x29, 0xdc, 0x00, 0x00, 0x00, 0x11, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xb8,
    0xa0, 0x60, 0x80, 0x15, 0x31, 0x0c, 0x2d, 0x09, 0x00, 0x4a, 0x6c, 0x48, 0x01, 0x36, 0x34,
    0x0f, 0x73, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// The second client's scenario: the friends, a posted feed dialog, a silent
// scores request and three pictures at addresses answered from one file.
void writeSecondScenario(const std::filesystem::path& dir) {
    // Binary mode keeps the 0x0a bytes from being turned into line ends on platforms that do so.
    // `sizeof` gives the full length because `kRedPicture` is an array, not a pointer, and the
    // temporary stream closes at the end of the statement.
    std::ofstream(dir / "pic.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(kRedPicture), sizeof kRedPicture);
    std::string http, answers;
    // Each picture takes two steps: `1/picture` answers with an address, and the `http` entry for
    // that address serves the file. The addresses differ although the bytes are the same, so three
    // separately named files can be expected.
    for (const char* id : {"1", "2", "3"}) {
        const std::string address = std::string("https://pics.example/") + id + ".png";
        // These entries open their object, so the first takes no comma. The `answers` ones follow
        // `me/scores` and therefore each start with one.
        http +=
            std::string(http.empty() ? "" : ",") + "\"" + address + "\": {\"file\": \"pic.png\"}";
        answers += std::string(",\"") + id + "/picture\": {\"body\": {\"data\": {\"url\": \"" +
                   address + "\"}}}";
    }
    std::ofstream(dir / "s.json") << R"({"trace": true, "http": {)" << http
                                  << R"(}, "NKNFacebook": {)" << kFriends
                                  << R"(, "dialogs": {"feed": "fbconnect://success?post_id=77_1"},
  "answers": {"me/scores": {"silent": true})"
                                  << answers << "}}}";
}

}  // namespace

// "log in" at (115, 105), "friends" (240, 105), "post" (365, 105), "scores" (115, 145), "pictures"
// (240, 145).
TEST(OldSocialTabExecutable,
     SecondClientTimesOutASilentRequestAndShowsThreePicturesFromHashedFiles) {
    auto dir = freshDir("gallery-social-v2");
    writeSecondScenario(dir);
    // The silent request goes out at 1000 and the next tap comes at 3500, which leaves it 2.5 s to
    // time out before the pictures are asked for. The expected lines depend on that gap.
    std::ofstream(dir / "s.txt")
        << "300 tap 115 105\n500 tap 240 105\n800 tap 365 105\n1000 tap 115 145\n"
           "3500 tap 240 145\n4000 screenshot "
        << (dir / "v2.png").string() << "\n";
    // Calls `runGame` directly because `runDemo` stops at 1600 ms, well before the picture tap at
    // 3500.
    GameRun run = runGame(
        "TZ=UTC", "--headless --run-for 4200 --documents " + (dir / "docs").string() +
                      " --services " + (dir / "s.json").string() +
                      " --content Gallery.ControlsGallery:OldServices/social-v2 --script " +
                      (dir / "s.txt").string() + " --screenshot " + (dir / "end.png").string());
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(galleryLines(run.output),
              (std::vector<std::string>{"loaded NKFB-v2", "tab OldServices, demo social-v2",
                                        "v2 logged in", "v2 friends 7", "v2 posted", "v2 timed out",
                                        "v2 pictures 3"}))
        << run.output;
    EXPECT_EQ(run.output.find("stand-in-token"), std::string::npos) << "no token in the trace";
    EXPECT_EQ(run.output.find("access_token"), std::string::npos);
    for (const char* id : {"1", "2", "3"}) {
        // The name is built from the SHA-1 of the whole address in hex, so a change to the address
        // in the scenario must be repeated here. The folder is `docs-tmp`, beside `docs` and not
        // inside it.
        auto name = "fbpicture-" +
                    nk::digest::sha1Hex(std::string("https://pics.example/") + id + ".png") +
                    ".img";
        EXPECT_TRUE(std::filesystem::exists(dir / "docs-tmp" / name)) << name;
    }
    auto shot = nk::Bitmap::load(dir / "v2.png");
    ASSERT_TRUE(shot);
    auto at = [&](int x, int y) {
        return shot->pixel(x * shot->width() / 480, y * shot->height() / 320);
    };
    for (int x : {180, 240, 300}) {
        EXPECT_TRUE(testsupport::near(at(x, 199), 208, 32, 48, 12))
            << x << ": " << testsupport::rgb(at(x, 199));
    }
    // Point 210 lies midway between the centres at 180 and 240. Without this check one wide red
    // area would pass as three pictures.
    EXPECT_FALSE(testsupport::near(at(210, 199), 208, 32, 48, 40)) << "between the pictures";
    std::filesystem::remove_all(dir);
}

// "log in" at (170, 119), "log out" at (310, 119), "friends" at (170, 169), "post" at (310, 169).
TEST(OldSocialTabExecutable, FirstClientLogsInGathersSevenFriendsPostsAndLogsOut) {
    auto dir = freshDir("gallery-social-v1");
    writeScenario(dir / "s.json", "");
    // Logging out comes last, after the friends, the post and the screenshot, so the setting read
    // below shows the state after the log-out and not the earlier log-in.
    GameRun run = runDemo(dir, "social-v1",
                          "300 tap 170 119\n"
                          "500 tap 170 169\n"
                          "800 tap 310 169\n"
                          "1000 screenshot " +
                              (dir / "v1.png").string() +
                              "\n"
                              "1100 tap 310 119\n");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(
        galleryLines(run.output),
        (std::vector<std::string>{"loaded NKFB-v1", "tab OldServices, demo social-v1",
                                  "v1 logged in", "v1 friends 7", "v1 posted", "v1 logged out"}))
        << run.output;
    // One request for each page of the seven friends: asking for a single page, or for one more
    // after the last, would change the count.
    EXPECT_EQ(testsupport::count(run.output, "NKNFacebook.request [\"me/friends"), 3u)
        << run.output;
    EXPECT_EQ(run.output.find("stand-in-token"), std::string::npos) << "no token in the trace";
    EXPECT_EQ(nk::get(settings(dir / "docs"), "kNKFBDidLogin"), nk::Value(false))
        << "logged out at the end";
    auto shot = nk::Bitmap::load(dir / "v1.png");
    ASSERT_TRUE(shot);
    std::filesystem::remove_all(dir);
}

TEST(OldSocialTabExecutable, FirstClientsCancelledLogInIsRecordedFalse) {
    auto dir = freshDir("gallery-social-v1-cancel");
    writeScenario(dir / "s.json", R"(, "login": "cancel")");
    // The second tap asks for friends although the log-in was cancelled, and has to end in "v1
    // friends failed" rather than in silence.
    GameRun run = runDemo(dir, "social-v1", "300 tap 170 119\n500 tap 170 169\n");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(galleryLines(run.output),
              (std::vector<std::string>{"loaded NKFB-v1", "tab OldServices, demo social-v1",
                                        "v1 login cancelled", "v1 friends failed"}))
        << run.output;
    EXPECT_EQ(nk::get(settings(dir / "docs"), "kNKFBDidLogin"), nk::Value(false));
    std::filesystem::remove_all(dir);
}
