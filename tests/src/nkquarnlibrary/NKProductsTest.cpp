// The product catalogue: its entries, credit moves and the counts file.
#include <gtest/gtest.h>

#include "EconomyFixture.hpp"
#include "NKConfig.hpp"
#include "engine/core/Error.hpp"

using economytest::EconomyFixture;
using nlohmann::json;

namespace {

// The tests act through the free functions of NKProducts and NKCredits, then read the balances and
// counts back. Where the stored form matters they also compare the counts file through fileJson.
// The two static helpers only shorten the lookups.
class Products : public EconomyFixture {
protected:
    void SetUp() override {
        // The base fixture is set up before the economy is loaded into it, so a test body can use
        // the catalogue from its first line.
        EconomyFixture::SetUp();
        loadEconomy();
    }
    static nk::TablePtr product(const char* name) { return NKProducts::getProduct(name); }
    static double credits(const char* name) { return NKCredits::getCredits(name); }
};

}  // namespace

TEST_F(Products, TheCatalogueHandsOutItsOwnEntriesWithTheirNames) {
    auto revive = product("kProductRevive");
    ASSERT_TRUE(revive);
    // A second lookup has to give a handle equal to the first, so what one caller does to an entry
    // is seen by the next one.
    EXPECT_EQ(product("kProductRevive"), revive);
    EXPECT_EQ(revive->get("name").asString(), "kProductRevive");
    EXPECT_TRUE(revive->get("canBuyProductWithCredits").isFunction());
    // An unknown name gives an empty handle and does not throw. A missing configuration is a
    // different case and does stop the call.
    EXPECT_FALSE(product("kProductNotInTheCatalogue"));

    EXPECT_EQ(NKProducts::getProductForId(NKConfig::kStoreIdHardCurrencyPack3), product("kProductHardCurrencyPack3"));
    EXPECT_FALSE(NKProducts::getProductForId("com.example.unknown"));
    auto ids = NKProducts::getIAPProductsList();
    // The count is tied to the configuration: a store product added or removed there changes this
    // number.
    EXPECT_EQ(ids->length(), 9u);
    EXPECT_TRUE(NKProducts::hasNonConsumableIAP());
}

TEST_F(Products, StorePacksGrantTheirCreditAndCannotBeBoughtWithCredits) {
    const std::pair<const char*, double> amounts[] = {
        {"kProductSoftCurrencyPack1", 2000}, {"kProductSoftCurrencyPack2", 6000}, {"kProductSoftCurrencyPack3", 15000},
        {"kProductSoftCurrencyPack4", 40000}, {"kProductHardCurrencyPack1", 20}, {"kProductHardCurrencyPack2", 60},
        {"kProductHardCurrencyPack3", 150}, {"kProductHardCurrencyPack4", 400}};
    // Both balances are far above any price, so the refusals below cannot come from a shortage.
    // They come from the packs having no price in credits.
    NKCredits::setCredits("kCreditSoftCurrency", 1e6);
    NKCredits::setCredits("kCreditHardCurrency", 1e6);
    for (const auto& [name, amount] : amounts) {
        SCOPED_TRACE(name);
        auto pack = product(name);
        // The currency is read off the name: kProductSoftCurrencyPack1 contains "Soft", so it must
        // grant 2000 of kCreditSoftCurrency and 0 of kCreditHardCurrency.
        bool coins = std::string(name).find("Soft") != std::string::npos;
        EXPECT_EQ(NKProducts::purchasedCreditsOfType(pack, coins ? "kCreditSoftCurrency" : "kCreditHardCurrency"), amount);
        EXPECT_EQ(NKProducts::purchasedCreditsOfType(pack, coins ? "kCreditHardCurrency" : "kCreditSoftCurrency"), 0);
        EXPECT_TRUE(NKProducts::productIsIAP(pack));
        EXPECT_FALSE(NKProducts::productIsCreditPurchaseable(pack));
        // A product without charge credits does not count as affordable: a missing price is not
        // treated as a price of zero.
        EXPECT_FALSE(NKProducts::hasEnoughChargedCredits(pack));
        EXPECT_FALSE(NKProducts::canBuyProductWithCredits(pack));
        // The result is a script value because it has two kinds: false when the product charges
        // nothing of that credit, otherwise the number, such as the 10 for kProductRevive below.
        EXPECT_EQ(NKProducts::quantityChargeCredit(pack, "kCreditSoftCurrency"), nk::Value(false));
    }
    auto revive = product("kProductRevive");
    EXPECT_FALSE(NKProducts::productIsIAP(revive));
    EXPECT_EQ(NKProducts::quantityChargeCredit(revive, "kCreditHardCurrency").asNumber(), 10);
    // The product's own function does not know its product, so the product is passed as the first
    // argument.
    EXPECT_EQ(revive->get("chargedCreditsOfType").call1({revive, "kCreditHardCurrency"}).asNumber(), 10);
}

