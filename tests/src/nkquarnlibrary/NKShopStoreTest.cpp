// Store purchases end to end over the store simulator: the shop, the store
// layer, the back-ends, the verifier's answer and the revenue report.
#include <gtest/gtest.h>

#include <algorithm>

#include "StoreFixture.hpp"
#include "engine/store/AmazonPurchasing.hpp"
#include "nkquarnlibrary/NKNatives/NKAppTracker.hpp"

using storetest::StoreFixture;

namespace {

using Signals = std::vector<std::string>;
// The names are kept as strings, so that a braced Signals list can be compared directly with what
// signals() returns.
const std::string kDidBuy = NKShop::kNotificationDidBuy, kDidNotBuy = NKShop::kNotificationDidNotBuy,
                  kWillBuy = NKShop::kNotificationWillBuyIAP;

// Starts the shop with the default back-end and lets the first product list come in, so that a
// test can buy at once without waiting for a list.
class StorePurchase : public StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        start();
        run(1000);  // the product list arrives
        // Anything posted during start-up is dropped, so signals() holds just what the test itself
        // causes.
        posted.clear();
    }
};

}  // namespace

// Follows one consumable through its two store events. Pressing Buy grants the gems, saves them
// and asks the verifier without any time passing in between. The consumption is a second round
// trip to the store, and the indicator stays up until it is reported.
TEST_F(StorePurchase, APackIsGrantedAsSoonAsTheStoreReportsItThenConsumedAndVerified) {
    NKShop::buy(product("kProductHardCurrencyPack2"), true);
    EXPECT_TRUE(indicator().visible());
    // The store's dialog appears after its answer delay; the 20 ms on top leave room for the
    // answer to be handled.
    run(store().answerDelayMs() + 20);
    EXPECT_EQ(frontAlert(), "Google Play: Buy \"60 Gems\" for $2.99?");
    ASSERT_TRUE(alerts().press("Buy"));
    EXPECT_EQ(signals(), (Signals{kWillBuy, kDidBuy}));
    EXPECT_EQ(gems(), 60);
    // The file must hold the 60 gems already, before the consumption, so a grant does not depend
    // on a later save.
    EXPECT_EQ(fileJson(NKCredits::kFileName)["kCreditHardCurrency"], 60);
    EXPECT_EQ(NKProducts::getPurchaseCount(product("kProductHardCurrencyPack2")), 1);
    EXPECT_TRUE(indicator().visible()) << "until the consumption is reported";
    ASSERT_EQ(requests.size(), 1u) << "the verifier was asked before the grant";
    EXPECT_EQ(requests[0].url, "https://verify.example/google");

    // Consuming is a request of its own, so the answer delay has to pass once more before the pack
    // is free to be bought again.
    run(store().answerDelayMs() + 20);
    EXPECT_FALSE(indicator().visible());
    EXPECT_FALSE(store().owns(id("kProductHardCurrencyPack2"))) << "consumed, so it can be bought again";
    ASSERT_EQ(billing().finished().size(), 2u) << "every event is finished";
    EXPECT_EQ(billing().finished()[0].state, "purchased");
    EXPECT_EQ(billing().finished()[1].state, "consumed");

    std::string packId = id("kProductHardCurrencyPack2");
    // The whole list is compared, so the order counts too: the request, the verifier's answer, the
    // purchase as judged by that answer, then the product's own event.
    EXPECT_EQ(events(), (Signals{"NK-In App Purchase/Request/" + packId, "NK-General/IAPVerifier/Server Response: true",
                                 "NK-In App Purchase/Purchase/" + packId, "NK-Product/IAP/" + packId}));
    // Checked with ASSERT because the next lines index the first hit. The price 2.99 is the number
    // behind the "$2.99" of the store's dialog.
    ASSERT_EQ(NKAnalytics::sentPurchaseHits().size(), 1u);
    EXPECT_EQ(NKAnalytics::sentPurchaseHits()[0].storeId, packId);
    EXPECT_DOUBLE_EQ(NKAnalytics::sentPurchaseHits()[0].price, 2.99);
    EXPECT_EQ(NKAnalytics::sentPurchaseHits()[0].currency, "USD");
    ASSERT_EQ(NKAppTracker::loggedPurchases().size(), 1u);
    EXPECT_DOUBLE_EQ(NKAppTracker::loggedPurchases()[0].price, 2.99);
}

