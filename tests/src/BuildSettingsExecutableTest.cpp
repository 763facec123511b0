// The build settings that ship with the game reach the rating status of a run:
// an answer given in an earlier build (version code 0) is cleared by this one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/files/FileIO.hpp"
#include "support/GameProcess.hpp"

TEST(GameBuildSettings, AHeadlessRunOfANewerBuildClearsTheRatingAnswerAndStoresItsVersionCode) {
    auto dir = testsupport::freshDir("build-settings");
    std::filesystem::create_directories(dir / "docs");
    std::ofstream(dir / "docs" / "NKSettingsFile.json")
        << R"({"kNKRatingStatus": {"kApplicationRated": true, "kRatingVersion": 0}})";
    std::ofstream(dir / "s.txt") << "500 system applicationSuspend\n";
    auto run = testsupport::runGame("", "--headless --run-for 1000 --documents " + (dir / "docs").string() +
                                            " --script " + (dir / "s.txt").string());
    ASSERT_EQ(run.status, 0) << run.output;
    auto settings = nk::files::readWholeFile(dir / "docs" / "NKSettingsFile.json");
    ASSERT_TRUE(settings.ok());
    auto status = nlohmann::json::parse(settings.text, nullptr, false)["kNKRatingStatus"];
    EXPECT_EQ(status["kRatingVersion"], 1) << settings.text;
    EXPECT_EQ(status["kApplicationRated"], false) << settings.text;
    std::filesystem::remove_all(dir);
}