TEST_F(Products, RemoveAdsCountsAsBoughtByItsCreditNotByItsCount) {
    struct Case {
        double noAds;
        int count;
        bool bought;
    };
    auto removeAds = product("kProductRemoveAds");
    // The first two cases make credit and count disagree. Credit 1 with count 0 is bought, credit
    // 0 with count 3 is not, so the count has no say for this product.
    for (const Case& c : {Case{1, 0, true}, Case{0, 3, false}, Case{2, 1, true}}) {
        SCOPED_TRACE(testing::Message() << "credit " << c.noAds << ", count " << c.count);
        NKCredits::setCredits("kCreditNoAds", c.noAds);
        // The record is put straight into the counts table, because buyProduct would move the
        // credits together with the count.
        NKProducts::purchaseCounts()->set("kProductRemoveAds", nk::Table::record({{"purchaseCount", c.count}}));
        EXPECT_EQ(NKProducts::alreadyBoughtProduct(removeAds), c.bought);
    }
}

TEST_F(Products, AConsumableIsAlwaysBuyableWithEnoughCreditsANonConsumableOnlyOnce) {
    // This record is not in the catalogue and has no consumable member. It is bought once and then
    // refused, judged by its purchase count.
    auto badge = nk::Table::record({{"name", "kProductBadge"}, {"chargeCredits", creditList({{"kCreditSoftCurrency", 50}})}});
    NKProducts::addProductFunctions(badge);
    auto revive = product("kProductRevive");
    NKCredits::setCredits("kCreditSoftCurrency", 100);
    NKCredits::setCredits("kCreditHardCurrency", 10);
    EXPECT_TRUE(NKProducts::canBuyProductWithCredits(revive));
    NKProducts::buyProduct(revive);
    // The first purchase took all 10 credits. The refill leaves the earlier purchase as the one
    // thing that could still block a second.
    NKCredits::setCredits("kCreditHardCurrency", 10);
    EXPECT_TRUE(NKProducts::canBuyProductWithCredits(revive)) << "bought before";

    EXPECT_TRUE(NKProducts::canBuyProductWithCredits(badge));
    NKProducts::buyProduct(badge);
    // 100 - 50 leaves exactly the price of another badge, so the refusal below is due to the
    // earlier purchase and not to the balance.
    EXPECT_EQ(credits("kCreditSoftCurrency"), 50);
    EXPECT_TRUE(NKProducts::alreadyBoughtProduct(badge));
    EXPECT_FALSE(NKProducts::canBuyProductWithCredits(badge));
    // The limit is inclusive: 10 credits bought the product at a price of 10, and 9 do not.
    NKCredits::setCredits("kCreditHardCurrency", 9);
    EXPECT_FALSE(NKProducts::canBuyProductWithCredits(revive));
}

