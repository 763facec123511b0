// The shop's purchase flow with credits, its offers, its alerts and what it tells.
#include <gtest/gtest.h>

#include "EconomyFixture.hpp"
#include "NKConfig.hpp"
#include "nkquarnlibrary/NKShopTransaction.hpp"

using economytest::EconomyFixture;

namespace {

// Gives each test a loaded economy with a simulated store whose product list is already in, and
// three products of different kinds to buy.
class Shop : public EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        loadEconomy();
        runtime.runFor(1000);  // the store's product list arrives
        // Listening starts last, so posted begins with what the test does.
        listenToShop();
        revive = product("kProductRevive");
        gemPack = product("kProductHardCurrencyPack2");
        removeAds = product("kProductRemoveAds");
    }
    static nk::TablePtr product(const char* name) { return NKProducts::getProduct(name); }
    static double gems() { return NKCredits::getCredits("kCreditHardCurrency"); }
    // The revive costs 10 gems, the gem pack is sold by the store, and the removal of ads is a
    // product that can be bought once.
    nk::TablePtr revive, gemPack, removeAds;
};

}  // namespace

// A listener may read the balance and the count inside the notification, so both must be updated
// before it is posted. The 25 gems less the price of 10 must already read 15 there.
TEST_F(Shop, ACreditPurchaseIsCompleteWhenItsNotificationArrives) {
    NKCredits::setCredits("kCreditHardCurrency", 25);
    // The -1 values cannot come from a real balance or count, so they would show that the listener
    // was not called.
    double gemsSeen = -1;
    int countSeen = -1;
    NKNotification::defaultCenter().registerListener(NKShop::kNotificationDidBuy, [&](const nk::Values&) {
        gemsSeen = gems();
        countSeen = NKProducts::getPurchaseCount(revive);
        return nk::Values{};
    });
    NKShop::buy(revive);
    EXPECT_EQ(gemsSeen, 15);
    EXPECT_EQ(countSeen, 1);
    ASSERT_EQ(signals(), (std::vector<std::string>{NKShop::kNotificationDidBuy}));
    EXPECT_EQ(posted[0].argument, nk::Value(revive));
    EXPECT_EQ(events(), (std::vector<std::string>{"NK-Product/Virtual Purchase/kProductRevive"}));
    EXPECT_EQ(frontAlert(), "");
}

TEST_F(Shop, AProductWithoutAnalyticsIsBoughtWithoutTheEvent) {
    // A charge of zero credits lets the product be bought from an empty balance.
    auto quiet = nk::Table::record({{"name", "kProductQuiet"},
                                    {"consumable", true},
                                    {"disableAnalytics", true},
                                    {"chargeCredits", creditList({{"kCreditSoftCurrency", 0}})}});
    NKProducts::addProductFunctions(quiet);
    NKShop::buy(quiet);
    EXPECT_EQ(signals(), (std::vector<std::string>{NKShop::kNotificationDidBuy}));
    EXPECT_TRUE(events().empty());
}

// With no usable offer the purchase ends right away: did-not-buy is posted while the alert is
// still open, and closing the alert adds nothing.
TEST_F(Shop, TooFewCreditsWithNothingToOfferSayOopsAndDidNotBuyAtOnce) {
    struct Case {
        const char* name;
        nk::Value offerIAP;
        bool iapEnabled;
    };
    // Four ways to end up without an offer. The value true offers the product itself, which does
    // not help here because the revive has no store id.
    const Case cases[] = {{"no offer", nk::Value(), true},
                          {"offer of the product itself, not a store product", true, true},
                          {"offer of a name not in the catalogue", "kProductNowhere", true},
                          {"offer of a pack while the store takes no purchases", "kProductHardCurrencyPack2", false}};
    // Four gems against a price of ten; the balance must be unchanged after all the attempts.
    NKCredits::setCredits("kCreditHardCurrency", 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        posted.clear();
        NKShopTransaction::setIAPEnabled(c.iapEnabled);
        NKShop::buy(revive, false, c.offerIAP);
        EXPECT_EQ(frontAlert(), "Oops!: Not enough credits to make purchase.");
        EXPECT_EQ(signals(), (std::vector<std::string>{NKShop::kNotificationDidNotBuy})) << "before the alert closes";
        EXPECT_TRUE(alerts().press("OK"));
        EXPECT_EQ(posted.size(), 1u);
    }
    EXPECT_EQ(gems(), 4);
    EXPECT_EQ(NKProducts::getPurchaseCount(revive), 0);
}

