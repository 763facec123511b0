// Upgrades bought level by level through the shop, and items levelled by one
// product per level.
#include <gtest/gtest.h>

#include "EconomyFixture.hpp"
#include "nkquarnlibrary/NKUpgradableItems.hpp"
#include "nkquarnlibrary/NKUpgradables.hpp"

using economytest::EconomyFixture;
using nlohmann::json;
using NKUpgradables::Upgradable;

namespace {

// Sells upgrades through the real shop and reads the outcome from the credits, the saved products
// file and posted, the list of notifications heard. The listeners are set up before a test makes
// its first purchase, so no notice is missed.
class Upgrades : public EconomyFixture {
protected:
    void SetUp() override {
        // An override hides the base version from gtest, so the base set-up has to be called here
        // by hand.
        EconomyFixture::SetUp();
        loadEconomy();
        listen({NKUpgradables::didUpgradeNotification});
        listenToShop();
    }

    // Three levels priced in coins under the currency key "currency".
    static nk::TablePtr threeLevels() {
        auto level = [](double coins, double armor) {
            return nk::Table::record(
                {{"chargeCredits",
                  nk::Table::record({{"currency", nk::Table::record({{"kCreditSoftCurrency", coins}})}})},
                 {"info", nk::Table::record({{"armor", armor}})}});
        };
        // An upgrade starts at level 1, so the first price ever charged is level 2's 200; the 100
        // of level 1 isn't asked for.
        return nk::Table::list({level(100, 10), level(200, 20), level(300, 30)});
    }
    static double coins() { return NKCredits::getCredits("kCreditSoftCurrency"); }
    int upgradeNotices() const {
        int n = 0;
        // The comparison counts as 1 or 0, so n ends up as the number of matching notices.
        for (const auto& p : posted) n += p.signal == NKUpgradables::didUpgradeNotification;
        return n;
    }
};

}  // namespace

TEST_F(Upgrades, EachLevelIsBoughtAtItsPriceUpToTheHighest) {
    auto armor = NKUpgradables::newUpgradable("kVehiclePlayerUpgradable", threeLevels());
    NKCredits::setCredits("kCreditSoftCurrency", 1000);
    EXPECT_EQ(armor->getLevel(), 1);
    EXPECT_EQ(armor->getMaxLevel(), 3);
    EXPECT_EQ(armor->getNextLevelPrice("currency")["kCreditSoftCurrency"].asNumber(), 200);

    // Each pair is the level reached and the coins left: 1000 - 200 = 800, then 800 - 300 = 500.
    const std::pair<int, double> steps[] = {{2, 800}, {3, 500}};
    for (const auto& [level, left] : steps) {
        SCOPED_TRACE(level);
        EXPECT_TRUE(armor->canUpgradeWithCurrency("currency"));
        EXPECT_TRUE(armor->upgrade("currency"));
        EXPECT_EQ(armor->getLevel(), level);
        EXPECT_EQ(coins(), left);
        // Counting starts from level 1, so reaching level 2 means one notice and level 3 means
        // two.
        EXPECT_EQ(upgradeNotices(), level - 1);
    }
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(posted.back().argument, nk::Value(armor)) << "the upgrade itself";
    // At the highest level there is no next price. The 500 coins left would pay for any level, so
    // the refusals below come from the level limit and not from the balance.
    EXPECT_TRUE(armor->getNextLevelPrice("currency").isNil());
    EXPECT_FALSE(armor->canUpgradeWithCurrency("currency"));
    EXPECT_FALSE(armor->upgrade("currency"));
    EXPECT_EQ(coins(), 500);
    EXPECT_EQ(upgradeNotices(), 2);
    // The file keeps the number of purchases, not the level: two purchases stand for level 3.
    EXPECT_EQ(fileJson(NKProducts::kFileName),
              json({{"kVehiclePlayerUpgradable", {{"purchaseCount", 2}, {"sellingCount", 0}}}}));
    EXPECT_TRUE(events().empty()) << "an upgrade sends no purchase event unless its configuration asks";
}

TEST_F(Upgrades, TooFewCoinsLeaveEverythingAsItWasYetUpgradeAnswersTrue) {
    auto armor = NKUpgradables::newUpgradable("kVehiclePlayerUpgradable", threeLevels());
    // One coin short of level 2's price of 200.
    NKCredits::setCredits("kCreditSoftCurrency", 199);
    EXPECT_FALSE(armor->canUpgradeWithCurrency("currency"));
    // A true here doesn't mean that the level rose. Callers who need to know that must ask
    // canUpgradeWithCurrency first or compare getLevel afterwards.
    EXPECT_TRUE(armor->upgrade("currency"));
    EXPECT_EQ(armor->getLevel(), 1);
    EXPECT_EQ(coins(), 199);
    EXPECT_EQ(frontAlert(), "Oops!: Not enough credits to make purchase.");
    EXPECT_EQ(signals(), (std::vector<std::string>{NKShop::kNotificationDidNotBuy}));
    EXPECT_FALSE(armor->canUpgradeWithCurrency("gems")) << "no price in that currency";
}