// The time-out ends the wait in the interface, not the purchase in the store. A listener must
// therefore cope with a did-buy that follows a did-not-buy for the same product.
TEST_F(StorePurchase, NoAnswerFor90SecondsIsDidNotBuyYetALateCompletionStillGrants) {
    NKShop::buy(product("kProductHardCurrencyPack1"), true);
    // The two runs bracket the time-out: 10 ms before it nothing has happened, and 20 ms later, 10
    // ms past it, the purchase is reported as not bought.
    run(NKShop::kTimeoutTime - 10);
    EXPECT_EQ(signals(), (Signals{kWillBuy}));
    EXPECT_TRUE(indicator().visible());
    run(20);
    EXPECT_EQ(signals(), (Signals{kWillBuy, kDidNotBuy}));
    EXPECT_FALSE(indicator().visible());

    // The billing plugin takes the next purchase although the first has no answer yet.
    NKShop::buy(product("kProductSoftCurrencyPack1"), true);
    EXPECT_EQ(store().purchaseRequests().size(), 2u);
    run(store().answerDelayMs() + 20);
    ASSERT_EQ(alerts().shown().size(), 2u);
    // Two store dialogs are open by now. The front one is the older, and the 20 gems checked below
    // belong to its pack, not to the second purchase.
    ASSERT_TRUE(alerts().press(alerts().shown().front(), 1)) << "the first purchase, answered late";
    EXPECT_EQ(gems(), 20);
    EXPECT_EQ(posted.back().signal, kDidBuy);
}

// Here the second purchase comes within the time-out of the first, so the shop announces it but
// the store sees the first request alone.
TEST_F(StorePurchase, AGooglePurchaseWhileTheLastHasNoAnswerReachesNoStore) {
    // The scripted silence keeps the first purchase open for the whole test.
    store().scriptPurchase(nk::store::Outcome::NoAnswer);
    NKShop::buy(product("kProductHardCurrencyPack1"), true);
    NKShop::buy(product("kProductHardCurrencyPack2"), true);
    EXPECT_EQ(store().purchaseRequests(), (Signals{id("kProductHardCurrencyPack1")}));
    run(NKShop::kTimeoutTime + 20);
    EXPECT_EQ(signals(), (Signals{kWillBuy, kWillBuy, kDidNotBuy})) << "one purchase time-out, restarted by the second";
    // The time-out reports the product of the latest purchase. The first pack gets no did-not-buy
    // of its own, although it was announced as well.
    EXPECT_EQ(posted.back().argument, nk::Value(product("kProductHardCurrencyPack2")));
}

