// A gem pack bought in a real window: the shop asks the store, the player
// clicks the store's "Buy", and the gems reach the credits file.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

#include "Main.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "engine/display/Stage.hpp"
#include "engine/files/FileIO.hpp"
#include "engine/native/Alert.hpp"
#include "engine/native/AlertView.hpp"
#include "modules/Modules.hpp"
#include "nkquarnlibrary/NKCredits.hpp"
#include "nkquarnlibrary/NKProducts.hpp"
#include "nkquarnlibrary/NKShop.hpp"
#include "nkquarnlibrary/NKShopTransaction.hpp"
#include "tests/support/RealWindowSession.hpp"

namespace {

// Covers the whole path of a purchase with real mouse clicks: product list, store dialog, click,
// credits in memory and credits on disk.
TEST(StorePurchaseInAWindow, ClickingTheStoresBuyPutsTheGemsIntoTheCreditsFile) {
    if (!testsupport::onPath("Xvfb") || !testsupport::onPath("xdotool")) {
        GTEST_SKIP() << "Xvfb or xdotool is not installed (scripts/setup installs both)";
    }
    testsupport::RealWindowSession session;
    ASSERT_TRUE(session.open()) << "Xvfb did not start or no window opened on it";
    nk::Runtime& runtime = session.runtime();
    registerModules(runtime.service<nk::ModuleLoader>());
    Main::run();
    // The dialog expected below belongs to this backend, so another store would make the later
    // steps meaningless.
    ASSERT_EQ(NKShopTransaction::backend(), "NKGoogleIAPv3");

    // Steps the session until the condition holds or the real-time limit passes, with a short
    // sleep so that the loop does not take a whole processor. The condition is asked once more at
    // the end, so success in the last step still counts.
    auto runUntil = [&](auto done, int seconds) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done() && std::chrono::steady_clock::now() < until) {
            session.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    };
    // The product list arrives some time after start-up, and the purchase waits for it.
    ASSERT_TRUE(runUntil([] { return NKShopTransaction::getOnlineProductsList() != nullptr; }, 10))
        << "the store's product list";

    auto& alerts = runtime.service<nk::NativeAlerts>();
    NKShop::buy(NKProducts::getProduct("kProductHardCurrencyPack3"), true);
    ASSERT_TRUE(runUntil([&] { return alerts.front() != nullptr; }, 10));
    EXPECT_EQ(alerts.front()->title(), "Google Play");
    auto centre = alerts.view().buttonCentre(1);
    ASSERT_TRUE(centre);
    const auto& m = runtime.service<nk::Stage>().metrics();
    // Turns stage coordinates into window pixels by taking off the visible area's origin and then
    // scaling. With an origin of -10 and a scale of 2, x = 100 becomes pixel 220.
    int px = static_cast<int>((centre->x - m.originX) * m.scale), py = static_cast<int>((centre->y - m.originY) * m.scale);
    EXPECT_TRUE(testsupport::clickUntil(
        "Plumes of Dorvane", px, py, [] { return NKCredits::getCredits("kCreditHardCurrency") > 0; },
        [&] { session.step(); }));
    // The wait ends at any positive amount; the exact 150 shows that the pack was credited once.
    EXPECT_EQ(NKCredits::getCredits("kCreditHardCurrency"), 150);
    auto file = nk::files::readWholeFile(runtime.directory(nk::Directory::Documents) / NKCredits::kFileName);
    ASSERT_TRUE(file.ok());
    // The test sends no suspend or exit event, so the purchase itself must have saved the file.
    EXPECT_EQ(nlohmann::json::parse(file.text, nullptr, false)["kCreditHardCurrency"], 150);
}

}  // namespace
