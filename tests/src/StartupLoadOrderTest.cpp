// The start-up sequence: the load order of a headless start against the
// library loader's table, the globals it binds and the store check.
#include <algorithm>
#include <string>
#include <vector>

#include "Main.hpp"
#include "NKLibrary.hpp"
#include "StartupFixture.hpp"
#include "engine/core/Error.hpp"
#include "engine/display/DeviceProfile.hpp"
#include "engine/display/Stage.hpp"
#include "engine/physics/World.hpp"
#include "nkquarnlibrary/NKRating.hpp"
#include "nkquarnlibrary/NKRequire.hpp"

using startuptest::StartupFixture;

namespace {

// The library's table holds bare module names, while the loader records full paths; this prefix
// turns one into the other.
const std::string kLib = "nkquarnlibrary.";

// Keeps the entries of `order` that are also in `wanted`, in the sequence of `order` and with any
// repeats. The sequence of `wanted` does not matter: {A, X, B} filtered by {B, A} gives {A, B}. A
// module that never loaded is simply absent, so comparing the result with a full list catches
// missing modules as well as misplaced ones.
std::vector<std::string> only(const std::vector<std::string>& order, const std::vector<std::string>& wanted) {
    std::vector<std::string> out;
    for (const auto& p : order)
        if (std::find(wanted.begin(), wanted.end(), p) != wanted.end()) out.push_back(p);
    return out;
}

// The loader paths of the table's rows, in table order. They serve both as the list to count and
// as the filter for the order check.
std::vector<std::string> rowPaths() {
    std::vector<std::string> paths;
    for (const auto& row : NKLibrary::rows()) paths.push_back(kLib + row.module);
    return paths;
}

}  // namespace

// Runs the real entry script once and then compares slices of the loader's record with fixed
// lists. Each slice ignores modules that it does not name, so a new module elsewhere does not
// disturb it, but a change in the relative order of the named ones does.
TEST_F(StartupFixture, LibraryLoadsInTheTablesOrderWithTheEarlyModulesWhereTheirUsersLoadThem) {
    Main::run();
    const auto& order = loader().loadOrder();
    // The expected list below names the same 28 modules. A row added to the table has to be added
    // there too, at the place where it first loads.
    ASSERT_EQ(NKLibrary::rows().size(), 28u);

    // Every row's module ran, each once.
    for (const auto& path : rowPaths()) {
        // A count of 0 means that the row was skipped, and 2 that its module ran again instead of
        // being reused.
        EXPECT_EQ(std::count(order.begin(), order.end(), path), 1) << path;
    }

    // The first loads of the rows' modules: the table's order, except the
    // rows that an earlier module already loaded (device flags by `config`;
    // state machine and notification center by the rating module; back keys,
    // ads and credits by the more-games module; the product catalogue by the shop).
    std::vector<std::string> expected;
    // A module is recorded ahead of the modules that it loads itself. That is why NKRating stands
    // before NKStateMachine and NKNotification, and NKShop before NKProducts. NKDevices leads
    // because `config` loads it before the library's table is walked.
    for (const char* m : {"NKDevices", "NKRequire", "NKUtil", "NKString", "NKTable", "NKScreenDimensions",
                          "NKLoadingScreen", "NKStyle", "NKTimer", "NKTransition", "NKTransitionImproved", "NKUI",
                          "NKSettingsFile", "NKVersion", "NKLogger", "NKRating", "NKStateMachine", "NKNotification",
                          "NKMoreGames", "NKBackKeyListeners", "NKAds", "NKCredits", "NKAudio", "NKRegister", "NKShop",
                          "NKProducts", "NKCache", "NKDebug"})
        expected.push_back(kLib + m);
    EXPECT_EQ(only(order, rowPaths()), expected);

    // What runs first inside the rows that need it.
    EXPECT_EQ(only(order, {kLib + "NKRating", kLib + "NKContentStack", kLib + "NKGameObject", kLib + "NKDefaultContent",
                           kLib + "NKTouchLocker", kLib + "NKMoreGames"}),
              (std::vector<std::string>{kLib + "NKRating", kLib + "NKContentStack", kLib + "NKGameObject",
                                        kLib + "NKTouchLocker", kLib + "NKDefaultContent", kLib + "NKMoreGames"}));
    // NKTableToFile and NKAnalytics have to fall between the two rows: the settings file brings
    // them in, and they are loaded by the time NKVersion starts.
    EXPECT_EQ(only(order, {kLib + "NKSettingsFile", kLib + "NKTableToFile", kLib + "NKAnalytics", kLib + "NKVersion"}),
              (std::vector<std::string>{kLib + "NKSettingsFile", kLib + "NKTableToFile", kLib + "NKAnalytics",
                                        kLib + "NKVersion"}));
    // The product catalogue and the transaction layer are both loaded within the shop's row,
    // before the cache's turn comes.
    EXPECT_EQ(only(order, {kLib + "NKShop", kLib + "NKProducts", kLib + "NKShopTransaction", kLib + "NKCache"}),
              (std::vector<std::string>{kLib + "NKShop", kLib + "NKProducts", kLib + "NKShopTransaction",
                                        kLib + "NKCache"}));

    // The entry script's own steps around the library.
    EXPECT_EQ(only(order, {"Constants", "config", "NKConfig", "NKLibrary", kLib + "NKRequire", kLib + "NKDebug", "NK",
                           kLib + "NKTrialsManager", "Screens.ContentGame.ScreenGameConstants", kLib + "NKTagsManager",
                           kLib + "NKGTM", "NKNTagsManager", "NKConfig.NKTagsManagerConfig", kLib + "NKFBService",
                           "NKStyleConfig", "Configs.ItemDataTableParser", "Configs.ItemEquippableParser",
                           "Configs.SavedGamesDB", kLib + "NKDB", kLib + "ExternalLibraries.RecordPersistence",
                           "Configs.ItemUnlockableParser", "Configs.ItemViewableParser", "Configs.ItemUpgradableParser",
                           "Configs.ItemData", "Configs.ConfigTexts", "Configs.PlayerLevelManagerConfig",
                           kLib + "NKLocalNotifications", "NKConfig.NKLocalNotificationsConfig",
                           kLib + "NKContents.NKContentLoading.NKContentLoading"}),
              (std::vector<std::string>{"Constants", "config", "NKConfig", "NKLibrary", kLib + "NKRequire",
                                        kLib + "NKDebug", "NK", kLib + "NKTrialsManager",
                                        "Screens.ContentGame.ScreenGameConstants", kLib + "NKTagsManager",
                                        kLib + "NKGTM", "NKNTagsManager", "NKConfig.NKTagsManagerConfig",
                                        kLib + "NKFBService", "NKStyleConfig", "Configs.ItemDataTableParser",
                                        "Configs.ItemEquippableParser", "Configs.SavedGamesDB", kLib + "NKDB",
                                        kLib + "ExternalLibraries.RecordPersistence", "Configs.ItemUnlockableParser",
                                        "Configs.ItemViewableParser", "Configs.ItemUpgradableParser",
                                        "Configs.ItemData", "Configs.ConfigTexts", "Configs.PlayerLevelManagerConfig",
                                        kLib + "NKLocalNotifications", "NKConfig.NKLocalNotificationsConfig",
                                        kLib + "NKContents.NKContentLoading.NKContentLoading"}));
}