// Each failure goes the same way: the event is finished, an alert is shown if there is one to
// show, and the did-not-buy follows about 100 ms after the store's answer.
TEST_F(StorePurchase, FailuresShowTheirAlertAndCancel100msLater) {
    // The outcome and the error go into the store's script. With owned set, the store holds the
    // pack before the purchase; an empty alert means that none may be shown.
    struct Case {
        const char* name;
        nk::store::Outcome outcome;
        int errorType;
        const char* errorString;
        bool owned;
        std::string alert;
    };
    // The first case scripts a plain Ask, because there the ownership alone makes the purchase
    // fail.
    const Case cases[] = {
        {"already owned (7)", nk::store::Outcome::Ask, 0, "", true,
         "You already own this item!: You already own this item! Use the restore purchase button to download it again."},
        {"cancelled by the player (-1005)", nk::store::Outcome::Cancel, 0, "", false, ""},
        {"another failure", nk::store::Outcome::Fail, 3, "Billing is unavailable", false,
         "Transaction failed: Billing is unavailable"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        posted.clear();
        std::string packId = id("kProductSoftCurrencyPack2");
        if (c.owned) store().own(packId);
        store().scriptPurchase(c.outcome, c.errorType, c.errorString);
        // The list of finished events grows from case to case, so each case is measured against
        // its length beforehand.
        std::size_t finishedBefore = billing().finished().size();
        NKShop::buy(product("kProductSoftCurrencyPack2"), true);
        // This stops 10 ms after the answer, when the alert is up but the did-not-buy is not yet
        // posted. The next run ends 10 + 110 = 120 ms after the answer, past the 100 ms delay.
        run(store().answerDelayMs() + 10);
        EXPECT_EQ(frontAlert(), c.alert);
        EXPECT_EQ(billing().finished().size(), finishedBefore + 1);
        EXPECT_EQ(billing().finished().back().state, "failed");
        EXPECT_EQ(signals(), (Signals{kWillBuy}));
        run(110);
        EXPECT_EQ(signals(), (Signals{kWillBuy, kDidNotBuy}));
        EXPECT_EQ(posted.back().argument, nk::Value(product("kProductSoftCurrencyPack2")));
        EXPECT_EQ(NKCredits::getCredits("kCreditSoftCurrency"), 0);
        while (alerts().front()) alerts().press(alerts().front(), 1);
        // The next case buys the same pack, so it has to leave the store's possession first, or
        // that purchase would meet an owned item again. The run below gives the consumption time
        // to be answered.
        if (c.owned) store().consume(packId, [](bool) {});
        run(store().answerDelayMs() + 10);
    }
}

// One restore opens a window of ten seconds in which further calls ask the store nothing. What
// comes back in that window is granted, but marked as restoring and kept out of the revenue.
TEST_F(StorePurchase, RestoreTwiceWithinTenSecondsAsksOnceAndRestoresAsRestores) {
    std::string removeAdsId = id("kProductRemoveAds");
    store().own(removeAdsId);
    NKShop::restore();
    NKShop::restore();
    EXPECT_TRUE(NKShop::restoreMode());
    EXPECT_TRUE(indicator().visible());
    run(5000);
    // Halfway through the window this call is swallowed as well, and it must not prolong the
    // window.
    NKShop::restore();
    EXPECT_EQ(store().restoreRequests(), 1);
    EXPECT_EQ(NKCredits::getCredits("kCreditNoAds"), 1);
    EXPECT_EQ(signals(), (Signals{kDidBuy}));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].body.find("&state=restoring"), std::string::npos);
    EXPECT_TRUE(NKAnalytics::sentPurchaseHits().empty()) << "a restore is no revenue";
    // The last two events are read from the end, since other hits may stand before them.
    EXPECT_EQ(events().back(), "NK-Product/IAP/" + removeAdsId);
    EXPECT_EQ(events()[events().size() - 2], "NK-In App Purchase/Restore/" + removeAdsId);

    // This makes 5000 + 5000 = 10000 ms since the first call. Had the call at 5000 restarted the
    // window, restore mode would still be on here.
    run(5000);
    EXPECT_FALSE(NKShop::restoreMode());
    EXPECT_FALSE(indicator().visible());
    NKShop::restore();
    EXPECT_EQ(store().restoreRequests(), 2);
}

// Restore mode belongs to the shop, not to a single transaction. While it lasts, a fresh purchase
// is treated as a restore too: the player gets the gems, but no revenue is logged.
TEST_F(StorePurchase, APurchaseInRestoreModeIsVerifiedAsARestoreAndLogsNoRevenue) {
    NKShop::restore();
    store().scriptPurchase(nk::store::Outcome::Purchase);
    NKShop::buy(product("kProductHardCurrencyPack1"), true);
    run(1000);
    EXPECT_EQ(gems(), 20) << "granted all the same";
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].body.find("&state=restoring"), std::string::npos);
    EXPECT_TRUE(NKAnalytics::sentPurchaseHits().empty());
    EXPECT_TRUE(NKAppTracker::loggedPurchases().empty());
}