TEST_F(Products, AStorePurchaseGrantsWithoutCharging) {
    // The record has both a grant and a price, so the two ways of buying give different balances.
    auto priced = nk::Table::record({{"name", "kProductPricedPack"},
                                     {"purchaseCredits", creditList({{"kCreditSoftCurrency", 500}})},
                                     {"chargeCredits", creditList({{"kCreditHardCurrency", 5}})}});
    NKCredits::setCredits("kCreditHardCurrency", 5);
    // With true the purchase counts as paid in the store: 500 is granted, the 5 stay where they
    // are and the count still rises to 1.
    NKProducts::buyProduct(priced, true);
    EXPECT_EQ(credits("kCreditHardCurrency"), 5);
    EXPECT_EQ(credits("kCreditSoftCurrency"), 500);
    EXPECT_EQ(NKProducts::getPurchaseCount(priced), 1);
    // Without the flag the price is taken as well: 5 - 5 = 0, and 500 + 500 = 1000.
    NKProducts::buyProduct(priced);
    EXPECT_EQ(credits("kCreditHardCurrency"), 0);
    EXPECT_EQ(credits("kCreditSoftCurrency"), 1000);
    // Buying writes the counts file, with a sellingCount of 0 even though nothing was sold. A
    // record from outside the catalogue is stored under its name like any other.
    EXPECT_EQ(fileJson(NKProducts::kFileName)["kProductPricedPack"], json({{"purchaseCount", 2}, {"sellingCount", 0}}));
}

TEST_F(Products, ASaleTakesThePurchaseCreditsBackARefundAlsoTheExtras) {
    // Three different credits are used for grant, extras and price, so each balance below shows
    // one part of the reversal alone.
    auto bundle = nk::Table::record({{"name", "kProductBundle"},
                                     {"purchaseCredits", creditList({{"kCreditSoftCurrency", 2000}})},
                                     {"extraCredits", creditList({{"kCreditHardCurrency", 5}})},
                                     {"chargeCredits", creditList({{"kCreditNoAds", 1}})}});
    NKCredits::setCredits("kCreditSoftCurrency", 5000);
    NKCredits::setCredits("kCreditHardCurrency", 8);
    // Selling does not need an earlier purchase. The pack's 2000 is taken from 5000, which leaves
    // 3000, and the selling count becomes 1.
    NKProducts::sellProduct(product("kProductSoftCurrencyPack1"));
    EXPECT_EQ(credits("kCreditSoftCurrency"), 3000);
    EXPECT_EQ(NKProducts::getSellingCount(product("kProductSoftCurrencyPack1")), 1);

    NKProducts::sellProduct(bundle);
    EXPECT_EQ(credits("kCreditSoftCurrency"), 1000);
    EXPECT_EQ(credits("kCreditHardCurrency"), 8) << "a sale leaves the extras";
    EXPECT_EQ(credits("kCreditNoAds"), 1) << "the charge comes back";
    // A refund does what a sale does and also takes the extras: 1000 - 2000 = -1000, 8 - 5 = 3,
    // and the charge is given back a second time. It also raises the selling count, which is why
    // the file shows 2.
    NKProducts::refundProduct(bundle);
    EXPECT_EQ(credits("kCreditSoftCurrency"), -1000) << "no floor";
    EXPECT_EQ(credits("kCreditHardCurrency"), 3);
    EXPECT_EQ(credits("kCreditNoAds"), 2);
    EXPECT_EQ(fileJson(NKProducts::kFileName)["kProductBundle"], json({{"purchaseCount", 0}, {"sellingCount", 2}}));
}