// Checks the state that start-up leaves behind rather than its order: the bound globals, the
// physics world and the two content stacks on the stage.
TEST_F(StartupFixture, StartupBindsTheLibrarysGlobalsAndLeavesTheRatingStackInFront) {
    Main::run();
    for (const auto& row : NKLibrary::rows()) {
        // A row may have no global name. Such a row binds nothing, and its null pointer must not
        // be used as a name.
        if (row.global) {
            EXPECT_FALSE(runtime.global(row.global).isNil()) << row.global;
        }
    }
    // These globals are bound by start-up as well, but the loop over the table does not check them
    // by name.
    for (const char* g : {"application", "configNK", "NKStore", "NKRequireConfig", "platform", "widget",
                          "NKTrialsManager", "fbService", "configNKStyle", "GameItemsData"}) {
        EXPECT_FALSE(runtime.global(g).isNil()) << g;
    }
    auto& world = runtime.service<nk::physics::World>();
    EXPECT_TRUE(world.isRunning());
    EXPECT_DOUBLE_EQ(world.gravity().x, 0);
    EXPECT_DOUBLE_EQ(world.gravity().y, 9.8);
    // `widget` ends as the library's own widget package.
    EXPECT_EQ(runtime.global("widget"), NKRequire::require("nkquarnlibrary.widgetLibrary.widget"));

    auto& root = runtime.service<nk::Stage>().root();
    // Both stacks must exist before their places are compared; otherwise null pointers would be
    // looked up on the stage.
    ASSERT_TRUE(Main::globalStack());
    ASSERT_TRUE(NKRating::contentStack());
    // The global stack has index 1 and the rating stack a higher one. Later children are drawn
    // over earlier ones, so the rating dialog can cover the game.
    EXPECT_EQ(root.childAt(1).get(), Main::globalStack().get());
    EXPECT_GT(root.indexOf(NKRating::contentStack().get()), 1u);
}

// Right after start-up the stack holds the loading content and nothing else. After 5500 ms of
// simulated time the home screen must be on the stack and the loading content gone.
TEST_F(StartupFixture, TheFirstContentIsTheLoadingContentThenTheHomeScreen) {
    Main::run();
    ASSERT_EQ(Main::globalStack()->numContents(), 1u);
    EXPECT_EQ(Main::globalStack()->peekContent()->typeName(), "contentLoading");
    runtime.runFor(5500);
    bool home = false;
    // Contents are counted from 1, so the loop includes numContents() itself. The home screen may
    // be at any depth, since other content can lie above it.
    for (std::size_t i = 1; i <= Main::globalStack()->numContents(); ++i)
        home = home || Main::globalStack()->peekContent(static_cast<long long>(i))->typeName() == "contentHome";
    EXPECT_TRUE(home);
    bool loading = false;
    for (std::size_t i = 1; i <= Main::globalStack()->numContents(); ++i)
        loading = loading || Main::globalStack()->peekContent(static_cast<long long>(i))->typeName() == "contentLoading";
    // The loading content must have been removed, not just covered, which is why the whole stack
    // is searched again.
    EXPECT_FALSE(loading);
}

