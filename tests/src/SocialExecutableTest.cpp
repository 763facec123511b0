// The executable over the social-network stand-in: the install report at every
// launch, and the log-in at load that an earlier log-in asks for.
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

GameRun runSocial(const std::filesystem::path& dir) {
    std::ofstream(dir / "s.json") << R"({"trace": true, "NKNFacebook": {"player": {"id": "77", "name": "Ada"}}})";
    return runGame("", "--headless --run-for 1500 --documents " + (dir / "docs").string() + " --services " +
                           (dir / "s.json").string());
}

}  // namespace

TEST(SocialExecutable, EachLaunchReportsTheInstallAndAnEarlierLogInLogsInAgain) {
    auto dir = freshDir("social-launches");
    GameRun first = runSocial(dir);
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_EQ(count(first.output, "NKNFacebook.publishInstall [\"000000000000000\"]"), 1u) << first.output;
    EXPECT_EQ(count(first.output, "NKNFacebook.login"), 0u);

    const auto settingsFile = dir / "docs" / "NKSettingsFile.json";
    std::stringstream text;
    text << std::ifstream(settingsFile).rdbuf();
    auto settings = nk::json::decode(text.str());
    ASSERT_TRUE(settings && settings->isTable());
    settings->asTable()->rawSet("kNKFBDidLogin", true);
    std::ofstream(settingsFile) << nk::json::encode(*settings);

    GameRun second = runSocial(dir);
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_EQ(count(second.output, "NKNFacebook.publishInstall"), 1u);
    EXPECT_EQ(count(second.output, "NKNFacebook.login [\"000000000000000\",[\"public_profile\"]]"), 2u) << second.output;
    EXPECT_EQ(count(second.output, "\"phase\":\"login\",\"type\":\"session\""), 2u);
    EXPECT_EQ(count(second.output, "me/permissions"), 2u);
    EXPECT_EQ(count(second.output, "stand-in-token"), 0u);
    std::filesystem::remove_all(dir);
}