// The player was last asked about the pack, so the refusal and its event name the pack and not the
// revive that was first wanted.
TEST_F(Shop, AnOfferedPackRefusedIsNotBought) {
    NKShopTransaction::setIAPEnabled(true);
    NKShop::buy(revive, false, "kProductHardCurrencyPack2");
    EXPECT_EQ(frontAlert(), "Oops!: Not enough credits, would you like to buy this item?");
    EXPECT_TRUE(signals().empty());
    EXPECT_TRUE(alerts().press("Maybe later..."));
    ASSERT_EQ(signals(), (std::vector<std::string>{NKShop::kNotificationDidNotBuy}));
    EXPECT_EQ(posted[0].argument, nk::Value(gemPack)) << "the offered pack";
    EXPECT_EQ(events(), (std::vector<std::string>{"NK-IAP Offer/Refused/kProductHardCurrencyPack2"}));
    EXPECT_TRUE(store().purchaseRequests().empty());
}

// Accepting starts a store purchase of the pack and drops the purchase of the revive. The fourth
// argument replaces the default question.
TEST_F(Shop, AnOfferedPackAcceptedIsAskedOfTheStoreInsteadOfTheProduct) {
    NKShopTransaction::setIAPEnabled(true);
    NKShop::buy(revive, false, "kProductHardCurrencyPack2", "Buy some gems?");
    EXPECT_EQ(frontAlert(), "Oops!: Buy some gems?");
    EXPECT_TRUE(alerts().press("Yes, please!"));
    ASSERT_EQ(signals(), (std::vector<std::string>{NKShop::kNotificationWillBuyIAP}));
    EXPECT_EQ(posted[0].argument, nk::Value(gemPack));
    // The accepted offer is logged by product name, the store request that follows by store id.
    EXPECT_EQ(events(), (std::vector<std::string>{"NK-IAP Offer/Accepted/kProductHardCurrencyPack2",
                                                  std::string("NK-In App Purchase/Request/") +
                                                      NKConfig::kStoreIdHardCurrencyPack2}));
    EXPECT_EQ(store().purchaseRequests(), (std::vector<std::string>{NKConfig::kStoreIdHardCurrencyPack2}));
    EXPECT_TRUE(indicator().visible());
    EXPECT_EQ(gems(), 0) << "nothing is granted before the store answers";
}

// Closing the alert without a choice counts neither as a refusal nor as an acceptance, so a
// listener that waits for an outcome gets none.
TEST_F(Shop, AnOfferClosedWithoutAButtonEndsTheFlowSilently) {
    NKShopTransaction::setIAPEnabled(true);
    NKShop::buy(revive, false, "kProductHardCurrencyPack2");
    alerts().cancelAlert(alerts().front());
    EXPECT_TRUE(signals().empty());
    EXPECT_TRUE(events().empty());
}

// Whether the product was bought is judged by the credit it grants: holding one kCreditNoAds is
// enough, without any purchase having been counted.
TEST_F(Shop, ABoughtNonConsumableIsRefusedWithAttention) {
    NKShopTransaction::setIAPEnabled(true);
    NKCredits::setCredits("kCreditNoAds", 1);
    // The indicator is shown beforehand, so that the check below proves that the refusal hides it.
    indicator().show();
    NKShop::buy(removeAds, true);
    EXPECT_EQ(frontAlert(), "Attention: You already bought this item.");
    ASSERT_EQ(signals(), (std::vector<std::string>{NKShop::kNotificationDidNotBuy}));
    EXPECT_EQ(posted[0].argument, nk::Value(removeAds));
    EXPECT_FALSE(indicator().visible());
    EXPECT_TRUE(store().purchaseRequests().empty());
    EXPECT_TRUE(events().empty());
}