// The grant does not wait for the verifier's opinion. The verdict decides the action name of the
// purchase event and whether a revenue hit is sent.
TEST_F(StorePurchase, VerdictsOnlyChangeWhatIsReported) {
    // The verdict is the body of the verifier's reply; label and action are the two parts of the
    // expected events that depend on it.
    struct Case {
        const char* name;
        std::string verdict;
        bool networkError;
        const char* label;
        const char* action;
        bool revenue;
    };
    const Case cases[] = {{"genuine", "{\"valid\":true}", false, "Server Response: true", "Purchase", true},
                          {"not genuine", "{\"valid\":false}", false, "Server Response: false", "Purchase Invalid", false},
                          {"no verdict", "{}", false, "Server Response: nil", "Purchase Invalid", false},
                          {"server down", "", true, "Server Error", "Purchase Unknown", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The events are compared as a whole list below, so the hits of the case before must be
        // gone.
        NKAnalytics::clearSent();
        // The responder refers to the loop's c, so the request has to be answered within this
        // round, which run(1000) sees to.
        runtime.service<nk::Http>().setResponder([&](const std::string&, const std::string&, const std::string&) {
            return nk::HttpResponse{c.networkError, c.networkError ? 0 : 200, c.verdict, ""};
        });
        // Gems add up over the cases, 20 for each, so the check is made against the balance before
        // the purchase.
        double before = gems();
        store().scriptPurchase(nk::store::Outcome::Purchase);
        NKShop::buy(product("kProductHardCurrencyPack1"), true);
        run(1000);
        EXPECT_EQ(gems(), before + 20);
        std::string packId = id("kProductHardCurrencyPack1");
        EXPECT_EQ(events(), (Signals{"NK-In App Purchase/Request/" + packId, std::string("NK-General/IAPVerifier/") + c.label,
                                     "NK-In App Purchase/" + std::string(c.action) + "/" + packId,
                                     "NK-Product/IAP/" + packId}));
        EXPECT_EQ(NKAnalytics::sentPurchaseHits().size(), c.revenue ? 1u : 0u);
    }
}

TEST_F(StorePurchase, AnUnknownStoreIdIsAnErrorHitAndGrantsNothing) {
    // The store now lists an id that the catalogue of products does not know.
    store().addProduct({"com.example.nowhere", "Nowhere", "", "$1.00", 1000000, "USD", true});
    store().scriptPurchase(nk::store::Outcome::Purchase);
    // The back-end is called directly, past NKShop::buy, which is why not even the will-buy
    // notification is expected.
    NKShopTransaction::backendObject()->purchase({"com.example.nowhere"});
    run(1000);
    EXPECT_EQ(NKAnalytics::sentErrorHits().back(),
              "ERROR : NKShop : transactionComplete - product for id com.example.nowhere not found!");
    EXPECT_TRUE(signals().empty());
    // The event is finished even though no product was found for it. It stays the single one,
    // because no consumption follows.
    ASSERT_EQ(billing().finished().size(), 1u) << "finished as usual";
    EXPECT_EQ(billing().finished()[0].state, "purchased");
}

// A price can be asked for by product record or by store id. Whatever the list cannot answer gives
// nil instead of an error.
TEST_F(StorePurchase, LocalizedPricesComeFromTheStoresList) {
    EXPECT_EQ(NKShop::getLocalizedIAPPrice(product("kProductSoftCurrencyPack3")), nk::Value("$5.99"));
    EXPECT_EQ(NKShop::getLocalizedIAPPrice(nk::Value(id("kProductHardCurrencyPack4"))), nk::Value("$12.99"));
    EXPECT_TRUE(NKShop::getLocalizedIAPPrice(nk::Value("com.example.unlisted")).isNil());
    EXPECT_TRUE(NKShop::getLocalizedIAPPrice(product("kProductRevive")).isNil()) << "no store id";
}

namespace {

// A shop whose first product list has not arrived yet.
class StoreBeforeTheList : public StoreFixture {
protected:
    // start() is left to the tests, so that they can first change the answer delay, the billing
    // start or the platform's permissions, and can buy while the list is still on its way.
    void SetUp() override { StoreFixture::SetUp(); }
};

}  // namespace

// A purchase made too early is held back and repeated when the list arrives. Only then can the
// shop tell that the store does not offer the product.
TEST_F(StoreBeforeTheList, APurchaseWaitsForTheListAndAnUnlistedProductIsNotAvailableOnceTheAlertCloses) {
    start();
    // The record is in the catalogue and has a store id, but the store's list has no such id.
    auto unlisted = nk::Table::record({{"name", "kProductUnlisted"}, {"productId", "com.example.unlisted"}, {"consumable", true}});
    NKProducts::addProductFunctions(unlisted);
    NKProducts::addNewProduct(unlisted);
    NKShop::buy(unlisted, true);
    EXPECT_TRUE(indicator().visible());
    EXPECT_EQ(store().listRequests(), 1) << "the load under way serves";
    run(store().answerDelayMs() + 20);
    EXPECT_EQ(frontAlert(), "Error: Product not available");
    EXPECT_FALSE(indicator().visible());
    EXPECT_EQ(signals(), (Signals{kWillBuy, kWillBuy})) << "asked again once the list is in";
    ASSERT_TRUE(alerts().press("OK"));
    // The notification is posted by the closing of the alert, so it cannot be checked before the
    // press.
    EXPECT_EQ(posted.back().signal, NKShop::kNotificationProductNotAvailable);
    EXPECT_TRUE(store().purchaseRequests().empty());
}

TEST_F(StoreBeforeTheList, APriceAskedBeforeTheListStartsOneLoad) {
    start();
    EXPECT_TRUE(NKShop::getLocalizedIAPPrice(product("kProductHardCurrencyPack1")).isNil());
    // Both questions are answered with nil at once, and neither adds a request to the load that
    // start() has begun.
    EXPECT_TRUE(NKShop::getLocalizedIAPPrice(product("kProductHardCurrencyPack2")).isNil());
    EXPECT_EQ(store().listRequests(), 1);
}

TEST_F(StoreBeforeTheList, AListThatNeverComesEndsTheWaitAndALaterRequestGoesOut) {
    // The answer is put off to ten times the time-out, so for this test the list does not arrive.
    store().setAnswerDelayMs(10 * NKShop::kTimeoutTime);
    start();
    NKShop::buy(product("kProductHardCurrencyPack1"), true);
    run(NKShop::kTimeoutTime + 20);
    EXPECT_EQ(frontAlert(), "Error: Product not available");
    EXPECT_FALSE(indicator().visible());
    // Asking for a price has a side effect here: the first load has been given up, so the question
    // sends a second list request.
    EXPECT_TRUE(NKShop::getLocalizedIAPPrice(product("kProductHardCurrencyPack1")).isNil());
    EXPECT_EQ(store().listRequests(), 2) << "the lost answer does not block later lists";
}

namespace {

// The store name serves three times: as the argument of start(), as the end of the verifier's
// address and as the name of the test.
struct RevenueCase {
    const char* store;
    bool reported;
    double price;
};

class RevenueByStore : public StoreFixture, public ::testing::WithParamInterface<RevenueCase> {};

}  // namespace

TEST_P(RevenueByStore, AGenuinePurchaseIsReportedAtTheStoresPrice) {
    const RevenueCase& c = GetParam();
    start(c.store);
    run(1000);
    store().scriptPurchase(nk::store::Outcome::Purchase);
    NKShop::buy(product("kProductHardCurrencyPack1"), true);
    run(1000);
    EXPECT_EQ(gems(), 20);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].url, std::string("https://verify.example/") + c.store);
    ASSERT_EQ(NKAnalytics::sentPurchaseHits().size(), c.reported ? 1u : 0u);
    ASSERT_EQ(NKAppTracker::loggedPurchases().size(), c.reported ? 1u : 0u);
    // An unreported store has no hit to index, so the checks on the first entry must be skipped.
    if (!c.reported) return;
    EXPECT_DOUBLE_EQ(NKAnalytics::sentPurchaseHits()[0].price, c.price);
    EXPECT_EQ(NKAnalytics::sentPurchaseHits()[0].currency, "USD");
    EXPECT_EQ(NKAppTracker::loggedPurchases()[0].storeId, id("kProductHardCurrencyPack1"));
}

