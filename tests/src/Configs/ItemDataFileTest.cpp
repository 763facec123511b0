// The authored item data, "assets/ItemData.json", through the catalogue the
// game builds from it: every item's records, their levels and the values the
// run, the hangar and the intro level rely on.
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "Configs/ItemData.hpp"
#include "Configs/ItemDataTableParser.hpp"
#include "Configs/ItemUnlockableParser.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKUpgradables.hpp"
#include "src/StartupFixture.hpp"

namespace {

using nlohmann::json;

// Reads the file straight from the source tree. If it is missing, the text is empty and the parse
// throws, which fails every test of the fixture.
json authored() {
    std::ifstream in(std::string(PLUMES_SOURCE_DIR) + "/assets/ItemData.json");
    std::stringstream s;
    s << in.rdbuf();
    return json::parse(s.str());
}

// The items that need an unlock record; the two power-ups, magnet and repair, have none and are
// left out.
const char* const kSlotItems[] = {"kVehiclePlayer",     "kWeaponMachineGun", "kWeaponFlame",     "kWeaponMissile",
                                  "kWeaponLaser",       "kWeaponSingularity", "kSideWeaponDrones"};
// The weapons that carry doubled values and have to be bought, unlike the machine gun.
const char* const kSpecials[] = {"kWeaponFlame", "kWeaponMissile", "kWeaponLaser", "kWeaponSingularity"};

// Holds the same item data twice: `data` is the raw file and `catalogue` is what the parser makes
// of it. Tests use the first to check how records are written and the second to check the values
// the game gets.
class AuthoredItems : public startuptest::StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        NKRequire::require("NKConfig");
        NKRequire::require("nkquarnlibrary.NKShop");
        NKRequire::require(ItemDataTableParser::kModulePath);
        NKRequire::require(ItemData::kModulePath);
        catalogue = ItemDataTableParser::parse(ItemData::newItemData());
        constants = NKRequire::require("Configs.ConfigConstants");
    }

    // Null if the lists of the item's record differ in length, since the parser then leaves the
    // part out.
    NKUpgradables::UpgradablePtr upgrade(const std::string& id) {
        return catalogue->get("allItems")[id]["upgradable"].as<NKUpgradables::Upgradable>();
    }
    // The value of `key` at every level of the item.
    std::vector<nk::Value> levels(const std::string& id, const char* key) {
        // Entry 0 is level 1. A level without the key adds nil rather than being skipped, so the
        // result has as many entries as the item has levels.
        std::vector<nk::Value> out;
        auto u = upgrade(id);
        for (int l = 1; l <= u->getMaxLevel(); ++l) out.push_back(u->getInfoForLevel(l)[key]);
        return out;
    }
    // A name that the table does not know, or nil, counts as not valid.
    bool valid(const char* table, const nk::Value& id) { return constants[table][id].truthy(); }

    json data = authored();
    nk::TablePtr catalogue;
    nk::Value constants;
};

}  // namespace

TEST_F(AuthoredItems, EveryItemHasItsRecordsWithListsOfOneLength) {
    for (const auto& [id, item] : catalogue->get("allItems").asTable()->entries()) {
        std::string name = id.asString();
        // at() throws for a missing record or price list, which fails the test at once.
        const json& record = data.at(name + "Upgradable");
        std::size_t n = record.at("price").size();
        // One list of another length would cost the item its upgradable part, so this names the
        // list to blame before the next check fails.
        for (const auto& [key, list] : record.items()) EXPECT_EQ(list.size(), n) << name << " " << key;
        ASSERT_TRUE(upgrade(name)) << name;
        EXPECT_EQ(upgrade(name)->getMaxLevel(), static_cast<int>(n)) << name;
        EXPECT_EQ(record["price"][0], 0) << name << ": level 1 is where the item starts";
        // Prices rise strictly: 0, 10, 20 passes, while 0, 10, 10 does not.
        for (std::size_t i = 1; i < n; ++i) EXPECT_GT(record["price"][i], record["price"][i - 1]) << name << " " << i;
    }
    for (const char* id : kSlotItems) EXPECT_TRUE(data.contains(std::string(id) + "Unlockable")) << id;
}

