/*
 * Builds the tables that tie the game's ids for vehicles, weapons, bullets, upgradables and
 * credits to their frames, offsets, sounds and icons. build gathers them into one record, made
 * anew at each call; small helpers turn braced rows into tables, and larger functions make the
 * vehicle, bullet and weapon parts. The bullet images come first, because the valid set and the
 * hitbox radii take their ids from them. validAsset looks an id up in a valid set and replaces an
 * unknown one by the set's default.
 */
#include "Configs/ConfigConstants.hpp"

#include <initializer_list>
#include <string>
#include <utility>

#include "Constants.hpp"

namespace ConfigConstants {

namespace {

using Names = std::initializer_list<const char*>;
using Point = std::pair<double, double>;

// Appends in the order given, which frame lists and upgradablesOrder depend on; a repeated name
// stays repeated.
nk::TablePtr names(Names list) {
    auto t = nk::Table::make();
    for (const char* n : list) t->append(n);
    return t;
}

nk::TablePtr point(Point p) { return nk::Table::record({{"x", p.first}, {"y", p.second}}); }

// Ids and fallback share one table: each id maps to true, while the key "default" holds the
// fallback's id as text. Nothing here checks that the fallback is one of the ids; the calls in
// build all keep to that.
nk::TablePtr validSet(Names ids, const char* fallback) {
    auto t = nk::Table::make();
    for (const char* id : ids) t->set(id, true);
    t->set("default", fallback);
    return t;
}

// Passes each row's value through make; a later row with the same id replaces the earlier one.
// Braced rows last only until the end of the calling expression, so make has to copy what it
// needs, as names does, and not keep the list.
template <class V, class F>
nk::TablePtr byId(std::initializer_list<std::pair<const char*, V>> rows, F make) {
    auto t = nk::Table::make();
    for (const auto& [id, v] : rows) t->set(id, make(v));
    return t;
}
// points and texts fix the row type, so their callers can nest braces without naming a template
// argument.
nk::TablePtr points(std::initializer_list<std::pair<const char*, Point>> rows) { return byId(rows, point); }
nk::TablePtr texts(std::initializer_list<std::pair<const char*, const char*>> rows) {
    return byId(rows, [](const char* s) { return nk::Value(s); });
}

// Both are std::string so that the + in sheetImages can join them to a plain character pointer.
const std::string kGameFolder = Constants::gameScreenResourcesFolder;
const std::string kGamePath = Constants::gameScreenResourcesPath;

// The image is a file name ending in .png, the info the same sheet name without an extension. Each
// call makes its own table, so framesOn and the fortress can add keys without touching another
// vehicle's entry.
nk::TablePtr sheetImages(const char* sheet) {
    return nk::Table::record({{"imageSheet", kGameFolder + sheet + ".png"}, {"sheetInfo", kGamePath + sheet}});
}
nk::TablePtr framesOn(const char* sheet, Names frames) {
    auto t = sheetImages(sheet);
    t->set("frames", names(frames));
    return t;
}
nk::TablePtr sprite(Names frames, double time) {
    return nk::Table::record({{"frames", names(frames)}, {"time", time}});
}

// The enemies face left: their guns and centres lie left of or on their position.
nk::TablePtr vehicleImages() {
    // The fortress is the one vehicle with "layers" in place of "frames": two named layers, each a
    // list of sprites with their own frames and time. Code that reads vehicleImages has to tell
    // the two forms apart.
    auto fortress = sheetImages("Enemies-sheet");
    // Order counts in these lists: flyingfortress_captain_hurt is the seventh captain frame, and a
    // frame put before it would shift its index.
    fortress->set("layers",
                  nk::Table::record({
                      {"enemyLayer", nk::Table::list({sprite({"flyingfortress_1_bottom", "flyingfortress_2_bottom"}, 200),
                                                      sprite({"flyingfortress_prop_1", "flyingfortress_prop_2",
                                                              "flyingfortress_prop_3", "flyingfortress_prop_4"},
                                                             100)})},
                      {"frontMostLayer",
                       nk::Table::list({sprite({"flyingfortress_1_top", "flyingfortress_2_top"}, 200),
                                        sprite({"flyingfortress_captain_1", "flyingfortress_captain_2",
                                                "flyingfortress_captain_3", "flyingfortress_captain_4",
                                                "flyingfortress_captain_5", "flyingfortress_captain_6",
                                                "flyingfortress_captain_hurt"},
                                               1400)})},
                  }));
    // kEnemyMinionChopper and kEnemyChopperSmall are separate ids with the same four frames;
    // change both rows if they are to stay alike.
    return nk::Table::record({
        {"kPlayer", framesOn("Chopper-sheet", {"chopper01", "chopper02", "chopper03", "chopper04"})},
        {"kEnemyMinionChopper",
         framesOn("Enemies-sheet", {"choppersmall01", "choppersmall02", "choppersmall03", "choppersmall04"})},
        {"kEnemyChopperSmall",
         framesOn("Enemies-sheet", {"choppersmall01", "choppersmall02", "choppersmall03", "choppersmall04"})},
        {"kEnemyChopperBig", framesOn("Enemies-sheet", {"chopperbig01", "chopperbig02", "chopperbig03", "chopperbig04"})},
        {"kEnemyJetpack", framesOn("Enemies-sheet", {"jetpack01", "jetpack02"})},
        {"kEnemyTank", framesOn("Enemies-sheet", {"tank"})},
        {"kEnemyTower", framesOn("Enemies-sheet", {"tower"})},
        {"kEnemyMegaChopper",
         framesOn("Enemies-sheet", {"megachopper1", "megachopper2", "megachopper3", "megachopper4"})},
        {"kEnemyMegaTank", framesOn("Enemies-sheet", {"megatank"})},
        {"kEnemyFlyingFortress", fortress},
    });
}

// The 35 bullets, one frame each: colours a to d are Orange, Green, Blue, Purple.
nk::TablePtr bulletImages() {
    // These seven have no colour and are written out. The loop adds 4 colours times 4 player and 3
    // drone levels, 28 more.
    auto t = texts({{"kBulletEnemy", "bullet_enemy"},
                    {"kBulletFlame", "bullet_flame"},
                    {"kBulletLaser1", "bullet_laser1"},
                    {"kBulletLaser2", "bullet_laser2"},
                    {"kBulletMissile", "bullet_missile"},
                    {"kBulletSingularity1", "bullet_sing1"},
                    {"kBulletSingularity2", "bullet_sing2"}});
    const std::pair<const char*, char> colours[] = {{"Orange", 'a'}, {"Green", 'b'}, {"Blue", 'c'}, {"Purple", 'd'}};
    for (const auto& [colour, letter] : colours) {
        for (int level = 1; level <= 4; ++level) {
            // Blue at level 2 gives kBulletPlayerBlue2 with the frame bullet_basic_c2. The
            // std::string has to come first: a literal plus the char letter would move a pointer
            // instead of appending.
            t->set(std::string("kBulletPlayer") + colour + std::to_string(level),
                   std::string("bullet_basic_") + letter + std::to_string(level));
            // Drone bullets stop at level 3: kBulletDroneBlue3 exists, and for kBulletDroneBlue4
            // validAsset returns the default, kBulletEnemy.
            if (level <= 3) {
                t->set(std::string("kBulletDrone") + colour + std::to_string(level),
                       std::string("bullet_drone_") + letter + std::to_string(level));
            }
        }
    }
    return t;
}

// Radii grow with the bullet's level; the specials are wider than their art's core.
nk::TablePtr bulletHitboxRadii(const nk::TablePtr& images) {
    auto t = nk::Table::make();
    images->forEach([&](const nk::Value& id, const nk::Value&) {
        std::string s = id.asString();
        // The value for ids of neither family below; once the specials are set after the loop,
        // only kBulletEnemy keeps it.
        double radius = 4;
        // rfind at position 0 tests for a prefix. The level is read from the last character alone,
        // so kBulletPlayerOrange3 gets 2 + 3 = 5, but a level 10 would count as 0.
        if (s.rfind("kBulletPlayer", 0) == 0) radius = 2 + (s.back() - '0');
        // Drone bullets grow by half a unit a level: kBulletDroneOrange3 gets 2 + 0.5 * 3 = 3.5.
        if (s.rfind("kBulletDrone", 0) == 0) radius = 2 + 0.5 * (s.back() - '0');
        t->set(id, radius);
    });
    // These six must follow the loop, which has just given them 4. An id renamed in bulletImages
    // has to be renamed here too, or its old name stays as an extra key.
    t->set("kBulletFlame", 8);
    t->set("kBulletLaser1", 5);
    t->set("kBulletLaser2", 7);
    t->set("kBulletMissile", 5);
    t->set("kBulletSingularity1", 10);
    t->set("kBulletSingularity2", 14);
    return t;
}

// Takes its ids from the image table, so a bullet added to bulletImages becomes valid without a
// change here.
nk::TablePtr bulletValidAssets(const nk::TablePtr& images) {
    auto t = nk::Table::make();
    images->forEach([&](const nk::Value& id, const nk::Value&) { t->set(id, true); });
    t->set("default", "kBulletEnemy");
    // kBulletPlayer is the stem of the player bullets' ids, without colour and level, and is not
    // itself a key of the images.
    t->set("defaultPlayerBullet", "kBulletPlayer");
    return t;
}

const Names kEnemies = {"kEnemyMinionChopper", "kEnemyChopperSmall", "kEnemyChopperBig", "kEnemyJetpack",
                        "kEnemyTank",          "kEnemyTower",        "kEnemyMegaChopper", "kEnemyMegaTank",
                        "kEnemyFlyingFortress"};
// Player and enemy weapons together, with numbered variants as separate ids. weaponValidAssets in
// build is the shorter list of the five player weapons.
const Names kShootPatterns = {"kWeaponMachineGun",        "kWeaponMissile",          "kWeaponLaser",
                              "kWeaponSingularity",       "kWeaponFlame",            "kSideWeaponDrones",
                              "kWeaponEnemyJetpack",      "kWeaponEnemyChopper",     "kWeaponEnemyTower",
                              "kWeaponEnemyTank1",        "kWeaponEnemyTank2",       "kWeaponEnemyChopperBig1",
                              "kWeaponEnemyChopperBig2",  "kWeaponEnemyMegaChopper1", "kWeaponEnemyMegaChopper2",
                              "kWeaponEnemyMegaTank1",    "kWeaponEnemyMegaTank2",   "kWeaponEnemyFlyingFortress"};

nk::TablePtr weaponBulletOffsets() {
    auto t = nk::Table::make();
    // Every pattern first gets a point of its own at 0, 0, so that a lookup finds one for all 18;
    // then the four that differ are replaced. In the other order the loop would reset those four.
    for (const char* id : kShootPatterns) t->set(id, point({0, 0}));
    t->set("kWeaponMissile", point({4, 6}));
    t->set("kWeaponFlame", point({6, 0}));
    t->set("kWeaponEnemyTank2", point({-6, -10}));
    t->set("kWeaponEnemyMegaTank1", point({-20, -24}));
    return t;
}

}  // namespace

// The key "default" is turned away because it is in the table too, with a truthy text, and would
// otherwise be returned as if it were an asset. An id that is not a string also gets the default.
// With enemyValidAssets, "kEnemyTank" returns itself and "kPlayer" gives "kEnemyChopperSmall".
std::string validAsset(const nk::TablePtr& table, const nk::Value& id) {
    if (id.isString() && id.asString() != "default" && table->get(id).truthy()) return id.asString();
    return table->get("default").asString("");
}

nk::TablePtr build() {
    nk::TablePtr images = bulletImages();
    auto record = nk::Table::make();
    // Several ids may share a value, as the five weapons do. Of the values, vehicle, weapon and
    // sideweapon come back as the keys of defaultEquips; magnet and repair have no default there.
    record->set("googleTagsManagerItemsIndex", texts({{"kVehiclePlayer", "vehicle"},
                                                      {"kWeaponMachineGun", "weapon"},
                                                      {"kWeaponFlame", "weapon"},
                                                      {"kWeaponMissile", "weapon"},
                                                      {"kWeaponLaser", "weapon"},
                                                      {"kWeaponSingularity", "weapon"},
                                                      {"kSideWeaponDrones", "sideweapon"},
                                                      {"kPowerupMagnet", "magnet"},
                                                      {"kPowerupRepair", "repair"}}));
    record->set("defaultEquips", texts({{"vehicle", "kVehiclePlayer"},
                                        {"weapon", "kWeaponMachineGun"},
                                        {"sideweapon", "kSideWeaponDrones"}}));
    record->set("playerValidAssets", validSet({"kPlayer"}, "kPlayer"));
    record->set("enemyValidAssets", validSet(kEnemies, "kEnemyChopperSmall"));
    record->set("bulletValidAssets", bulletValidAssets(images));
    // Enemy weapons are left out, so validAsset turns kWeaponEnemyTank1 into kWeaponMachineGun.
    record->set("weaponValidAssets", validSet({"kWeaponMachineGun", "kWeaponFlame", "kWeaponMissile", "kWeaponLaser",
                                               "kWeaponSingularity"},
                                              "kWeaponMachineGun"));
    record->set("sideWeaponValidAssets", validSet({"kSideWeaponDrones"}, "kSideWeaponDrones"));

    // Ten ids, kPlayer and the nine of kEnemies, have a row here and in the weapon offsets, centre
    // offsets and death sounds. A new enemy needs a row in each, one in lifeBarOffsets and a place
    // in kEnemies; nothing checks that they agree.
    record->set("vehicleImages", vehicleImages());
    // The sign of x follows the facing: positive for kPlayer, negative for the enemies.
    record->set("vehicleWeaponOffsets", points({{"kPlayer", {22, 8}},
                                                {"kEnemyMinionChopper", {-18, 6}},
                                                {"kEnemyChopperSmall", {-18, 6}},
                                                {"kEnemyChopperBig", {-30, 10}},
                                                {"kEnemyJetpack", {-12, 0}},
                                                {"kEnemyTank", {-16, -12}},
                                                {"kEnemyTower", {-14, -30}},
                                                {"kEnemyMegaChopper", {-60, 20}},
                                                {"kEnemyMegaTank", {-50, -30}},
                                                {"kEnemyFlyingFortress", {-150, 40}}}));
    // Zero rows are written out so that a lookup finds a point for each vehicle; the four that
    // differ do so in y alone.
    record->set("vehicleCenterOffsets", points({{"kPlayer", {0, 0}},
                                                {"kEnemyMinionChopper", {0, 0}},
                                                {"kEnemyChopperSmall", {0, 0}},
                                                {"kEnemyChopperBig", {0, 0}},
                                                {"kEnemyJetpack", {0, 0}},
                                                {"kEnemyTank", {0, -6}},
                                                {"kEnemyTower", {0, -20}},
                                                {"kEnemyMegaChopper", {0, 0}},
                                                {"kEnemyMegaTank", {0, -10}},
                                                {"kEnemyFlyingFortress", {0, 20}}}));
    record->set("vehicleDeathSounds", texts({{"kPlayer", "ExplosionBig"},
                                             {"kEnemyMinionChopper", "ExplosionSmall"},
                                             {"kEnemyChopperSmall", "ExplosionSmall"},
                                             {"kEnemyJetpack", "ExplosionSmall"},
                                             {"kEnemyTower", "ExplosionSmall"},
                                             {"kEnemyTank", "ExplosionBig"},
                                             {"kEnemyChopperBig", "ExplosionBig"},
                                             {"kEnemyMegaChopper", "ExplosionBoss"},
                                             {"kEnemyMegaTank", "ExplosionBoss"},
                                             {"kEnemyFlyingFortress", "ExplosionBoss"}}));
    // Enemies only: kPlayer has no row, so a lookup for it finds no point.
    record->set("lifeBarOffsets", points({{"kEnemyMinionChopper", {0, -24}},
                                          {"kEnemyChopperSmall", {0, -24}},
                                          {"kEnemyChopperBig", {0, -34}},
                                          {"kEnemyJetpack", {0, -22}},
                                          {"kEnemyTank", {0, -26}},
                                          {"kEnemyTower", {0, -56}},
                                          {"kEnemyMegaChopper", {0, -60}},
                                          {"kEnemyMegaTank", {0, -60}},
                                          {"kEnemyFlyingFortress", {0, -120}}}));
    record->set("armorImages",
                texts({{"kArmor1", "chopper_armor_1"}, {"kArmor2", "chopper_armor_2"}, {"kArmor3", "chopper_armor_3"}}));
    // Bare frame names, without the sheet entries that vehicleImages rows carry, so whoever reads
    // them needs the sheet from elsewhere.
    record->set("sideVehicleImages", nk::Table::record({{"kSideWeaponDrones", names({"drone01", "drone02", "drone03",
                                                                                       "drone04"})}}));
    record->set("sideVehicleWeaponOffsets", points({{"kSideWeaponDrones", {8, 0}}}));

    record->set("bulletImages", images);
    // Lists only the bullets drawn with "add". There is no "default" key, so a reader has to cope
    // with a missing entry.
    record->set("bulletBlendModes", texts({{"kBulletFlame", "add"},
                                           {"kBulletLaser1", "add"},
                                           {"kBulletLaser2", "add"},
                                           {"kBulletSingularity1", "add"},
                                           {"kBulletSingularity2", "add"}}));
    record->set("bulletHitboxRadii", bulletHitboxRadii(images));
    // Unlike the blend modes, this table has a "default" key, and kBulletMissile is its one
    // exception.
    record->set("bulletHitEffectFrames", texts({{"default", "kNormalBulletHit"}, {"kBulletMissile", "kMissileBulletHit"}}));

    record->set("weaponBulletOffsets", weaponBulletOffsets());
    // A weapon that is not listed has no entry, which does not count as truthy.
    record->set("weaponBulletPenetrates", nk::Table::record({{"kWeaponLaser", true}, {"kWeaponSingularity", true}}));
    // Keyed by image ids such as kSpecialFlame, not by weapon ids: kWeaponFlame finds nothing
    // here. Names is spelled out because byId cannot deduce a type from the inner braces; each
    // value is a list even with one frame.
    record->set("weaponImages", byId<Names>({{"kMachineGun1", {"small_mg"}},
                                             {"kMachineGun2", {"big_cannon"}},
                                             {"kMachineGun3", {"big_mg"}},
                                             {"kSpecialFlame", {"special_flamethrower"}},
                                             {"kSpecialMissile", {"special_missile"}},
                                             {"kSpecialLaser", {"special_laser"}},
                                             {"kSpecialSingularity", {"special_sing"}}},
                                            names));
    // The special weapons only; kWeaponMachineGun has no icon here.
    record->set("specialWeaponBarIcons", texts({{"kWeaponFlame", "ammobar_icon_flamethrower"},
                                                {"kWeaponLaser", "ammobar_icon_laser"},
                                                {"kWeaponMissile", "ammobar_icon_missile"},
                                                {"kWeaponSingularity", "ammobar_icon_singularity"}}));

    // The values are module paths kept as text; nothing is loaded at this point.
    record->set("creditShopDataPath", texts({{"kCreditSoftCurrency", "Screens.PopupShop.PopupShopSoftCurrencyData"},
                                             {"kCreditHardCurrency", "Screens.PopupShop.PopupShopHardCurrencyData"}}));
    record->set("creditMissingImages",
                texts({{"kCreditSoftCurrency", "icon_nocoins"}, {"kCreditHardCurrency", "icon_nogems"}}));
    // A list, because the order is itself the data: kVehiclePlayer is first and kPowerupRepair
    // ninth. The same nine ids are the keys of googleTagsManagerItemsIndex and upgradableIcons, so
    // add a new upgradable to all three.
    record->set("upgradablesOrder", names({"kVehiclePlayer", "kWeaponMachineGun", "kWeaponFlame", "kWeaponMissile",
                                           "kWeaponLaser", "kWeaponSingularity", "kSideWeaponDrones", "kPowerupMagnet",
                                           "kPowerupRepair"}));
    record->set("upgradableIcons", texts({{"kVehiclePlayer", "icon_armor"},
                                          {"kWeaponMachineGun", "icon_maingun"},
                                          {"kWeaponFlame", "icon_flamethrower"},
                                          {"kWeaponMissile", "icon_missile"},
                                          {"kWeaponLaser", "icon_laser"},
                                          {"kWeaponSingularity", "icon_singularity"},
                                          {"kSideWeaponDrones", "icon_drone"},
                                          {"kPowerupMagnet", "icon_magnet"},
                                          {"kPowerupRepair", "icon_repair"}}));
    return record;
}

}  // namespace ConfigConstants