// Start-up needs exactly one enabled store. Each case binds a different NKStore and expects the
// entry script to stop with the matching message.
TEST_F(StartupFixture, TheStoreCheckStopsStartupWithTheExactTexts) {
    struct Case {
        nk::Value store;
        const char* message;
    };
    // The cases are no table at all, a table with every store off, and two different pairs of
    // stores switched on. The second pair shows that the check is not tied to apple and google.
    const Case cases[] = {
        {nk::Value(), "ERROR : NKShopTransaction - NKStore not found!"},
        {nk::Table::record({{"apple", false}, {"google", false}, {"amazon", false}}),
         "ERROR : NKShopTransaction - NKStore not configured!"},
        {nk::Table::record({{"apple", true}, {"google", true}, {"amazon", false}}),
         "ERROR : NKShopTransaction - Multiple stores enabled!"},
        {nk::Table::record({{"apple", false}, {"google", true}, {"amazon", true}}),
         "ERROR : NKShopTransaction - Multiple stores enabled!"},
    };
    for (const auto& c : cases) {
        // Each case needs its own runtime, because loaded modules and bound globals stay for a
        // runtime's lifetime and the next case would otherwise find those of the one before.
        nk::Runtime fresh{nk::RuntimeOptions::forTests()};
        auto& l = fresh.service<nk::ModuleLoader>();
        registerModules(l);
        nk::Value store = c.store;
        // The replacement stands in for the whole NKConfig module, so it also binds the two tables
        // of paths. It has to be in place before Main::run() loads the module.
        l.replaceModule("NKConfig", [store](const std::string&) {
            nk::rt().setGlobal("configNK", nk::Table::record({{"libPath", "nkquarnlibrary."}, {"libConfigPath", "NKConfig."}}));
            nk::rt().setGlobal("NKRequireConfig", nk::Table::record({{"widget", "nkquarnlibrary.widgetLibrary.widget"}}));
            nk::rt().setGlobal("NKStore", store);
            return nk::Value();
        });
        // The text stays empty if nothing is thrown, so a start that wrongly succeeds fails the
        // comparison below.
        std::string message;
        try {
            Main::run();
        } catch (const nk::Error& e) {
            message = e.what();
        }
        EXPECT_EQ(message, c.message);
        // The stop comes from the shop's store layer: nothing after it ran.
        EXPECT_FALSE(l.isLoaded("NK"));
    }
}

// Loads only `config`, on four device profiles, and looks at the content table that it returns.
TEST_F(StartupFixture, TheBuildConfigurationAsksForHighPrecisionShadersOnlyWhereTheDeviceFlagsSayso) {
    struct Case {
        const char* platformName;
        const char* architecture;
        bool highp;
    };
    const Case cases[] = {
        {"Android", "armv7", false},
        {"iPhone OS", "iPhone4,1", false},
        {"iPhone OS", "iPhone7,2", true},
        {"Linux", "x86_64", true},
    };
    for (const auto& c : cases) {
        nk::Runtime fresh{nk::RuntimeOptions::forTests()};
        // The profile is filled in before `config` is required, because the device flags are
        // worked out while the modules load.
        auto& device = fresh.service<nk::DeviceProfile>();
        device.platformName = c.platformName;
        device.architecture = c.architecture;
        registerModules(fresh.service<nk::ModuleLoader>());
        nk::Value content = NKRequire::require("config")["content"];
        // Where high precision is not wanted the key must be absent, not merely hold another
        // value. For "iPhone4,1" highp is false, so isNil() must be true; for "iPhone7,2" it must
        // be false.
        EXPECT_EQ(content["shaderPrecision"].isNil(), !c.highp) << c.platformName << " " << c.architecture;
        EXPECT_EQ(content["width"].asNumber(), 320);
        // The width and the image suffixes do not depend on the device, so the same numbers hold
        // in all four cases.
        EXPECT_EQ(content["imageSuffix"]["-ipadhd"].asNumber(), 4);
        EXPECT_FALSE(fresh.global("configNK").isNil()) << "config loads NKConfig first";
    }
}

TEST_F(StartupFixture, StartupLoadsNoModuleOfTheOldFolder) {
    Main::run();
    for (const auto& path : loader().loadOrder()) {
        // rfind with position 0 can match only at the very start, so it returns 0 exactly when the
        // path begins with the old folder's name. The same name deeper in a path is allowed.
        EXPECT_NE(path.rfind(NKRequire::kOldFolder, 0), 0u) << path;
    }
}
