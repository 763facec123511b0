// The store back-ends one by one: the debug store's timing, alert and
// application events, and the Amazon module's reports.
#include <gtest/gtest.h>

#include "StoreFixture.hpp"
#include "engine/core/SystemEvents.hpp"
#include "nkquarnlibrary/NKNatives/NKAmazonIAP.hpp"
#include "nkquarnlibrary/NKPluginWrappers/NKDummyStore.hpp"

using storetest::StoreFixture;

namespace {

class DummyStoreBuild : public StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        // Added before start, so that application events raised while the store starts are
        // collected as well.
        runtime.service<nk::SystemEvents>().add([this](const nk::SystemEvent& e) { appEvents.push_back(e.name()); });
        start("google", true);
    }
    std::vector<std::string> appEvents;
};

}  // namespace

TEST_F(DummyStoreBuild, IsChosenAndSaysSoOnce) {
    EXPECT_EQ(NKShopTransaction::backend(), "NKDummyStore");
    EXPECT_EQ(runtime.console().count("WARNING: using NKDummyStore"), 1u);
}

TEST_F(DummyStoreBuild, AnswersBetween500And1500msAroundItsAlert) {
    struct Case {
        const char* button;
        double gems;
        std::string signal;
    };
    // Cancel has to come first: the credits carry over from one round to the next, and after Buy
    // the balance is 60 rather than 0.
    for (const Case& c : {Case{"Cancel", 0, NKShop::kNotificationDidNotBuy}, Case{"Buy", 60, NKShop::kNotificationDidBuy}}) {
        SCOPED_TRACE(c.button);
        run(1500);  // the product list is in
        // Clearing here, after the product list, leaves just what this purchase raises.
        posted.clear();
        appEvents.clear();
        NKShop::buy(product("kProductHardCurrencyPack2"), true);
        // 490 ms lies just under the lower limit; the 1020 ms below bring the total to 1510, just
        // past the upper limit of 1500.
        run(490);
        EXPECT_EQ(frontAlert(), "") << "not before 500 ms";
        EXPECT_TRUE(appEvents.empty());
        run(1020);
        EXPECT_EQ(frontAlert(), "NKDummyStore: Confirm purchase for '" + id("kProductHardCurrencyPack2") + "'");
        EXPECT_EQ(appEvents, std::vector<std::string>{"applicationSuspend"}) << "as if the store's screen came up";
        // No further time is run after the press, so resume, signal and gems all have to follow
        // from it at once.
        ASSERT_TRUE(alerts().press(c.button));
        EXPECT_EQ(appEvents, (std::vector<std::string>{"applicationSuspend", "applicationResume"}));
        EXPECT_EQ(posted.back().signal, c.signal);
        EXPECT_EQ(gems(), c.gems);
    }
    EXPECT_FALSE(indicator().visible()) << "a store without consumption hides it at once";
}

// Uses the back-end without the shop around it, so the test has to register the modules and load
// NKConfig itself. A restore delivers nothing until a product list has been asked for; after that
// it hands out the listed product that is not consumable.
TEST(DummyStore, RestoresOnlyNonConsumablesItWasAskedToList) {
    nk::Runtime runtime(nk::RuntimeOptions::forTests());
    registerModules(runtime.service<nk::ModuleLoader>());
    NKRequire::require("NKConfig");
    NKDummyStore::DummyStore store;
    std::vector<std::string> delivered;
    store.init("google", [&](const NKStoreBackend::TransactionEvent& e) {
        EXPECT_EQ(e.name, "storeTransaction");
        delivered.push_back(e.transaction.state + " " + e.transaction.productIdentifier);
    });
    store.restore();
    // 1600 ms is past the 1500 ms limit checked for purchases, so an empty result does not come
    // from waiting too briefly.
    runtime.runFor(1600);
    EXPECT_TRUE(delivered.empty()) << "nothing was listed since init";

    int lists = 0;
    // One product of each kind: remove-ads is restored below, the currency pack is not.
    store.loadProducts({NKConfig::kStoreIdRemoveAds, NKConfig::kStoreIdHardCurrencyPack1},
                       [&](const NKStoreBackend::ProductListEvent& list) {
                           ++lists;
                           ASSERT_EQ(list.products.size(), 2u);
                           EXPECT_EQ(list.products[0].localizedPrice, "R$ 12,34");
                           // A result of 0 from rfind with start 0 means that the title begins
                           // with this text.
                           EXPECT_EQ(list.products[0].title.rfind("Product '", 0), 0u);
                       });
    runtime.runFor(1600);
    EXPECT_EQ(lists, 1);
    store.restore();
    runtime.runFor(1600);
    EXPECT_EQ(delivered, std::vector<std::string>{std::string("restored ") + NKConfig::kStoreIdRemoveAds});
}

// The match is exact: "successful" in lower case and an empty status count as cancelled, just like
// the failure words. The identifiers are passed on whichever way the status is read.
TEST(AmazonReports, OnlySuccessOrEntitlementIsAPurchase) {
    const std::pair<const char*, const char*> cases[] = {{"SUCCESSFUL", "purchased"},
                                                         {"ALREADY_ENTITLED", "purchased"},
                                                         {"FAILED", "cancelled"},
                                                         {"INVALID_SKU", "cancelled"},
                                                         {"successful", "cancelled"},
                                                         {"", "cancelled"}};
    for (const auto& [status, state] : cases) {
        auto t = NKAmazonIAP::transactionOf({"r1", "user", "token", "com.example.gems", status});
        EXPECT_EQ(t.state, state) << status;
        EXPECT_EQ(t.productIdentifier, "com.example.gems");
        EXPECT_EQ(t.userId, "user");
        EXPECT_EQ(t.purchaseToken, "token");
        EXPECT_EQ(t.requestId, "r1");
    }
}

namespace {

class AmazonBuild : public StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        start("amazon");
        run(1000);
    }
};

}  // namespace

TEST_F(AmazonBuild, APurchaseAndARestoreComeThroughThePurchaseCallback) {
    buyAndPress("kProductSoftCurrencyPack1", "Buy");
    EXPECT_EQ(NKCredits::getCredits("kCreditSoftCurrency"), 2000);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].body.rfind("userId=sim-account-1&purchaseToken=sim.", 0), 0u);
    EXPECT_FALSE(indicator().visible()) << "Amazon consumes nothing";

    // The product is marked as owned without a purchase through the shop, so the no-ads credit
    // below has to come from the restore.
    store().own(id("kProductRemoveAds"));
    NKShop::restore();
    run(1000);
    EXPECT_EQ(NKCredits::getCredits("kCreditNoAds"), 1);
    // A restored purchase is reported as well, told apart by the state at the end of the body.
    EXPECT_TRUE(requests.back().body.ends_with("&state=restoring")) << requests.back().body;
}
