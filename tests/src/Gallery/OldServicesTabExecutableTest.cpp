// The "OldServices" tab from the executable under a services scenario that
// answers the micro-post service's four API addresses: a web log-in approved
// in the web popup's frame and a post confirmed in the drawn alert, then a
// second run logging in from the saved token, and a refusal on a fresh folder.
// No trace line shows a token or a signature.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/display/Bitmap.hpp"
#include "support/GalleryOutput.hpp"
#include "support/GameProcess.hpp"
#include "support/GameRun.hpp"

namespace {

using testsupport::count;
using testsupport::freshDir;
using testsupport::galleryLines;
using testsupport::GameRun;
using testsupport::runGame;

// Shared by the scenario's keys and by the checks on the traced requests, so both follow a change
// made here.
constexpr const char* kApi = "https://api.micropost.example/";
// The token in this link is the one the scenario's first answer hands out, and `v1` is the
// verifier that `expectNoSecretShown` looks for in the request lines. Changing one of them means
// changing the others.
constexpr const char* kApprove =
    "https://gallery.nkquarn.example/micropost/done?oauth_token=req-token&oauth_verifier=v1";
constexpr const char* kDeny = "https://gallery.nkquarn.example/micropost/done?denied=req-token";

void writeScenario(const std::filesystem::path& file) {
    // The raw string is cut wherever an address goes in, so the quotes around each key are split
    // between neighbouring pieces. The page's key ends in `req-token`, which ties the popup to the
    // token answered by `oauth/request_token`; its two links are the approval and the refusal.
    std::ofstream(file) << R"({"trace": true,
  "http": {
    ")" << kApi << R"(oauth/request_token": {"body": "oauth_token=req-token&oauth_token_secret=req-secret&oauth_callback_confirmed=true"},
    ")" << kApi << R"(oauth/access_token": {"body": "oauth_token=user-token&oauth_token_secret=user-secret&user_id=42&screen_name=demo"},
    ")" << kApi << R"(1.1/account/verify_credentials.json?skip_status=true": {"body": {"screen_name": "demo", "id": 42}},
    ")" << kApi << R"(1.1/statuses/update.json": {"body": {"id": 7}}
  },
  "webView": {"pages": {")" << kApi << R"(oauth/authenticate?oauth_token=req-token": {
    "title": "Let the gallery post for you?",
    "links": [")" << kApprove << R"(", ")" << kDeny << R"("]}}}
})";
}

// "log in" at (115, 135), "post" at (240, 135); the popup's links are followed
// by webview lines.
GameRun runMicropost(const std::filesystem::path& dir, const std::string& docs, const std::string& script) {
    // Each run overwrites the one script file, while `docs` picks the saved state: two runs given
    // the same name share a log-in, and a new name starts without one.
    std::ofstream(dir / "s.txt") << script;
    return runGame("TZ=UTC", "--headless --run-for 1600 --documents " + (dir / docs).string() + " --services " +
                                 (dir / "s.json").string() +
                                 " --content Gallery.ControlsGallery:OldServices/micropost --script " +
                                 (dir / "s.txt").string());
}

std::vector<std::string> linesWith(const std::string& output, const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        if (line.find(text) != std::string::npos) out.push_back(line);
    }
    return out;
}

// No line shows a secret, the access token or a signature; the requests'
// lines show no token at all.
void expectNoSecretShown(const std::string& output) {
    // The signature entry ends in an opening quote, so it catches a printed value but lets the
    // masked form `oauth_signature=***` through.
    for (const char* secret : {"req-secret", "user-token", "user-secret", "oauth_signature=\"",
                               "gallery-placeholder-secret"}) {
        EXPECT_EQ(output.find(secret), std::string::npos) << secret << " in\n" << output;
    }
    for (const auto& line : linesWith(output, "Http")) {
        EXPECT_EQ(line.find("req-token"), std::string::npos) << line;
        EXPECT_EQ(line.find("verifier=v1"), std::string::npos) << line;
    }
}

}  // namespace