TEST_F(Products, AResetWritesZeroAndKeepsTheOtherCounts) {
    NKCredits::setCredits("kCreditHardCurrency", 30);
    NKProducts::buyProduct(product("kProductRevive"));
    NKProducts::buyProduct(product("kProductRevive"));
    NKProducts::buyProduct(product("kProductHardCurrencyPack1"), true);
    NKProducts::resetPurchaseCount(product("kProductRevive"));
    // The whole file is compared, so the reset must leave a record with zeros, not remove it, and
    // must not touch the other product.
    EXPECT_EQ(fileJson(NKProducts::kFileName),
              json({{"kProductRevive", {{"purchaseCount", 0}, {"sellingCount", 0}}},
                    {"kProductHardCurrencyPack1", {{"purchaseCount", 1}, {"sellingCount", 0}}}}));
    // 30 - 10 - 10 + 20 = 30. A reset changes counts alone; had it given the charges back, the
    // balance would be 50.
    EXPECT_EQ(credits("kCreditHardCurrency"), 30);

    // The new runtime has to stay alive in next while the calls below work on it. The module is
    // required again there, so the counts it reports come from the file.
    auto next = restart();
    NKRequire::require("nkquarnlibrary.NKProducts");
    EXPECT_EQ(NKProducts::getPurchaseCount(NKProducts::getProduct("kProductHardCurrencyPack1")), 1);
    EXPECT_EQ(NKProducts::getPurchaseCount(NKProducts::getProduct("kProductRevive")), 0);
}

TEST_F(Products, AChargeEntryWithoutQuantityIsAMalformedCatalogue) {
    // The entry without a quantity stands before the one asked for. The search meets it first and
    // stops, although the kCreditSoftCurrency entry is complete.
    auto broken = nk::Table::record({{"name", "kProductBroken"},
                                     {"chargeCredits", nk::Table::list({nk::Table::record({{"name", "kCreditNoAds"}}),
                                                                        nk::Table::record({{"name", "kCreditSoftCurrency"},
                                                                                           {"quantity", 3}})})}});
    try {
        NKProducts::quantityChargeCredit(broken, "kCreditSoftCurrency");
        // Reaching this line means nothing was thrown. The exception is caught by hand so that its
        // whole text can be compared.
        ADD_FAILURE() << "no stop";
    } catch (const nk::Error& e) {
        EXPECT_STREQ(e.what(),
                     "ERROR : NKProduct : quantityChargeCredits - no quantity found for a chargeCredit already defined");
    }
}

TEST_F(Products, WithoutItsConfigurationTheCatalogueStops) {
    // The economy is already loaded by SetUp, so the stops below show that the configuration is
    // still needed when a lookup is made.
    loader().replaceModule("NKConfig.NKProductsConfig", [](const std::string&) -> nk::Value { throw nk::Error("absent"); });
    nk::Value config = runtime.global("configNK");
    config.asTable()->set("libConfigPath", "Elsewhere.");
    // The calls are kept as functions so that each runs inside its own try block. A lookup by
    // store id stops with the same text as a lookup by name.
    const std::pair<std::function<void()>, const char*> calls[] = {
        {[] { NKProducts::getProduct("kProductRevive"); }, "ERROR : NKProduct : getProduct - NKProductsConfig not found!"},
        {[] { NKProducts::getProductForId("x"); }, "ERROR : NKProduct : getProduct - NKProductsConfig not found!"},
        {[] { NKProducts::getIAPProductsList(); },
         "ERROR : NKProduct : getIAPProductsList - NKProductsConfig not found!"},
    };
    for (const auto& [call, text] : calls) {
        try {
            call();
            ADD_FAILURE() << "no stop: " << text;
        } catch (const nk::Error& e) {
            EXPECT_STREQ(e.what(), text);
        }
    }
}

TEST_F(Products, TheModuleSetsItsGlobalAndCarriesTheOperations) {
    nk::Value m = runtime.global("NKProducts");
    ASSERT_EQ(m, NKRequire::require("nkquarnlibrary.NKProducts"));
    nk::Value pack = m["getProduct"].call1({"kProductHardCurrencyPack2"});
    // The operations also work when called through script values: the second argument marks a
    // store purchase, which grants the pack's 60 without a charge.
    m["buyProduct"].call({pack, true});
    EXPECT_EQ(credits("kCreditHardCurrency"), 60);
    EXPECT_EQ(pack["getPurchaseCount"].call1({pack}).asNumber(), 1);
    EXPECT_EQ(m["purchasedCreditsOfType"].call1({pack, "kCreditHardCurrency"}).asNumber(), 60);
    EXPECT_TRUE(m["chargedCreditsOfType"].isNil()) << "only the product carries it";
}