TEST_F(AuthoredItems, TheIntroLevelsUpgradesReachTheTopsOfArmourGunAndDrones) {
    // The intro buys 7, 7 and 6 upgrades from level 1.
    EXPECT_EQ(upgrade("kVehiclePlayer")->getMaxLevel(), 8);
    // Seven upgrades from level 1 end at level 8, and six end at level 7. The numbers must be
    // exact: with fewer levels some purchases would have no level to reach, and with more the
    // intro would stop short of the top.
    EXPECT_EQ(upgrade("kWeaponMachineGun")->getMaxLevel(), 8);
    EXPECT_EQ(upgrade("kSideWeaponDrones")->getMaxLevel(), 7);
}

TEST_F(AuthoredItems, TheHangarsAndTheRunsLevelValuesNameKnownArt) {
    for (const auto& asset : levels("kVehiclePlayer", "assets")) EXPECT_EQ(asset.asString(), "kPlayer");
    auto armor = levels("kVehiclePlayer", "armor");
    EXPECT_EQ(armor.front().asString(), "kArmor1");
    EXPECT_EQ(armor.back().asString(), "kArmor3");
    auto images = levels("kWeaponMachineGun", "images");
    EXPECT_EQ(images.front().asString(), "kMachineGun1");
    EXPECT_EQ(images.back().asString(), "kMachineGun3");
    // One index serves both lists, which works because armour and gun have the same number of
    // levels.
    for (std::size_t i = 1; i < armor.size(); ++i) {
        // The names differ only in their last digit, so comparing them as text orders them by
        // number; a name ending in 10 would sort before one ending in 2. Neighbouring levels may
        // share an image.
        EXPECT_LE(armor[i - 1].asString(), armor[i].asString());
        EXPECT_LE(images[i - 1].asString(), images[i].asString());
    }
    for (const auto& a : armor) EXPECT_TRUE(valid("armorImages", a)) << a.toString();
    for (const char* id : {"kWeaponMachineGun", "kWeaponFlame", "kWeaponMissile", "kWeaponLaser", "kWeaponSingularity"}) {
        for (const auto& image : levels(id, "images")) EXPECT_TRUE(valid("weaponImages", image)) << id;
        for (const auto& asset : levels(id, "assets")) EXPECT_TRUE(valid("weaponValidAssets", asset)) << id;
    }
    // The drones are added here because they fire bullets too, though their images and assets are
    // not checked above.
    for (const char* id : {"kWeaponMachineGun", "kWeaponFlame", "kWeaponMissile", "kWeaponLaser", "kWeaponSingularity",
                           "kSideWeaponDrones"}) {
        for (const char* key : {"bullet", "bullet2x"}) {
            for (const auto& bullet : levels(id, key)) {
                // A level may have no bullet under one of the keys, so nil is accepted and only a
                // given name is checked.
                if (!bullet.isNil()) { EXPECT_TRUE(valid("bulletValidAssets", bullet)) << id << " " << bullet.toString(); }
            }
        }
    }
    auto amount = levels("kSideWeaponDrones", "amount");
    EXPECT_EQ(amount.front(), nk::Value(1));
    EXPECT_EQ(amount.back(), nk::Value(4));
    // Seven levels climb from 1 to 4 drones, so some neighbours have the same amount and equality
    // is allowed.
    for (std::size_t i = 1; i < amount.size(); ++i) EXPECT_LE(amount[i - 1].asNumber(), amount[i].asNumber());
}

