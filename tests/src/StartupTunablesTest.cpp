// Start-up over a documents directory whose tag container holds a value of
// the wrong kind: the run's constants keep the default and the error is reported.
#include <filesystem>
#include <fstream>

#include "Main.hpp"
#include "NKConfig/NKTagsManagerConfig.hpp"
#include "StartupFixture.hpp"
#include "engine/core/Error.hpp"
#include "nkquarnlibrary/NKAnalytics.hpp"
#include "nkquarnlibrary/NKGTM.hpp"
#include "nkquarnlibrary/NKRequire.hpp"

namespace {

namespace fs = std::filesystem;

// Puts a tag container into the runtime's documents directory. That must happen before
// Main::run(), which reads it during start-up.
class StartupTunables : public startuptest::StartupFixture {
protected:
    void container(const std::string& text) {
        fs::path folder = runtime.directory(nk::Directory::Documents) / "TagContainers";
        fs::create_directories(folder);
        // The file is named after the container's id; under another name it would not be found.
        std::ofstream(folder / (std::string(NKTagsManagerConfig::kGoogleId) + ".json")) << text;
    }
};

// One value has the wrong kind and its neighbour is right. Only the wrong one falls back to its
// default, so the check works key by key and does not reject the whole container.
TEST_F(StartupTunables, AContainerGivingTheUpGravityAsTextKeepsTheDefaultAndReportsTheKey) {
    container(R"({"player": {"kPlayerUpGravity": "strong", "kPlayerDownGravity": 2}})");
    Main::run();
    EXPECT_TRUE(NKGTM::hasLoaded());
    nk::Value constants = NKRequire::require("Screens.ContentGame.ScreenGameConstants");
    EXPECT_LT(constants["kPlayerUpGravity"].asNumber(), 0) << "the default";
    EXPECT_EQ(constants["kPlayerDownGravity"].asNumber(), 2) << "the container's";
    const auto& hits = NKAnalytics::sentErrorHits();
    // The text must be reported exactly once, not again each time the constants are used.
    EXPECT_EQ(std::count(hits.begin(), hits.end(),
                         "NKTagsManager: Wrong table in GTM table for 'kPlayerUpGravity'. Expected 'number' got 'string'"),
              1);
}

TEST_F(StartupTunables, AGroupMissingFromTheDefaultsStopsStartUp) {
    // The file list is cut down to the enemy types, so a group that start-up needs has no default
    // and reads as nil.
    loader().replaceModule("NKConfig.NKTagsManagerConfig", [](const std::string&) {
        return nk::Value(nk::Table::record({{"googleId", NKTagsManagerConfig::kGoogleId},
                                            {"fileList", nk::Table::list({"DefaultTagsData/EnemyTypes.json"})}}));
    });
    try {
        Main::run();
        // Without this line a start that throws nothing would pass unnoticed, since the check sits
        // in the catch block.
        ADD_FAILURE() << "started without the run's tables";
    } catch (const nk::Error& e) {
        EXPECT_EQ(std::string(e.what()), "Default value with wrong type. Expected 'table', got 'nil'");
    }
}

}  // namespace