// Here the notification waits for the alert to close, unlike the did-not-buy after too few
// credits. Pressing the button and cancelling the alert both post it, whereas a cancelled offer
// stays silent.
TEST_F(Shop, WhatCannotBeSoldIsNotAvailableOnceTheAlertCloses) {
    struct Case {
        const char* name;
        nk::TablePtr product;
        bool iapEnabled;
        bool byButton;
    };
    // The four cases cover a missing product with both ways of closing the alert, a store that
    // takes no purchases, and a product sold for credits alone.
    const Case cases[] = {{"no product", nullptr, true, true},
                          {"no product, alert cancelled", nullptr, true, false},
                          {"store takes no purchases", removeAds, false, true},
                          {"not a store product", revive, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        posted.clear();
        NKShopTransaction::setIAPEnabled(c.iapEnabled);
        indicator().show();
        NKShop::buy(c.product, true);
        EXPECT_FALSE(indicator().visible());
        EXPECT_EQ(frontAlert(), "Error: Product not available");
        EXPECT_TRUE(signals().empty()) << "only when the alert closes";
        if (c.byButton) {
            EXPECT_TRUE(alerts().press("OK"));
        } else {
            alerts().cancelAlert(alerts().front());
        }
        ASSERT_EQ(signals(), (std::vector<std::string>{NKShop::kNotificationProductNotAvailable}));
        // Without a product the argument is nil, so a listener has to check it before use.
        EXPECT_EQ(posted[0].argument, c.product ? nk::Value(c.product) : nk::Value());
    }
    EXPECT_TRUE(store().purchaseRequests().empty());
}

// The interface counts as blocked when the caller covers the screen itself; the purchase is
// announced either way.
TEST_F(Shop, AStorePurchaseShowsTheIndicatorUnlessTheInterfaceIsBlocked) {
    struct Case {
        const char* name;
        nk::Value offerMSG, blockInterface;
        bool indicator;
    };
    // The fourth argument is a message or, as a short form, the blocking flag. A boolean there
    // wins over the fifth: with false and then true the indicator is still shown.
    const Case cases[] = {{"plain", {}, {}, true},
                          {"blocked in the fifth place", {}, true, false},
                          {"blocked in the fourth place, the short form", true, {}, false},
                          {"false in the fourth place", false, true, true},
                          {"a message in the fourth place", "text", {}, true}};
    NKShopTransaction::setIAPEnabled(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No purchase is answered in this loop, so the indicator of the case before has to be
        // hidden by hand.
        indicator().hide();
        posted.clear();
        NKShop::buy(gemPack, true, {}, c.offerMSG, c.blockInterface);
        EXPECT_EQ(indicator().visible(), c.indicator);
        EXPECT_EQ(signals(), (std::vector<std::string>{NKShop::kNotificationWillBuyIAP}));
    }
    // Five purchases are announced, but no time passes between them, so the first is still open
    // and the others do not reach the store.
    EXPECT_EQ(store().purchaseRequests().size(), 1u) << "the billing plugin takes one purchase at a time";
}

// A sale looks at the purchase credits alone, a refund also at the extra credits. If anything is
// lacking, nothing is taken and nothing is posted.
TEST_F(Shop, SaleAndRefundActOnlyWhileTheirCreditsAreHeld) {
    auto bundle = nk::Table::record({{"name", "kProductBundle"},
                                     {"purchaseCredits", creditList({{"kCreditSoftCurrency", 2000}})},
                                     {"extraCredits", creditList({{"kCreditHardCurrency", 5}})}});
    // One short of the 2000 coins, so that both calls are refused at the boundary.
    NKCredits::setCredits("kCreditSoftCurrency", 1999);
    NKShop::sellWithCredits(bundle);
    NKShop::refundWithCredits(bundle);
    EXPECT_TRUE(signals().empty());
    EXPECT_EQ(NKCredits::getCredits("kCreditSoftCurrency"), 1999);

    NKCredits::setCredits("kCreditSoftCurrency", 5000);
    NKShop::refundWithCredits(bundle);
    EXPECT_TRUE(signals().empty()) << "the extra gems are not held";
    // The sale goes through without the extra gems: 5000 - 2000 leaves 3000.
    NKShop::sellWithCredits(bundle);
    EXPECT_EQ(NKCredits::getCredits("kCreditSoftCurrency"), 3000);

    NKCredits::setCredits("kCreditHardCurrency", 5);
    // Now the refund finds both parts and takes them: 3000 - 2000 leaves 1000 coins, and 5 - 5
    // leaves no gems.
    NKShop::refundWithCredits(bundle);
    EXPECT_EQ(NKCredits::getCredits("kCreditSoftCurrency"), 1000);
    EXPECT_EQ(gems(), 0);
    EXPECT_EQ(signals(), (std::vector<std::string>{NKShop::kNotificationDidSell, NKShop::kNotificationDidRefund}));
    // Sale and refund share one counter, so the one sale and the one refund make 2.
    EXPECT_EQ(NKProducts::getSellingCount(bundle), 2);
}

// Unlocking hands out the purchase credits and the extra credits, but leaves no trace as a
// purchase. A caller that needs the count or the notification has to use buy instead.
TEST_F(Shop, UnlockingGrantsWithoutCountOrNotification) {
    auto bundle = nk::Table::record({{"name", "kProductBundle"},
                                     {"purchaseCredits", creditList({{"kCreditSoftCurrency", 2000}})},
                                     {"extraCredits", creditList({{"kCreditHardCurrency", 5}})}});
    NKShop::unlockProduct(bundle);
    EXPECT_EQ(NKCredits::getCredits("kCreditSoftCurrency"), 2000);
    EXPECT_EQ(gems(), 5);
    EXPECT_EQ(NKProducts::getPurchaseCount(bundle), 0);
    EXPECT_TRUE(signals().empty());
    EXPECT_TRUE(events().empty());
}

// The offer only asks. Accepting it runs the usual credit purchase with its own charge, event and
// notification, while refusing ends with did-not-buy.
TEST_F(Shop, TheCreditOfferRunsTheCreditPurchaseOnlyWhenAccepted) {
    NKShop::displayCreditsOffer(revive);
    EXPECT_EQ(frontAlert(), "Oops! None left.: Would you like to buy one?");
    EXPECT_TRUE(alerts().press("Maybe later..."));
    EXPECT_EQ(signals(), (std::vector<std::string>{NKShop::kNotificationDidNotBuy}));

    posted.clear();
    // Exactly the price of the revive, so the accepted offer goes through and leaves zero.
    NKCredits::setCredits("kCreditHardCurrency", 10);
    NKShop::displayCreditsOffer(revive, "One more life?", "Revive");
    EXPECT_EQ(frontAlert(), "Revive: One more life?");
    EXPECT_TRUE(alerts().press("Yes, please!"));
    EXPECT_EQ(signals(), (std::vector<std::string>{NKShop::kNotificationDidBuy}));
    EXPECT_EQ(gems(), 0);
    // Clearing posted does not clear the events, so the refusal from the first half still leads
    // the list.
    EXPECT_EQ(events(), (std::vector<std::string>{"NK-Credits Offer/Refuse/kProductRevive",
                                                  "NK-Credits Offer/Accept/kProductRevive",
                                                  "NK-Product/Virtual Purchase/kProductRevive"}));
}

// Scripts reach the shop through globals: loading the library must set the notification names and
// a shop record whose functions act on the same state as the C++ calls.
TEST_F(Shop, LoadingBindsTheNotificationNamesAndTheModuleBuys) {
    NKRequire::require("NKLibrary");
    EXPECT_EQ(runtime.global("kNotificationDidBuy").asString(), "ShopNotificationDidBuy");
    EXPECT_EQ(runtime.global("kNotificationProductNotAvailable").asString(), "ShopNotificationProductNotAvailable");
    EXPECT_EQ(runtime.global("kNotificationDidRefund").asString(), "ShopNotificationDidRefund");
    nk::Value shop = runtime.global("NKShop");
    NKCredits::setCredits("kCreditHardCurrency", 10);
    // The third argument would offer the product itself if credits were short. With exactly 10
    // gems it plays no part.
    shop["buy"].call({revive, false, true});
    EXPECT_EQ(gems(), 0);
    EXPECT_EQ(signals(), (std::vector<std::string>{NKShop::kNotificationDidBuy}));
}