TEST_F(AuthoredItems, TheSpecialsFireTheirOwnBulletsAndHaveTheirDoubledValues) {
    // The ordinary bullet first, then the one used with doubled values. Flame and missile keep the
    // same bullet for both.
    const std::map<std::string, std::pair<std::string, std::string>> bullets = {
        {"kWeaponFlame", {"kBulletFlame", "kBulletFlame"}},
        {"kWeaponLaser", {"kBulletLaser1", "kBulletLaser2"}},
        {"kWeaponMissile", {"kBulletMissile", "kBulletMissile"}},
        {"kWeaponSingularity", {"kBulletSingularity1", "kBulletSingularity2"}}};
    for (const char* id : kSpecials) {
        for (const auto& b : levels(id, "bullet")) EXPECT_EQ(b.asString(), bullets.at(id).first) << id;
        for (const auto& b : levels(id, "bullet2x")) EXPECT_EQ(b.asString(), bullets.at(id).second) << id;
        for (const char* key : {"damage2x", "shootDelay2x", "lifeTime2x"}) {
            // Nil is not a number, so a key missing at any level fails.
            for (const auto& v : levels(id, key)) EXPECT_TRUE(v.isNumber()) << id << " " << key;
        }
        // The item must have a price; without one it would be free and unlocked as soon as its
        // experience level is reached.
        EXPECT_FALSE(ItemPart::partOf<ItemUnlockableParser::Unlockable>(catalogue->get("allItems")[id], "unlockable")
                         ->isFree())
            << id;
    }
}

TEST_F(AuthoredItems, PowerUpsGrowWithinTheirBounds) {
    auto radius = levels("kPowerupMagnet", "radius"), doubled = levels("kPowerupMagnet", "radius2x");
    // Compared level by level. Both lists come from one record, so they have equal length and the
    // index is valid for either.
    for (std::size_t i = 0; i < radius.size(); ++i) EXPECT_LT(radius[i].asNumber(), doubled[i].asNumber()) << i;
    for (const auto& f : levels("kPowerupRepair", "hpFactor")) {
        // Above 0 and up to 1, so a repair always restores something and never more than the full
        // amount.
        EXPECT_GT(f.asNumber(), 0);
        EXPECT_LE(f.asNumber(), 1);
    }
}

TEST_F(AuthoredItems, TheStartingItemsAreFreeAtLevelOneAndUnlockedAtTheFirstStart) {
    for (const char* id : {"kVehiclePlayer", "kWeaponMachineGun", "kSideWeaponDrones"}) {
        auto part = ItemPart::partOf<ItemUnlockableParser::Unlockable>(catalogue->get("allItems")[id], "unlockable");
        ASSERT_TRUE(part) << id;
        EXPECT_TRUE(part->isFree()) << id;
        EXPECT_EQ(part->configuration()->get("expLevel"), nk::Value(1)) << id;
        // Nothing is bought or unlocked in this test: free and level 1 together are enough for the
        // catalogue to unlock the items as it is built.
        EXPECT_TRUE(part->isUnlocked()) << id;
    }
}

TEST_F(AuthoredItems, LevelOneIsWinnableWithLevelOneItems) {
    json enemies = [] {
        std::ifstream in(std::string(PLUMES_SOURCE_DIR) + "/assets/DefaultTagsData/EnemyTypes.json");
        return json::parse(in);
    }();
    nk::Value gun = upgrade("kWeaponMachineGun")->getInfoForLevel(1);
    nk::Value drones = upgrade("kSideWeaponDrones")->getInfoForLevel(1);
    // Delays are in milliseconds, so damage times 1000 over the delay is damage per second: 2
    // every 200 gives 10. The drones' share is multiplied by their number.
    double perSecond = gun["damage"].asNumber() * 1000 / gun["shootDelay"].asNumber() +
                       drones["amount"].asNumber() * drones["damage"].asNumber() * 1000 / drones["shootDelay"].asNumber();
    double bossHp = enemies["kEnemyMegaChopper"]["normalHp"].get<double>();  // level 1's boss
    // Assumes that every shot hits. A boss of 1200 points against 30 a second would take 40
    // seconds, which is within the limit.
    EXPECT_LT(bossHp / perSecond, 60) << "seconds to bring down the first boss";
    double strongestShot = 0;
    // Looks at the weapons of every enemy type, not only those of level 1, so the bound below is
    // on the strict side.
    for (const auto& [name, type] : enemies.items()) {
        for (const auto& w : type["weapons"]) strongestShot = std::max(strongestShot, w["damage"].get<double>());
    }
    double hp = upgrade("kVehiclePlayer")->getInfoForLevel(1)["normalHp"].asNumber();
    // With 100 points and a strongest shot of 8 the quotient would be 12.5, which passes; a shot
    // of 11 would not.
    EXPECT_GE(hp / strongestShot, 10) << "hits of the strongest shot the level-1 armour takes";
}