TEST_F(Upgrades, AResetGoesBackToLevelOneSilentlyAndUpgradesOfOneNameShareTheirLevel) {
    // The level is counted from purchases stored under the name, so two objects with the same name
    // see one level. One upgrade through each takes both from 1 to 3.
    auto first = NKUpgradables::newUpgradable("kWeaponLaserUpgradable", threeLevels());
    auto second = NKUpgradables::newUpgradable("kWeaponLaserUpgradable", threeLevels());
    NKCredits::setCredits("kCreditSoftCurrency", 1000);
    first->upgrade("currency");
    second->upgrade("currency");
    EXPECT_EQ(first->getLevel(), 3);
    EXPECT_EQ(second->getLevel(), 3);
    // Two purchases, each heard by two objects.
    EXPECT_EQ(upgradeNotices(), 4) << "each object announces its name's purchases";
    // Emptied first, so that anything found in the list afterwards could come only from the reset.
    posted.clear();
    second->resetLevel();
    EXPECT_EQ(first->getLevel(), 1);
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(fileJson(NKProducts::kFileName)["kWeaponLaserUpgradable"]["purchaseCount"], 0);
}

TEST_F(Upgrades, OtherProductsPurchasesLeaveUpgradesSilent) {
    auto armor = NKUpgradables::newUpgradable("kVehiclePlayerUpgradable", threeLevels());
    NKCredits::setCredits("kCreditHardCurrency", 10);
    NKShop::buy(NKProducts::getProduct("kProductRevive"));
    // The fixture also listens for the upgrade notice, so a list with this one entry shows that
    // armor kept quiet.
    EXPECT_EQ(signals(), (std::vector<std::string>{NKShop::kNotificationDidBuy}));
    EXPECT_EQ(armor->getLevel(), 1);
}

TEST_F(Upgrades, LevelInformationIsTheConfigurationsOwnRecord) {
    auto config = threeLevels();
    auto armor = NKUpgradables::newUpgradable("kVehiclePlayerUpgradable", config);
    // Values holding tables compare by identity here: the method hands out the configuration's
    // table, not a copy. Callers who change it change the level for everyone using that
    // configuration.
    EXPECT_EQ(armor->getLevelInfo(), config->get(1)["info"]);
    EXPECT_EQ(armor->getNextLevelInfo()["armor"].asNumber(), 20);
    EXPECT_EQ(armor->getInfoForLevel(3), config->get(3)["info"]);
    // The two ends differ: a level above the highest gives nil, while level 0 gives an empty table
    // that can still be indexed.
    EXPECT_TRUE(armor->getInfoForLevel(4).isNil());
    nk::Value none = armor->getInfoForLevel(0);
    ASSERT_TRUE(none.isTable());
    EXPECT_TRUE(none.asTable()->empty());
    EXPECT_TRUE(armor->getPriceForLevel(4, "currency").isNil());
    armor->getLevelInfo().asTable()->set("armor", 99);
    EXPECT_EQ(config->get(1)["info"]["armor"].asNumber(), 99) << "a change reaches the configuration";
}

