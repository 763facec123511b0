// The mission briefing from the executable, opened directly (`--content
// Screens.ContentPreGame.ContentPreGame:level=N`) on a documents folder whose
// saved levels hold some medals: once the panel has come in, each medal place
// shows the won medal in gold or the unlit one in grey. The screenshots stay
// in the temporary folder's "plumes-screens" to be looked at.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/display/Bitmap.hpp"
#include "support/GalleryOutput.hpp"
#include "support/GameProcess.hpp"

namespace {

namespace fs = std::filesystem;

// Level 1 holds every medal; level 2 the boss and enemies medals; level 3 was never played.
constexpr const char* kSavedLevels =
    R"({"firstPlay": false, "playCount": 3, "levelsKey": {"currentLevel": 2, "levels": [)"
    R"({"locked": false, "complete": true, "medals": {"bosses": true, "survivors": true, "enemies": true}},)"
    R"({"locked": false, "complete": true, "medals": {"bosses": true, "survivors": false, "enemies": true}},)"
    R"({"locked": false, "complete": false}]}})";

struct BriefingCase {
    const char* name;
    int level;
    bool bosses, survivors, enemies;
};

class BriefingExecutable : public ::testing::TestWithParam<BriefingCase> {};

// The left of a medal's disc, clear of its symbol: the three places stand 70
// points apart above the speech bubble.
std::uint32_t medalPixel(const nk::Bitmap& frame, int place) { return frame.pixel(162 + 70 * place, 76); }
bool gold(const nk::Bitmap& frame, int place) { return testsupport::near(medalPixel(frame, place), 242, 194, 48, 12); }
bool grey(const nk::Bitmap& frame, int place) { return testsupport::near(medalPixel(frame, place), 154, 163, 168, 12); }

TEST_P(BriefingExecutable, ShowsTheMedalsTheLevelHoldsInGoldAndTheOthersUnlit) {
    const auto& c = GetParam();
    fs::path dir = testsupport::freshDir(std::string("briefing-") + c.name);
    fs::create_directories(dir / "docs");
    std::ofstream(dir / "docs" / "NKSettingsFile.json") << kSavedLevels;
    fs::path screens = fs::temp_directory_path() / "plumes-screens";
    fs::create_directories(screens);
    fs::path shot = screens / (std::string("briefing-level-") + std::to_string(c.level) + ".png");
    auto run = testsupport::runGame(
        "TZ=UTC", "--headless --run-for 1500 --documents " + (dir / "docs").string() +
                      " --content Screens.ContentPreGame.ContentPreGame:level=" + std::to_string(c.level) +
                      " --screenshot " + shot.string());
    ASSERT_EQ(run.status, 0) << run.output;
    auto frame = nk::Bitmap::load(shot);
    ASSERT_TRUE(frame);
    const bool won[] = {c.bosses, c.survivors, c.enemies};
    for (int place = 0; place < 3; ++place) {
        SCOPED_TRACE(place);
        EXPECT_TRUE(won[place] ? gold(*frame, place) : grey(*frame, place))
            << testsupport::rgb(medalPixel(*frame, place));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, BriefingExecutable,
                         ::testing::Values(BriefingCase{"BossAndEnemiesMedals", 2, true, false, true},
                                           BriefingCase{"EveryMedal", 1, true, true, true},
                                           BriefingCase{"NeverPlayed", 3, false, false, false}),
                         [](const ::testing::TestParamInfo<BriefingCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
