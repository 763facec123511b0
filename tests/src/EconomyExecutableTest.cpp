// The game's executable keeps the player's credits and purchase counts in the
// documents, and starts over a damaged credits file without losing it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/display/Bitmap.hpp"
#include "engine/files/FileIO.hpp"
#include "support/GameProcess.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testsupport::freshDir;
using testsupport::runGame;

// A failed read gives an empty string instead of an exception, so a test goes on to its
// comparison, which reports the difference.
std::string text(const fs::path& file) {
    auto r = nk::files::readWholeFile(file);
    return r.ok() ? r.text : "";
}

// With exceptions turned off, broken JSON parses to a discarded value. That equals no object, so a
// truncated file fails the comparison rather than aborting the test.
json fileJson(const fs::path& file) { return json::parse(text(file), nullptr, false); }

const json kFreshCredits = {{"kCreditNoAds", 0}, {"kCreditSoftCurrency", 0}, {"kCreditHardCurrency", 0}};

}  // namespace

TEST(GameEconomy, AFreshInstallSuspendedWritesTheDefaultCreditsAndNoCounts) {
    auto dir = freshDir("economy-fresh");
    // The temporary stream is closed at the end of the statement, so the script is complete on
    // disk before the game starts.
    std::ofstream(dir / "s.txt") << "500 system applicationSuspend\n";
    auto run = runGame("", "--headless --run-for 1000 --documents " + (dir / "docs").string() + " --script " +
                               (dir / "s.txt").string());
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(fileJson(dir / "docs" / "NKCreditsFile.json"), kFreshCredits);
    // The raw text is compared, so even added whitespace would fail here, while the credits above
    // are compared as parsed values.
    EXPECT_EQ(text(dir / "docs" / "NKProductsFile.json"), "{}");
    fs::remove_all(dir);
}

TEST(GameEconomy, ADamagedCreditsFileIsKeptBesideTheNewOneAndTheGameReachesHome) {
    auto dir = freshDir("economy-damaged");
    fs::create_directories(dir / "docs");
    // The closing brace is left out on purpose, which makes this invalid JSON. The folder has to
    // exist first, since a file stream creates none.
    std::ofstream(dir / "docs" / "NKCreditsFile.json") << "{\"kCreditSoftCurrency\": 25";
    std::ofstream(dir / "s.txt") << "500 system applicationSuspend\n";
    auto run = runGame("", "--headless --run-for 7000 --documents " + (dir / "docs").string() + " --script " +
                               (dir / "s.txt").string() + " --screenshot " + (dir / "home.png").string());
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(fileJson(dir / "docs" / "NKCreditsFile.json"), kFreshCredits);
    EXPECT_EQ(text(dir / "docs" / "NKCreditsFile.json-damaged-1"), "{\"kCreditSoftCurrency\": 25");
    // A second copy would mean that the file had been set aside twice in one run.
    EXPECT_FALSE(fs::exists(dir / "docs" / "NKCreditsFile.json-damaged-2"));
    auto home = nk::Bitmap::load(dir / "home.png");
    ASSERT_TRUE(home);
    EXPECT_TRUE(testsupport::showsHome(*home));
    fs::remove_all(dir);
}
