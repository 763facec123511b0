// Which store the game starts with: the build's own in the executable, the
// debug store only in a debug run that asks for it.
#include <gtest/gtest.h>

#include <filesystem>

#include "Main.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/native/Alert.hpp"
#include "engine/render/Renderer.hpp"
#include "modules/Modules.hpp"
#include "nkquarnlibrary/NKCredits.hpp"
#include "nkquarnlibrary/NKProducts.hpp"
#include "nkquarnlibrary/NKShop.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKShopTransaction.hpp"
#include "support/GameProcess.hpp"

namespace {

// The exact console text that tells the debug store is in use. Two tests expect it to be missing,
// so a change in its wording would let them pass without proving anything; the debug run, which
// expects it once, is what would notice.
constexpr const char* kDummyWarning = "WARNING: using NKDummyStore";

TEST(StoreAtStartup, TheExecutableRunsOnTheBuildsStoreWithoutTheDebugStore) {
    // The child process gets a documents folder of its own, so saved state from other runs cannot
    // influence the start.
    auto dir = testsupport::freshDir("store-start");
    auto run = testsupport::runGame("", "--headless --run-for 3000 --documents " + (dir / "docs").string());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find(kDummyWarning), std::string::npos) << run.output;
    std::filesystem::remove_all(dir);
}

TEST(StoreAtStartup, ADebugRunThatAsksForTheDebugStoreSaysSoOnce) {
    auto options = nk::RuntimeOptions::forTests();
    options.debug = true;
    nk::Runtime runtime(options);
    registerModules(runtime.service<nk::ModuleLoader>());
    // The NKStore table is fetched right after NKConfig is loaded, and the flag has to be in it
    // before Main::run() starts the game.
    NKRequire::require("NKConfig");
    runtime.global("NKStore").asTable()->set("dummystore", true);
    Main::run();
    runtime.runFor(3000);
    EXPECT_EQ(NKShopTransaction::backend(), "NKDummyStore");
    EXPECT_EQ(runtime.console().count(kDummyWarning), 1u);
}

TEST(StoreAtStartup, ARunOfTheBuildsConfigurationBuysFromGooglesBillingOverTheHomeScreen) {
    nk::Runtime runtime(nk::RuntimeOptions::forTests());
    registerModules(runtime.service<nk::ModuleLoader>());
    Main::run();
    runtime.runFor(1000);
    EXPECT_EQ(NKShopTransaction::currentStore(), "google");
    EXPECT_EQ(NKShopTransaction::backend(), "NKGoogleIAPv3");
    EXPECT_EQ(runtime.console().count(kDummyWarning), 0u);
    // ASSERT rather than EXPECT, because the next check dereferences the list.
    ASSERT_NE(NKShopTransaction::getOnlineProductsList(), nullptr) << "the store answered the start-up list";
    EXPECT_EQ(NKShopTransaction::getOnlineProductsList()->size(), 9u);

    // Together with the first 1000 ms the game has now run for 7000 ms.
    runtime.runFor(6000);  // the home screen
    NKShop::buy(NKProducts::getProduct("kProductRemoveAds"), true);
    runtime.runFor(300);
    auto& alerts = runtime.service<nk::NativeAlerts>();
    ASSERT_TRUE(alerts.front());
    EXPECT_EQ(alerts.front()->message(), "Buy \"Remove Ads\" for $2.99?");
    auto& renderer = runtime.service<nk::Renderer>();
    auto dir = std::filesystem::temp_directory_path() / "plumes-screens";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(renderer.saveScreenshot(dir / "store-alert.png"));
    // No runFor stands between the press and the credit check, so the purchase has to be credited
    // before press() returns.
    EXPECT_TRUE(alerts.press("Buy"));
    EXPECT_EQ(NKCredits::getCredits("kCreditNoAds"), 1);
}

}  // namespace