TEST_F(Upgrades, PricesAndInformationForEveryLevelMayBeFunctionsOrRecords) {
    const void* upgradeSeen = nullptr;
    auto config = nk::Table::record(
        {{"maxLevel", 5},
         {"disableAnalytics", false},
         {"chargeCredits", nk::makeFunction1([&upgradeSeen](const nk::Values& a) {
              // Keeps only the identity for a later comparison, so the test holds no extra
              // reference to the upgrade. The arguments are the upgrade, the currency key and the
              // level, in that order.
              upgradeSeen = nk::arg(a, 0).identity();
              double level = nk::arg(a, 2).asNumber();
              // The comparison multiplies as 1 or 0: level 2 costs 2 in "gems", and 0 under any
              // other key.
              return nk::Value(nk::Table::record({{"kCreditHardCurrency", level * (nk::arg(a, 1) == nk::Value("gems"))}}));
          })},
         {"info", nk::makeFunction1([](const nk::Values& a) {
              return nk::Value(nk::Table::record({{"drones", nk::arg(a, 1)}}));
          })}});
    auto drones = NKUpgradables::newUpgradable("kSideWeaponDronesUpgradable", config);
    // With functions in place of a list there are no entries to count, so the highest level is
    // taken from maxLevel.
    EXPECT_EQ(drones->getMaxLevel(), 5);
    EXPECT_EQ(drones->getInfoForLevel(4)["drones"].asNumber(), 4);
    EXPECT_EQ(drones->getNextLevelPrice("gems")["kCreditHardCurrency"].asNumber(), 2);
    EXPECT_EQ(upgradeSeen, nk::Value(drones).identity()) << "the price function is asked with the upgrade";

    // Exactly the price of level 2, so the balance ends at 0.
    NKCredits::setCredits("kCreditHardCurrency", 2);
    EXPECT_TRUE(drones->upgrade("gems"));
    EXPECT_EQ(drones->getLevel(), 2);
    EXPECT_EQ(NKCredits::getCredits("kCreditHardCurrency"), 0);
    // This configuration sets disableAnalytics to false, which is what makes the purchase event
    // appear; the list configuration above leaves the key out and sends none.
    EXPECT_EQ(events(), (std::vector<std::string>{"NK-Product/Virtual Purchase/kSideWeaponDronesUpgradable"}));

    auto shared = NKUpgradables::newUpgradable("kMagnetUpgradable", nk::Table::record(
        {{"maxLevel", 2}, {"chargeCredits", nk::Table::record({{"currency", nk::Table::record({{"kCreditSoftCurrency", 7}})}})},
         {"info", nk::Table::record({{"radius", 40}})}}));
    // A plain record serves each level alike: levels 1 and 2 get the same table, and the price
    // stays 7.
    EXPECT_EQ(shared->getInfoForLevel(1), shared->getInfoForLevel(2));
    EXPECT_EQ(shared->getNextLevelPrice("currency")["kCreditSoftCurrency"].asNumber(), 7);
}

TEST_F(Upgrades, AnUpgradeThatIsGoneStopsListening) {
    auto armor = NKUpgradables::newUpgradable("kVehiclePlayerUpgradable", threeLevels());
    // The product is held separately so that it outlives the upgrade and can still be bought after
    // the reset.
    auto product = armor->product();
    armor.reset();
    NKCredits::setCredits("kCreditSoftCurrency", 1000);
    // Gives the product a fixed price of 1 against 1000 coins, so the purchase needs nothing from
    // the destroyed upgrade and isn't refused for lack of coins.
    product->set("chargeCredits", creditList({{"kCreditSoftCurrency", 1}}));
    NKShop::buy(product);
    EXPECT_EQ(upgradeNotices(), 0);
}

TEST_F(Upgrades, ItemsLevelledByOneProductPerLevel) {
    auto level = [](const char* product, double speed) {
        return nk::Table::record({{"product", product}, {"speed", speed}});
    };
    auto item = nk::Table::record(
        {{"levels", nk::Table::list({level("kProductRevive", 1), level("kProductRemoveAds", 2),
                                     level("kProductHardCurrencyPack1", 3)})}});
    auto current = NKUpgradableItems::getCurrentLevelForItem(item);
    ASSERT_TRUE(current);
    // The pair is the current level and the number of levels. Level 1 is the floor: it counts as
    // reached without its product.
    EXPECT_EQ(*current, (std::pair{1, 3})) << "nothing bought";

    // Holding the credit is enough to own the level 2 product, with no purchase through the shop.
    // Level 1's product is still not bought, so a gap below doesn't hold the item back.
    NKCredits::setCredits("kCreditNoAds", 1);
    current = NKUpgradableItems::getCurrentLevelForItem(item);
    EXPECT_EQ(*current, (std::pair{2, 3}));
    auto record = NKUpgradableItems::getItem(item);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->get("speed").asNumber(), 2);
    EXPECT_EQ(record->get("currentLevel").asNumber(), 2);
    EXPECT_EQ(record->get("maxLevel").asNumber(), 3);
    // Despite its key, "name" holds the item's own table and not a text.
    EXPECT_EQ(record->get("name"), nk::Value(item));
    EXPECT_NE(record, item->get("levels")[2].asTable()) << "a copy";
    // The added fields must stay out of the item's level list, which later calls read again.
    EXPECT_TRUE(item->get("levels")[2]["currentLevel"].isNil());

    NKCredits::setCredits("kCreditHardCurrency", 20);
    // Asks for a level by number, where getItem above picks the current one.
    EXPECT_EQ(NKUpgradableItems::getItemLevel(item, 3)->get("speed").asNumber(), 3);
    EXPECT_EQ(NKUpgradableItems::getCurrentLevelForItem(item)->first, 3);
    // A null item is a valid question in all three functions and gives an empty result.
    EXPECT_FALSE(NKUpgradableItems::getCurrentLevelForItem(nullptr));
    EXPECT_FALSE(NKUpgradableItems::getItemLevel(nullptr, 1));
    EXPECT_FALSE(NKUpgradableItems::getItem(nullptr));
}
