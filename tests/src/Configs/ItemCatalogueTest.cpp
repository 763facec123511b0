// The item catalogue and its parts over the real runtime, the shop and the
// saved-games database, built from item data written by each test: free and
// priced unlocks, experience levels, upgrade levels, equipping, viewing, the
// unlock products, and the bad item data that stops start-up.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Configs/ItemData.hpp"
#include "Configs/ItemDataTableParser.hpp"
#include "Configs/ItemEquippableParser.hpp"
#include "Configs/ItemUnlockableParser.hpp"
#include "Configs/ItemViewableParser.hpp"
#include "Configs/SavedGamesDB.hpp"
#include "engine/core/Error.hpp"
#include "engine/db/Sqlite.hpp"
#include "nkquarnlibrary/NKCredits.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKShop.hpp"
#include "nkquarnlibrary/NKUpgradables.hpp"
#include "src/StartupFixture.hpp"
#include "src/nkquarnlibrary/PersistenceTestSupport.hpp"

namespace {

using nlohmann::json;
using persistence_test::pathOf;
using ItemEquippableParser::Equippable;
using ItemUnlockableParser::Unlockable;
using ItemViewableParser::Viewable;

// A file that cannot be opened gives an empty string, which json::parse then rejects by throwing.
std::string sourceFile(const std::string& relative) {
    std::ifstream in(std::string(PLUMES_SOURCE_DIR) + "/" + relative);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Tests change `data` first and then call build(), which writes it out and parses it; a later
// change to `data` does not reach the catalogue. The lookups below go through `catalogue`, so they
// need build() to have run.
class Catalogue : public startuptest::StartupFixture {
protected:
    Catalogue() : StartupFixture(persistence_test::optionsWithOwnResources()) {}

    void SetUp() override {
        StartupFixture::SetUp();
        // The seed database is made from its SQL source before any module is loaded that might
        // open a saved game.
        auto seed = pathOf("assets/Database/saves.sqlite", nk::Directory::Resource);
        std::filesystem::create_directories(seed.parent_path());
        auto db = nk::sqlite::Database::open(seed);
        ASSERT_TRUE(db && db->execute(sourceFile("tools/seeddb/saves.sql")));
        data = json::parse(sourceFile("assets/ItemData.json"));
        NKRequire::require("NKConfig");
        NKRequire::require("nkquarnlibrary.NKCredits");
        NKRequire::require("nkquarnlibrary.NKShop");
        // Makes a listener for one phase that appends the phase and the item's name to `sent`, for
        // example "viewed kWeaponLaser". One shared list keeps the order across the four
        // notifications.
        auto record = [this](const char* phase) {
            return nk::Value(nk::makeFunction([this, phase](const nk::Values& a) {
                sent.push_back(std::string(phase) + " " + nk::arg(a, 1)["name"].asString("?"));
                return nk::Values{};
            }));
        };
        // Registered before build(), so notifications sent while the catalogue is made are
        // recorded as well. That is why tests clear `sent` just before the step they check.
        NKNotification::defaultCenter().registerDefinition(nk::Table::record(
            {{"kItem", nk::Table::record({{"equipped", record("equipped")},
                                          {"unlocked", record("unlocked")},
                                          {"viewed", record("viewed")},
                                          {"unViewed", record("unViewed")}})}}));
    }

    // Writes `data` as the item file and builds the catalogue as start-up does.
    nk::TablePtr build() {
        // A string is written as it stands, so that a test can store text that is not JSON; dump()
        // would turn it into a valid, quoted JSON string.
        persistence_test::putFile(ItemData::kFileName, data.is_string() ? data.get<std::string>() : data.dump(),
                                 nk::Directory::Resource);
        // Both modules are loaded before the item data is created and parsed, the order the game's
        // start-up uses.
        NKRequire::require(ItemDataTableParser::kModulePath);
        NKRequire::require(ItemData::kModulePath);
        catalogue = ItemDataTableParser::parse(ItemData::newItemData());
        return catalogue;
    }

    nk::Value item(const std::string& type, const std::string& id) { return catalogue->get(type)[id]; }
    template <class T>
    std::shared_ptr<T> part(const std::string& type, const std::string& id, const char* field) {
        // The part is cast to T, so the field name and the type have to belong together, as
        // "unlockable" does with Unlockable.
        return ItemPart::partOf<T>(item(type, id), field);
    }
    std::shared_ptr<Unlockable> unlockable(const std::string& type, const std::string& id) {
        return part<Unlockable>(type, id, "unlockable");
    }
    NKUpgradables::UpgradablePtr upgradable(const std::string& type, const std::string& id) {
        return item(type, id)["upgradable"].as<NKUpgradables::Upgradable>();
    }
    // The ids are sorted so that expectations need not depend on the table's own order; expected
    // lists have to be alphabetical.
    std::vector<std::string> ids(const nk::TablePtr& items) {
        std::vector<std::string> out;
        for (const auto& [id, it] : items->entries()) out.push_back(id.asString());
        std::sort(out.begin(), out.end());
        return out;
    }
    nk::TablePtr unlocked(const std::string& type) { return ItemUnlockableParser::getUnlocked(catalogue, type); }

    // The authored item data, which each test may alter before build(). It may also become a plain
    // string to stand for a broken file.
    json data;
    nk::TablePtr catalogue;
    // Notifications in the order they arrived, each as its phase and the item's name.
    std::vector<std::string> sent;
};

}  // namespace

TEST_F(Catalogue, HoldsTheNineItemsByTypeWithTheirNamesAndLookups) {
    build();
    EXPECT_EQ(ids(catalogue->get("allItems").asTable()),
              (std::vector<std::string>{"kPowerupMagnet", "kPowerupRepair", "kSideWeaponDrones", "kVehiclePlayer",
                                        "kWeaponFlame", "kWeaponLaser", "kWeaponMachineGun", "kWeaponMissile",
                                        "kWeaponSingularity"}));
    EXPECT_EQ(ids(catalogue->get("magnet").asTable()), (std::vector<std::string>{"kPowerupMagnet"}));
    EXPECT_EQ(item("weapon", "kWeaponSingularity")["pretty"].asString(), "Plasma");
    EXPECT_EQ(item("weapon", "kWeaponSingularity")["type"].asString(), "weapon");
    EXPECT_EQ(item("weapon", "kWeaponSingularity")["name"].asString(), "kWeaponSingularity");
    // In a new game nothing is equipped, so both the item and the id of the returned pair are
    // empty.
    EXPECT_FALSE(ItemEquippableParser::getEquipped(catalogue, "vehicle").first);
    EXPECT_TRUE(ItemEquippableParser::getEquipped(catalogue, "magnet").second.empty());
    EXPECT_TRUE(ItemUnlockableParser::getUnlocked(catalogue, "repair")->entries().empty());
    EXPECT_TRUE(item("magnet", "kPowerupMagnet")["unlockable"].isNil());
    // Power-ups have no unlockable part, yet their type still has a list here, an empty one, so
    // callers can walk it without a nil check.
    EXPECT_TRUE(catalogue->get("unlockablesByExpLevel")["repair"].asTable()->entries().empty());
    // The lookups as the catalogue's own functions, called on it.
    nk::Values equipped = catalogue->get("getEquipped").call({catalogue, "weapon"});
    EXPECT_TRUE(equipped.empty());
    // A part is built once.
    EXPECT_EQ(unlockable("weapon", "kWeaponLaser"), unlockable("weapon", "kWeaponLaser"));
}

TEST_F(Catalogue, FreeItemsOfLevelOneAreUnlockedAndViewedWhilePricedOnesStayLocked) {
    // Three ways to differ at the start: the flame has level 1 and no price, the missile has level
    // 1 and a price of 0, and the laser has no price but needs level 2. Only the flame gets
    // unlocked.
    data["kWeaponFlameUnlockable"] = {{"expLevel", 1}};
    data["kWeaponMissileUnlockable"] = {{"expLevel", 1}, {"price", 0}};
    data["kWeaponLaserUnlockable"] = {{"expLevel", 2}};
    build();
    EXPECT_EQ(ids(unlocked("weapon")), (std::vector<std::string>{"kWeaponFlame", "kWeaponMachineGun"}));
    EXPECT_TRUE(part<Viewable>("weapon", "kWeaponFlame", "viewable")->isViewed());
    EXPECT_TRUE(unlockable("weapon", "kWeaponFlame")->isFree());
    auto missile = unlockable("weapon", "kWeaponMissile");
    // Free means that there is no price at all. A price of 0 still counts as one, so the missile
    // waits to be bought.
    EXPECT_FALSE(missile->isFree());
    // A plain number in the item data becomes a price table in the hard currency.
    EXPECT_EQ(missile->price()->get("kCreditHardCurrency"), nk::Value(0));
    EXPECT_EQ(unlockable("vehicle", "kVehiclePlayer")->product()->get("name").asString(), "kVehiclePlayerUnlock");
    auto laser = unlockable("weapon", "kWeaponLaser");
    EXPECT_FALSE(laser->isUnlocked());
    EXPECT_FALSE(laser->hasExpLevelToUnlock());
    // The level alone does not unlock: the missile's is reached, but its price keeps it locked.
    EXPECT_TRUE(missile->hasExpLevelToUnlock());
    nk::Value levels = catalogue->get("unlockablesByExpLevel")["weapon"];
    // The list is indexed by experience level from 1, so two entries mean that no weapon needs
    // more than level 2.
    ASSERT_EQ(levels.asTable()->length(), 2u);
    EXPECT_EQ(levels[2].asTable()->length(), 1u);
    EXPECT_EQ(levels[2][1]["name"].asString(), "kWeaponLaser");
    EXPECT_EQ(ids(unlocked("vehicle")), (std::vector<std::string>{"kVehiclePlayer"}));
    EXPECT_EQ(ids(unlocked("sideweapon")), (std::vector<std::string>{"kSideWeaponDrones"}));
}

TEST_F(Catalogue, UpgradeRecordsGiveOneLevelPerPriceEntry) {
    // The number of prices sets the number of levels, and every other list gives one value per
    // level. Level 3 therefore takes the third of each: damage 3, bullet "c" and price 20. The
    // bullets are an object keyed by level number, which is read like a list.
    data["kWeaponLaserUpgradable"] = {{"price", {0, 10, 20, 30}},
                                      {"damage", {1, 2, 3, 4}},
                                      {"bullet", {{"1", "a"}, {"2", "b"}, {"3", "c"}, {"4", "d"}}}};
    // Five prices against four damages: the lists disagree, so the item is left without its
    // upgradable part while its other parts are still built.
    data["kWeaponSingularityUpgradable"] = {{"price", {0, 1, 2, 3, 4}}, {"damage", {1, 2, 3, 4}}};
    build();
    auto laser = upgradable("weapon", "kWeaponLaser");
    ASSERT_TRUE(laser);
    EXPECT_EQ(laser->name(), "kWeaponLaserUpgradable");
    EXPECT_EQ(laser->getMaxLevel(), 4);
    // The part refers back to the very table of its item, not to a copy.
    EXPECT_EQ(laser->item(), item("weapon", "kWeaponLaser").asTable());
    nk::Value third = laser->getInfoForLevel(3);
    EXPECT_EQ(third["damage"], nk::Value(3));
    EXPECT_EQ(third["bullet"].asString(), "c");
    EXPECT_EQ(third["assets"].asString(), "kWeaponLaser") << "no assets: the item id at every level";
    EXPECT_EQ(laser->getPriceForLevel(3, "currency")["kCreditSoftCurrency"], nk::Value(20));
    // The price is taken out of the level's values and is reached through getPriceForLevel.
    EXPECT_TRUE(third["price"].isNil());

    EXPECT_TRUE(item("weapon", "kWeaponSingularity")["upgradable"].isNil()) << "five prices and four damages";
    EXPECT_TRUE(unlockable("weapon", "kWeaponSingularity")) << "its other parts stay";
    // This uses the authored drones record, so a new price for level 2 in the item file has to be
    // followed here. Unlike the laser's upgrade, it is paid in hard currency.
    EXPECT_EQ(upgradable("sideweapon", "kSideWeaponDrones")->getPriceForLevel(2, "currency")["kCreditHardCurrency"],
              nk::Value(5));
}

TEST_F(Catalogue, EquippingViewsUnlocksAndReplacesTheTypesItem) {
    build();
    auto laser = part<Equippable>("weapon", "kWeaponLaser", "equippable");
    sent.clear();
    laser->equip();
    // Equipping a locked item first views it, then unlocks it, and announces the equipping last,
    // so a listener to "equipped" finds the item already unlocked.
    EXPECT_EQ(sent, (std::vector<std::string>{"viewed kWeaponLaser", "unlocked kWeaponLaser", "equipped kWeaponLaser"}));
    auto [equipped, id] = ItemEquippableParser::getEquipped(catalogue, "weapon");
    EXPECT_EQ(id, "kWeaponLaser");
    EXPECT_EQ(equipped, item("weapon", "kWeaponLaser"));
    EXPECT_TRUE(laser->isEquipped());

    sent.clear();
    part<Equippable>("weapon", "kWeaponMachineGun", "equippable")->equip();
    // The machine gun is unlocked from the start, so no "unlocked" is sent this time.
    EXPECT_EQ(sent, (std::vector<std::string>{"viewed kWeaponMachineGun", "equipped kWeaponMachineGun"}));
    // A type has one equipped item, so the new one replaces the laser, which stays unlocked all
    // the same.
    EXPECT_FALSE(laser->isEquipped());
    EXPECT_TRUE(unlockable("weapon", "kWeaponLaser")->isUnlocked());
    // The choice is saved under "equipped_" followed by the type.
    EXPECT_EQ(SavedGamesDB::getCurrentSavedGame()->get("equipped_weapon").asString(), "kWeaponMachineGun");
}

TEST_F(Catalogue, UnlockingAndViewingWriteTheSavedGameAndNotify) {
    build();
    auto gun = unlockable("weapon", "kWeaponMachineGun");
    std::vector<std::string> statements;
    RecordPersistence::setTrace([&](const std::string&, const std::string& s) { statements.push_back(s); });
    sent.clear();
    // Unlocking an item that is unlocked already reports success, but it neither notifies nor
    // writes: only select statements may appear.
    EXPECT_TRUE(gun->unlock());
    EXPECT_TRUE(sent.empty());
    for (const auto& s : statements) EXPECT_EQ(s.rfind("select", 0), 0u) << s;

    auto view = part<Viewable>("weapon", "kWeaponMachineGun", "viewable");
    statements.clear();
    view->view();
    // The gun was viewed when the catalogue unlocked it, and viewing it again still notifies.
    EXPECT_EQ(sent, (std::vector<std::string>{"viewed kWeaponMachineGun"}));
    EXPECT_EQ(statements.back().rfind("update savedgames set", 0), 0u) << "saved although nothing changed";
    view->unView();
    EXPECT_FALSE(view->isViewed());
    // The list has the one unlocked weapon that is not viewed; the locked ones are left out.
    EXPECT_EQ(ids(ItemViewableParser::getNotViewed(catalogue, "weapon")), (std::vector<std::string>{"kWeaponMachineGun"}));
    view->view();
    EXPECT_TRUE(view->isViewed());
    EXPECT_EQ(sent.back(), "viewed kWeaponMachineGun");
}

TEST_F(Catalogue, BuyingTheLasersUnlockProductUnlocksAndViewsOnlyTheLaser) {
    build();
    auto laser = unlockable("weapon", "kWeaponLaser");
    unlockable("weapon", "kWeaponFlame");  // built, so listening
    // Enough to cover the laser's price, which is paid in this currency.
    NKCredits::setCredits("kCreditHardCurrency", 100);
    sent.clear();
    NKShop::buy(laser->product());
    // Buying unlocks first and views second, the reverse of what equipping does.
    EXPECT_EQ(sent, (std::vector<std::string>{"unlocked kWeaponLaser", "viewed kWeaponLaser"}));
    // The price is read from the item data, so this check follows a changed price.
    EXPECT_EQ(NKCredits::getCredits("kCreditHardCurrency"), 100 - data["kWeaponLaserUnlockable"]["price"].get<double>());
    EXPECT_EQ(ids(unlocked("weapon")), (std::vector<std::string>{"kWeaponLaser", "kWeaponMachineGun"}));

    sent.clear();
    // The name sent only begins like an unlock product's, which is the item id followed by
    // "Unlock". Product names must match in full, so the flame stays locked.
    NKNotification::defaultCenter().notify(NKShop::kNotificationDidBuy,
                                           {nk::Table::record({{"name", "kWeaponFlameUnlocker"}})});
    EXPECT_TRUE(sent.empty());
    EXPECT_FALSE(unlockable("weapon", "kWeaponFlame")->isUnlocked());
}

namespace {

// One kind of bad item data: `change` spoils the authored data and `message` is the complete text
// of the error. The name becomes part of the test's name, so it may hold only letters, digits and
// underscores.
struct BadData {
    const char* name;
    std::function<void(json&)> change;
    const char* message;
};

// Inherits the whole catalogue fixture, so every case starts from the valid authored data.
class BadItemData : public Catalogue, public ::testing::WithParamInterface<BadData> {};

}  // namespace

TEST_P(BadItemData, StopsStartupNamingWhatIsWrong) {
    // The change comes after SetUp has loaded the data and before build() writes it.
    GetParam().change(data);
    // If build() throws nothing, this text stays and the comparison fails with a readable reason.
    std::string message = "nothing thrown";
    try {
        build();
    } catch (const nk::Error& e) {
        message = e.what();
    }
    EXPECT_EQ(message, GetParam().message);
}

// Each case breaks one thing, so the message can come from that alone. The first replaces all the
// data by a cut-off string, which build() writes unquoted. The last two tell a wrong level, shown
// as 1.5, from a missing one, shown as nil.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, BadItemData,
    ::testing::Values(
        BadData{"NotJson", [](json& d) { d = "{\"kVehiclePlayerUpgradable\": "; },
                "ERROR : ItemData : load - assets/ItemData.json is missing or not a JSON object"},
        BadData{"AMissingUnlockRecord", [](json& d) { d.erase("kWeaponLaserUnlockable"); },
                "ERROR : ItemData : new - no record kWeaponLaserUnlockable in assets/ItemData.json"},
        BadData{"AMissingUpgradeRecord", [](json& d) { d.erase("kPowerupMagnetUpgradable"); },
                "ERROR : ItemData : new - no record kPowerupMagnetUpgradable in assets/ItemData.json"},
        BadData{"AnUpgradeRecordWithoutPrices", [](json& d) { d["kPowerupRepairUpgradable"].erase("price"); },
                "ERROR : ItemData : new - no \"price\" list in kPowerupRepairUpgradable of assets/ItemData.json"},
        BadData{"AnExperienceLevelThatIsNotWhole", [](json& d) { d["kWeaponLaserUnlockable"]["expLevel"] = 1.5; },
                "ERROR : ItemUnlockableParser : parse - kWeaponLaser needs a whole \"expLevel\" from 1 (got 1.5)"},
        BadData{"NoExperienceLevel", [](json& d) { d["kWeaponFlameUnlockable"].erase("expLevel"); },
                "ERROR : ItemUnlockableParser : parse - kWeaponFlame needs a whole \"expLevel\" from 1 (got nil)"}),
    [](const ::testing::TestParamInfo<BadData>& info) { return std::string(info.param.name); });