// Apple's purchase is reported with price 0, while Amazon's is verified and granted but not
// reported. The last argument builds the test names, which GoogleTest requires to be unique and
// free of special characters.
INSTANTIATE_TEST_SUITE_P(Stores, RevenueByStore,
                         ::testing::Values(RevenueCase{"google", true, 0.99}, RevenueCase{"apple", true, 0},
                                           RevenueCase{"amazon", false, 0}),
                         [](const ::testing::TestParamInfo<RevenueCase>& info) { return std::string(info.param.store); });

// The refusal and the mode are independent: the store is not asked, yet restore mode runs for its
// full time as after a real restore.
TEST_F(StoreBeforeTheList, ARestoreWhileTheStoreTakesNoPurchasesAlertsAndStillEntersRestoreMode) {
    platformStore().setCanMakePurchases(false);
    start("apple");
    NKShop::restore();
    EXPECT_EQ(frontAlert(), "Store Alert: Restoring your purchases is currently not available, please try again later");
    EXPECT_EQ(signals(), (Signals{kDidNotBuy}));
    // A restore concerns no particular product, so the did-not-buy carries nil.
    EXPECT_TRUE(posted.back().argument.isNil());
    EXPECT_TRUE(NKShop::restoreMode());
    EXPECT_EQ(store().restoreRequests(), 0);
    // The mode is checked 20 ms before its end and, after 40 ms more, 20 ms past it.
    run(NKShop::kRestoreTimeout - 20);
    EXPECT_TRUE(NKShop::restoreMode());
    run(40);
    EXPECT_FALSE(NKShop::restoreMode());
}

