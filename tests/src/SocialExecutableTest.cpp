// The executable over the social-network stand-in: the install report at every
// launch, the log-in at load that an earlier log-in asks for, and the profile
// the options screen's connector fetches into the data service's file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/Json.hpp"
#include "support/GameRun.hpp"

namespace {

using testsupport::count;
using testsupport::freshDir;
using testsupport::GameRun;
using testsupport::runGame;

// The scenario is written anew at each call, but the documents folder stays, so successive runs
// with one `dir` act as launches of the same installation. Without a script the option is left out
// entirely.
GameRun runSocial(const std::filesystem::path& dir, int runFor = 1500, const std::string& script = "") {
    std::ofstream(dir / "s.json") << R"({"trace": true, "NKNFacebook": {"player": {"id": "77", "name": "Ada"}}})";
    std::string scripted;
    if (!script.empty()) {
        std::ofstream(dir / "script.txt") << script;
        scripted = " --script " + (dir / "script.txt").string();
    }
    return runGame("", "--headless --run-for " + std::to_string(runFor) + " --documents " + (dir / "docs").string() +
                           " --services " + (dir / "s.json").string() + scripted);
}

// A missing file gives an empty string, which the callers then see as a failed decode or as an
// empty message.
std::string readText(const std::filesystem::path& file) {
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    return text.str();
}

// The settings file of a first run, marked as after a log-in.
void markLoggedIn(const std::filesystem::path& dir) {
    // A run must have written this file already. One flag is added and everything else is encoded
    // back, so the next launch differs only in seeming to have logged in before.
    const auto settingsFile = dir / "docs" / "NKSettingsFile.json";
    auto settings = nk::json::decode(readText(settingsFile));
    ASSERT_TRUE(settings && settings->isTable());
    settings->asTable()->rawSet("kNKFBDidLogin", true);
    std::ofstream(settingsFile) << nk::json::encode(*settings);
}

}  // namespace

TEST(SocialExecutable, EachLaunchReportsTheInstallAndAnEarlierLogInLogsInAgain) {
    auto dir = freshDir("social-launches");
    GameRun first = runSocial(dir);
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_EQ(count(first.output, "NKNFacebook.publishInstall [\"000000000000000\"]"), 1u) << first.output;
    // The first launch has no flag, so the install is reported without a log-in. This is the
    // contrast to the second launch.
    EXPECT_EQ(count(first.output, "NKNFacebook.login"), 0u);

    // Has to stand between the runs: the first creates the settings file and the second reads the
    // flag.
    markLoggedIn(dir);

    GameRun second = runSocial(dir);
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_EQ(count(second.output, "NKNFacebook.publishInstall"), 1u);
    // Two log-ins are expected in this launch, and the next two counts match them: each has one
    // session answer and one permissions request.
    EXPECT_EQ(count(second.output, "NKNFacebook.login [\"000000000000000\",[\"public_profile\"]]"), 2u) << second.output;
    EXPECT_EQ(count(second.output, "\"phase\":\"login\",\"type\":\"session\""), 2u);
    EXPECT_EQ(count(second.output, "me/permissions"), 2u);
    // The trace is on, yet the session's token must not appear in the output.
    EXPECT_EQ(count(second.output, "stand-in-token"), 0u);
    std::filesystem::remove_all(dir);
}

TEST(SocialExecutable, TheOptionsOfASecondRunFetchTheScenariosPlayerIntoTheServiceFile) {
    auto dir = freshDir("social-options");
    GameRun first = runSocial(dir);
    ASSERT_EQ(first.status, 0) << first.output;
    // The flag makes the second run log in at load, before the script's tap at 6500 opens the
    // options. Its 9000 leave another 2500 for the profile to be fetched and saved.
    markLoggedIn(dir);
    // Options on the home's strip, once the home shows.
    GameRun second = runSocial(dir, 9000, "6500 tap 30 294\n");
    ASSERT_EQ(second.status, 0) << second.output;
    auto service = nk::json::decode(readText(dir / "docs" / "nkfbservice.json"));
    ASSERT_TRUE(service && service->isTable()) << readText(dir / "docs" / "nkfbservice.json");
    EXPECT_EQ((*service)["userInfo"]["name"].asString(""), "Ada") << readText(dir / "docs" / "nkfbservice.json");
    std::filesystem::remove_all(dir);
}