TEST(OldServicesTabExecutable, LogInPostThenLogInFromTheSavedTokenAndARefusal) {
    auto dir = freshDir("gallery-old-services");
    writeScenario(dir / "s.json");
    // The order matters: the popup is photographed at 500 before the approval link is followed at
    // 600, and the alert at 1000 before its second button is chosen at 1100. Posting waits until
    // 900, after the log-in.
    GameRun first = runMicropost(dir, "docs",
                                 "300 tap 115 135\n"
                                 "500 screenshot " + (dir / "popup.png").string() + "\n"
                                 "600 webview " + std::string(kApprove) + "\n"
                                 "900 tap 240 135\n"
                                 "1000 screenshot " + (dir / "confirm.png").string() + "\n"
                                 "1100 alert 2\n");
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_EQ(galleryLines(first.output), (std::vector<std::string>{"loaded NKTwitter-v1",
                                                                    "tab OldServices, demo micropost",
                                                                    "logged in as demo", "posted"}))
        << first.output;
    auto posts = linesWith(first.output, "Http.POST [");
    // An ASSERT, since the checks below index `posts[0]` to `posts[2]` and would read past the end
    // of a shorter list. The three are the request token, the access token and the post itself.
    ASSERT_EQ(posts.size(), 3u) << first.output;
    for (const auto& line : posts) {
        EXPECT_NE(line.find("\"Authorization\":\"OAuth "), std::string::npos) << line;
        EXPECT_NE(line.find("oauth_signature=***"), std::string::npos) << line;
    }
    EXPECT_NE(posts[0].find(std::string(kApi) + "oauth/request_token"), std::string::npos);
    EXPECT_NE(posts[1].find(std::string(kApi) + "oauth/access_token"), std::string::npos);
    // The text is expected percent-encoded, a space as %20 and the exclamation mark as %21, not
    // with the plus signs of form encoding.
    EXPECT_NE(posts[2].find("\"status=Flying%20over%20Dorvane%21\""), std::string::npos) << posts[2];
    EXPECT_EQ(count(first.output, "WebPopup.show"), 1u);
    expectNoSecretShown(first.output);
    EXPECT_TRUE(std::filesystem::exists(dir / "docs" / "credentials.json"));

    auto popup = nk::Bitmap::load(dir / "popup.png");
    auto confirm = nk::Bitmap::load(dir / "confirm.png");
    ASSERT_TRUE(popup && confirm);
    // The popup's white page covers the screen; the alert's light panel sits
    // in the middle, the demo's dark page around it.
    auto at = [](const std::shared_ptr<nk::Bitmap>& shot, int x, int y) {
        // Maps a point of the 480 x 320 screen to a pixel of the shot, whatever its size: in a
        // shot 960 wide, x 240 becomes 240 * 960 / 480 = 480. Multiplying before dividing keeps
        // the integer division from losing the scale.
        return shot->pixel(x * shot->width() / 480, y * shot->height() / 320);
    };
    EXPECT_TRUE(testsupport::near(at(popup, 240, 290), 255, 255, 255)) << testsupport::rgb(at(popup, 240, 290));
    EXPECT_TRUE(testsupport::near(at(confirm, 120, 100), 245, 245, 245, 12)) << testsupport::rgb(at(confirm, 120, 100));
    EXPECT_FALSE(testsupport::near(at(confirm, 60, 60), 245, 245, 245, 60)) << testsupport::rgb(at(confirm, 60, 60));

    // The folder still holds what the first run saved, so one tap is enough: a single signed GET
    // verifies the account, with no POST and no popup.
    GameRun second = runMicropost(dir, "docs", "300 tap 115 135\n");
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_EQ(galleryLines(second.output), (std::vector<std::string>{"loaded NKTwitter-v1",
                                                                     "tab OldServices, demo micropost",
                                                                     "logged in as demo"}));
    auto gets = linesWith(second.output, std::string("Http.GET [\"") + kApi);
    ASSERT_EQ(gets.size(), 1u) << second.output;
    EXPECT_NE(gets[0].find("1.1/account/verify_credentials.json?skip_status=true"), std::string::npos) << gets[0];
    EXPECT_NE(gets[0].find("oauth_signature=***"), std::string::npos) << gets[0];
    EXPECT_TRUE(linesWith(second.output, "Http.POST [").empty());
    EXPECT_EQ(count(second.output, "WebPopup.show"), 0u);
    expectNoSecretShown(second.output);

    // A new documents folder has no saved token, so the log-in goes through the popup again and
    // can be refused. On "docs" the saved token would log in without it.
    GameRun refused = runMicropost(dir, "fresh", "300 tap 115 135\n600 webview " + std::string(kDeny) + "\n");
    ASSERT_EQ(refused.status, 0) << refused.output;
    EXPECT_EQ(galleryLines(refused.output), (std::vector<std::string>{"loaded NKTwitter-v1",
                                                                      "tab OldServices, demo micropost",
                                                                      "login cancelled"}));
    std::filesystem::remove_all(dir);
}