// The failure is set before start(), because the back-end is chosen there. The error is logged
// exactly once and the shop goes on selling through the other store.
TEST_F(StoreBeforeTheList, AFailedBillingStartFallsBackToThePlatformsStore) {
    billing().failInit("billing service unavailable");
    start("google");
    EXPECT_EQ(NKShopTransaction::backend(), "store");
    const auto& hits = NKAnalytics::sentErrorHits();
    EXPECT_EQ(std::count(hits.begin(), hits.end(), "Could't load Google IAP v3: billing service unavailable"), 1);
    run(1000);
    NKShop::buy(product("kProductHardCurrencyPack1"), true);
    run(store().answerDelayMs() + 20);
    // The dialog's "App Store" title shows that the purchase went through the fallback and not
    // through Google Play.
    EXPECT_EQ(frontAlert(), "App Store: Buy \"20 Gems\" for $0.99?");
    ASSERT_TRUE(alerts().press("Buy"));
    EXPECT_EQ(gems(), 20);
}

// Without the module the back-end is mute: start-up says so on the console, no list is requested,
// and a purchase ends in an alert.
TEST_F(StoreBeforeTheList, AnAmazonBuildWithoutItsNativeModuleTakesNoPurchases) {
    runtime.service<nk::store::AmazonPurchasing>().setPresent(false);
    start("amazon");
    EXPECT_EQ(runtime.console().count("Quarn Enterprise: NKNAmazonIAP missing."), 1u);
    run(1000);
    EXPECT_EQ(store().listRequests(), 0) << "a list request never gets an answer";
    NKShopTransaction::purchaseProductById(id("kProductHardCurrencyPack1"));
    EXPECT_EQ(frontAlert(), "Store Alert: Store purchases are currently not available, please try again later");
}
