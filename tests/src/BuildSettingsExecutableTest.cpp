// The build settings that ship with the game reach the rating status of a run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/files/FileIO.hpp"
#include "support/GameProcess.hpp"

TEST(GameBuildSettings, AHeadlessRunStoresTheShippedVersionCodeInTheRatingStatus) {
    auto dir = testsupport::freshDir("build-settings");
    std::ofstream(dir / "s.txt") << "500 system applicationSuspend\n";
    auto run = testsupport::runGame("", "--headless --run-for 1000 --documents " + (dir / "docs").string() +
                                            " --script " + (dir / "s.txt").string());
    ASSERT_EQ(run.status, 0) << run.output;
    auto settings = nk::files::readWholeFile(dir / "docs" / "NKSettingsFile.json");
    ASSERT_TRUE(settings.ok());
    auto status = nlohmann::json::parse(settings.text, nullptr, false)["kNKRatingStatus"];
    EXPECT_EQ(status["versionCode"], 1) << settings.text;
    std::filesystem::remove_all(dir);
}
