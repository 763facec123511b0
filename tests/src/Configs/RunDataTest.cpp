// The authored data of a run, checked against the rules its readers rely on:
// frames on the sheets that draw them, tunable defaults of every key and kind,
// spawn configurations and distributions, the level list and the intro level.
#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "Configs/ConfigConstants.hpp"
#include "Configs/EnemyDistributions.hpp"
#include "Constants.hpp"
#include "engine/core/Error.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"
#include "nkquarnlibrary/NKTagsManager.hpp"
#include "src/StartupFixture.hpp"

namespace {

using nk::Value;

// Copies entries 1 to length of a table list into a vector, so entry 1 ends up at index 0.
// Anything that is not a table, nil included, gives an empty vector; callers that need entries
// therefore check for emptiness themselves.
std::vector<Value> items(const Value& list) {
    std::vector<Value> out;
    for (std::size_t i = 1; list.isTable() && i <= list.asTable()->length(); ++i)
        out.push_back(list.asTable()->get(static_cast<double>(i)));
    return out;
}

// Unlike items(), this needs a real table, because it calls asTable() unchecked. The result is a
// set, so comparisons made with it ignore the order of the keys.
std::set<std::string> keys(const Value& record) {
    std::set<std::string> out;
    record.asTable()->forEach([&](const Value& k, const Value&) { out.insert(k.asString()); });
    return out;
}

class RunData : public startuptest::StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        for (const char* m : {"Constants", "config", "NKConfig"}) NKRequire::require(m);
        constants = NKRequire::require("Configs.ConfigConstants");
        spawns = NKRequire::require("Configs.SpawnConfigs");
        distributions = NKRequire::require("Configs.EnemyDistributions");
        // The levels are unpacked here, so levels[0] is level 1, while the lists inside a level
        // stay tables counted from 1.
        levels = items(NKRequire::require("Configs.LevelsManagerConfig")["levels"]);
        intro = NKRequire::require("Configs.FirstPlayLevelConfig");
    }
    // The frame names of a sheet, by its descriptor's module path.
    std::set<std::string> frames(const std::string& sheetInfo) {
        Value d = NKRequire::require(sheetInfo);
        EXPECT_TRUE(d.isTable()) << sheetInfo;
        // A descriptor that is not a table is reported above and gives no frames, so the caller
        // goes on and fails on its own lookups instead of breaking inside keys().
        return d.isTable() ? keys(d["frameIndex"]) : std::set<std::string>{};
    }
    std::string sheet(const char* name) { return std::string(Constants::gameScreenResourcesPath) + name; }
    // The bound is inclusive: damage 1 x 5 shots x 60 seconds = 300, so 300 hit points pass and
    // 301 do not. Zero or less is refused too, as a boss needs hit points to be a boss at all.
    static bool killsInAMinute(double hp) { return hp > 0 && hp <= kLevelOneGunPerMinute; }

    // What the level-1 main gun deals in a minute (damage 1, about five shots a second).
    static constexpr double kLevelOneGunPerMinute = 300;
    Value constants, spawns, distributions, intro;
    std::vector<Value> levels;
};

// Checks both directions for the vehicles: each frame they name is on their sheet, and each frame
// of the Enemies sheet is named by some vehicle. The remaining tables are checked in the first
// direction only.
TEST_F(RunData, EveryFrameOfThePerAssetTablesIsOnTheSheetItsReaderDraws) {
    std::set<std::string> enemyFramesNamed;
    constants["vehicleImages"].asTable()->forEach([&](const Value& id, const Value& images) {
        SCOPED_TRACE(id.asString());
        std::set<std::string> onSheet = frames(images["sheetInfo"].asString());
        // Cuts the resource path off the front, leaving the bare sheet name. The image must carry
        // the same name under the resources folder with .png, so descriptor and image cannot drift
        // apart.
        std::string sheetName = images["sheetInfo"].asString().substr(std::string(Constants::gameScreenResourcesPath).size());
        EXPECT_EQ(images["imageSheet"].asString(), std::string(Constants::gameScreenResourcesFolder) + sheetName + ".png");
        std::vector<Value> named = items(images["frames"]);
        // A vehicle may keep its frames in layers as well: each layer is a list of sprites, and
        // each sprite has its own list of frames. They are gathered into the same vector so that
        // one loop checks them all.
        if (images["layers"].isTable()) {
            images["layers"].asTable()->forEach([&](const Value&, const Value& sprites) {
                for (const Value& s : items(sprites))
                    for (const Value& f : items(s["frames"])) named.push_back(f);
            });
        }
        // Without this a vehicle with no frames would pass, as the loop below would have nothing
        // to check.
        EXPECT_FALSE(named.empty());
        for (const Value& f : named) {
            EXPECT_TRUE(onSheet.count(f.asString())) << f.asString();
            if (images["sheetInfo"].asString() == sheet("Enemies-sheet")) enemyFramesNamed.insert(f.asString());
        }
    });
    // Adding a frame to the Enemies sheet that no vehicle uses fails here, as does naming one the
    // sheet lacks.
    EXPECT_EQ(enemyFramesNamed, frames(sheet("Enemies-sheet")));
    EXPECT_EQ(keys(constants["vehicleImages"]["kEnemyFlyingFortress"]["layers"]),
              (std::set<std::string>{"enemyLayer", "frontMostLayer"}));

    // lists says whether an entry is a list of frame names or a single name. It must match the
    // table's real shape: items() turns a plain name into an empty vector, so a wrong true would
    // leave that table unchecked.
    struct Table { const char* name; std::string sheet; bool lists; };
    for (const Table& t : {Table{"armorImages", sheet("Chopper-sheet"), false},
                           Table{"weaponImages", sheet("Chopper-sheet"), true},
                           Table{"sideVehicleImages", sheet("ScreenGame-sheet"), true},
                           Table{"bulletImages", sheet("ScreenGame-sheet"), false},
                           Table{"specialWeaponBarIcons", sheet("ScreenGame-sheet"), false},
                           Table{"creditMissingImages", std::string(Constants::generalResourcesPath) + "General-sheet", false},
                           Table{"upgradableIcons", std::string(Constants::hangarContentResourcesPath) + "ContentHangar-sheet", false}}) {
        std::set<std::string> onSheet = frames(t.sheet);
        constants[t.name].asTable()->forEach([&](const Value& key, const Value& v) {
            for (const Value& f : t.lists ? items(v) : std::vector<Value>{v})
                EXPECT_TRUE(onSheet.count(f.asString())) << t.name << " " << key.asString() << " " << f.asString();
        });
    }
    EXPECT_EQ(constants["armorImages"]["kArmor3"], Value("chopper_armor_3"));
    EXPECT_EQ(items(constants["weaponImages"]["kMachineGun2"]), std::vector<Value>{"big_cannon"});
}

TEST_F(RunData, TheBulletIdsMapOneToOneOntoTheBulletFrames) {
    std::set<std::string> bulletFrames;
    // rfind with position 0 is a prefix test. Frames starting with bullet_hit_ share the bullet_
    // prefix but are not named by bulletImages, so they are left out.
    for (const auto& f : frames(sheet("ScreenGame-sheet")))
        if (f.rfind("bullet_", 0) == 0 && f.rfind("bullet_hit_", 0) != 0) bulletFrames.insert(f);
    std::set<std::string> named;
    constants["bulletImages"].asTable()->forEach([&](const Value&, const Value& f) { named.insert(f.asString()); });
    EXPECT_EQ(bulletFrames.size(), 35u);
    EXPECT_EQ(named, bulletFrames);
    std::set<std::string> ids = keys(constants["bulletImages"]);
    // Together with the set equality above this gives the one-to-one mapping: 35 ids cover 35
    // different frames, so no two ids can share one.
    EXPECT_EQ(ids.size(), 35u);
    EXPECT_EQ(keys(constants["bulletHitboxRadii"]), ids);
    std::set<std::string> valid = keys(constants["bulletValidAssets"]);
    // These two keys are fallbacks and not bullet ids, so they are taken out before the comparison
    // with the ids.
    valid.erase("default");
    valid.erase("defaultPlayerBullet");
    EXPECT_EQ(valid, ids);
    // An unknown bullet name falls back to kBulletEnemy, and on the next line a nil side weapon
    // falls back to kSideWeaponDrones.
    EXPECT_EQ(ConfigConstants::validAsset(constants["bulletValidAssets"].asTable(), "kBulletNope"), "kBulletEnemy");
    EXPECT_EQ(ConfigConstants::validAsset(constants["sideWeaponValidAssets"].asTable(), Value()), "kSideWeaponDrones");
    EXPECT_EQ(constants["bulletImages"]["kBulletPlayerPurple4"], Value("bullet_basic_d4"));
    EXPECT_EQ(constants["bulletImages"]["kBulletDroneGreen3"], Value("bullet_drone_b3"));
}

TEST_F(RunData, EveryVehicleHasItsPlacesAndADeathSoundAndEveryPatternItsOffset) {
    // The expected vehicles are the valid enemies without the fallback entry, plus the player,
    // which is not an enemy: nine enemies and kPlayer make 10. A new enemy has to be entered in
    // all four tables below, and the count raised.
    std::set<std::string> vehicles = keys(constants["enemyValidAssets"]);
    vehicles.erase("default");
    vehicles.insert("kPlayer");
    EXPECT_EQ(vehicles.size(), 10u);
    for (const char* table : {"vehicleImages", "vehicleWeaponOffsets", "vehicleCenterOffsets", "vehicleDeathSounds"})
        EXPECT_EQ(keys(constants[table]), vehicles) << table;
    const std::set<std::string> titles{"ExplosionSmall", "ExplosionBig", "ExplosionBoss"};
    constants["vehicleDeathSounds"].asTable()->forEach(
        [&](const Value& id, const Value& t) { EXPECT_TRUE(titles.count(t.asString())) << id.asString(); });
    EXPECT_EQ(keys(constants["weaponBulletOffsets"]).size(), 18u);
    EXPECT_EQ(items(constants["upgradablesOrder"]).size(), 9u);
    EXPECT_EQ(keys(constants["upgradableIcons"]), keys(constants["googleTagsManagerItemsIndex"]));
}

TEST_F(RunData, TheTunableDefaultsHoldEveryKeyWithItsKindOnce) {
    const std::vector<std::pair<const char*, std::vector<const char*>>> groups{
        {"scroll", {"scrollFactors"}},
        {"survivor", {"kSurvivorScore"}},
        {"player", {"kPlayerUpGravity", "kPlayerUpDamping", "kPlayerDownGravity", "kPlayerDownDamping",
                    "kPlayerInvulnerabilityTime", "kPlayerStartXScreenWidthFactor"}},
        {"enemy", {"kEnemyDamping"}},
        {"coin", {"kCoinColumnsMin", "kCoinColumnsMax", "kCoinRowsMin", "kCoinRowsMax"}},
        {"gem", {"kGemSpawnChance"}},
        {"powerup", {"kMagnetSpecialTime", "kScoreMultiplierSpecialTime"}}};
    std::map<std::string, double> number;
    // A multiset, because a key standing in two groups must be counted twice. The flat map number
    // above relies on keys being unique: a second key of the same name would overwrite the first
    // value.
    std::multiset<std::string> seen;
    for (const auto& [group, expected] : groups) {
        auto table = NKTagsManager::getTable(group);
        table->forEach([&](const Value& k, const Value& v) {
            seen.insert(k.asString());
            if (v.isNumber()) number[k.asString()] = v.asNumber();
        });
        // Looks up each expected key by name, so a missing key fails even though the forEach above
        // never saw it. Keys beyond the expected ones are not refused.
        for (const char* key : expected)
            EXPECT_EQ(NKTagsManager::kindName(table->get(key)), key == std::string("scrollFactors") ? "table" : "number")
                << key;
    }
    for (const auto& k : seen) EXPECT_EQ(seen.count(k), 1u) << k << " stands in two groups";
    EXPECT_FALSE(NKTagsManager::getBoolean("SkipIntroLevel"));

    std::vector<Value> factors = items(Value(NKTagsManager::getTable("scroll")->get("scrollFactors")));
    // Stops the test when there are fewer than three factors, because the next lines index up to
    // factors[2].
    ASSERT_GE(factors.size(), 3u);
    EXPECT_EQ(factors[0].asNumber(), 1);
    EXPECT_GT(factors[1].asNumber(), 1);
    EXPECT_GT(factors[2].asNumber(), factors[1].asNumber());
    // Upward and downward gravity must have opposite signs, negative for up and positive for down.
    EXPECT_LT(number["kPlayerUpGravity"], 0);
    EXPECT_GT(number["kPlayerDownGravity"], 0);
    EXPECT_LE(number["kCoinColumnsMin"], number["kCoinColumnsMax"]);
    EXPECT_LE(number["kCoinRowsMin"], number["kCoinRowsMax"]);

    // The helicopter (its canvas 59 points wide, centred on its x) flies wholly left of the centre.
    Value record = NKRequire::require("Screens.ContentGame.ScreenGameConstants");
    const auto& s = NKScreenDimensions::screen();
    // The start x is worked out from the screen: its left edge plus the tunable share of its
    // width. It therefore moves with the screen size and is not a fixed number in the record.
    EXPECT_DOUBLE_EQ(record["kPlayerStartX"].asNumber(),
                     s.screenLeft + s.screenWidth * number["kPlayerStartXScreenWidthFactor"]);
    // Half the canvas, 29.5 points, is added to the centre x to get the right edge, which must
    // stay left of the screen's centre.
    EXPECT_LT(record["kPlayerStartX"].asNumber() + 59.0 / 2, s.centerX);
    EXPECT_EQ(record["kPlayerUpGravity"].asNumber(), number["kPlayerUpGravity"]);
}

TEST_F(RunData, EnemyTypesFireThePatternsOfTheirKindAndBossesCanBeKilled) {
    // Maps the part of the type name after kEnemy to the start that its patterns' names must have.
    // ChopperSmall and MinionChopper share one stem; the others have their own.
    const std::map<std::string, std::string> patternStem{
        {"Jetpack", "kWeaponEnemyJetpack"},         {"ChopperSmall", "kWeaponEnemyChopper"},
        {"MinionChopper", "kWeaponEnemyChopper"},   {"Tower", "kWeaponEnemyTower"},
        {"Tank", "kWeaponEnemyTank"},               {"ChopperBig", "kWeaponEnemyChopperBig"},
        {"MegaChopper", "kWeaponEnemyMegaChopper"}, {"MegaTank", "kWeaponEnemyMegaTank"},
        {"FlyingFortress", "kWeaponEnemyFlyingFortress"}};
    std::set<std::string> patterns = keys(constants["weaponBulletOffsets"]);
    for (const auto& [suffix, stem] : patternStem) {
        SCOPED_TRACE(suffix);
        auto type = NKTagsManager::getTable("kEnemy" + suffix);
        // The fallback -1 makes a missing stat fail the same check as a zero or negative one.
        for (const char* stat : {"normalHp", "coinsOnDeath", "score", "collisionDamage"})
            EXPECT_GT(type->get(stat).asNumber(-1), 0) << stat;
        std::vector<Value> weapons = items(Value(type->get("weapons")));
        EXPECT_FALSE(weapons.empty());
        for (const Value& w : weapons) {
            std::string assets = w["assets"].asString();
            EXPECT_TRUE(patterns.count(assets)) << assets;
            // Compares only the beginning of the name, so numbered or otherwise extended patterns
            // of the same stem are accepted.
            EXPECT_EQ(assets.rfind(stem, 0), 0u) << assets;
            EXPECT_EQ(w["bullet"], Value("kBulletEnemy"));
            EXPECT_GT(w["damage"].asNumber(), 0);
            EXPECT_GT(w["shootDelay"].asNumber(), 0);
            EXPECT_TRUE(w["aimed"].isBoolean());
        }
    }
}

TEST_F(RunData, SpawnConfigurationsAndDistributionsAreTheTablesTheWavesDrawFrom) {
    EXPECT_EQ(keys(spawns).size(), 55u);
    EXPECT_EQ(keys(distributions).size(), 24u);
    std::set<std::string> used;
    spawns.asTable()->forEach([&](const Value& name, const Value& config) {
        Value d = config["enemyDistribution"];
        if (!d.isNil()) {
            bool found = false;
            // A configuration holds the distribution itself and not its name, so the name is found
            // by comparing with each distribution in turn. used gathers the names found, for the
            // check of unused ones below.
            distributions.asTable()->forEach([&](const Value& dn, const Value& dv) {
                if (dv == d) { found = true; used.insert(dn.asString()); }
            });
            EXPECT_TRUE(found) << name.asString() << " holds its distribution by reference";
        }
        for (const char* delay : {"enemySpawnDelay", "obstacleSpawnDelay", "coinSpawnDelay"}) {
            // Each delay is optional, but one that is present needs whole numbers with 0 <= min <=
            // max. A missing min reads as -1 and fails min >= 0; a missing max reads as -1 and
            // fails min <= max.
            if (config[delay].isNil()) continue;
            double min = config[delay]["min"].asNumber(-1), max = config[delay]["max"].asNumber(-1);
            EXPECT_TRUE(min >= 0 && min <= max && min == std::floor(min) && max == std::floor(max)) << name.asString();
        }
    });
    std::set<std::string> unused = keys(distributions);
    for (const auto& u : used) unused.erase(u);
    // Pins the distributions that no configuration draws from: 24 in total less these 6 leaves 18
    // in use. Starting to use one of them, or dropping the last use of another, means changing
    // this list.
    EXPECT_EQ(unused, (std::set<std::string>{"Chopper-Tower3", "Tower", "Chopper-Tank2", "Chopper-Tank3",
                                              "Tank-BigChopper3", "EnemyMix1"}));

    distributions.asTable()->forEach([&](const Value& name, const Value& weights) {
        double sum = 0;
        weights.asTable()->forEach([&](const Value&, const Value& w) {
            EXPECT_GE(w.asNumber(-1), 0);
            sum += w.asNumber();
        });
        // Weights such as 0.1 have no exact binary form, so the sum is compared with a small
        // tolerance.
        EXPECT_NEAR(sum, 1, 1e-9) << name.asString();
        // A distribution must list every regular suffix, even those with weight 0, and no others.
        // MinionChopper is the exception and holds only itself.
        std::set<std::string> expected(EnemyDistributions::kRegularSuffixes.begin(), EnemyDistributions::kRegularSuffixes.end());
        if (name == Value("MinionChopper")) expected = {"MinionChopper"};
        EXPECT_EQ(keys(weights), expected) << name.asString();
    });

    // A few rows of the kinds the waves manager tells apart.
    EXPECT_TRUE(spawns["Nothing"].asTable()->empty());
    EXPECT_EQ(spawns["Wall2000"]["obstacleSpawnDelay"]["min"].asNumber(), 2000);
    EXPECT_EQ(keys(spawns["Wall2000"]), std::set<std::string>{"obstacleSpawnDelay"});
    EXPECT_EQ(spawns["MegaTank"]["enemyDistribution"], distributions["MegaTank"]);
    // A distribution without an enemySpawnDelay is the mark by which the levels test below
    // recognises a boss.
    EXPECT_TRUE(spawns["MegaTank"]["enemySpawnDelay"].isNil());
    EXPECT_EQ(spawns["ChopperImmediately"]["enemySpawnDelay"]["max"].asNumber(), 2000);
    EXPECT_EQ(spawns["Level4_waveD"]["obstacleSpawnDelay"]["max"].asNumber(), 9000);
    EXPECT_EQ(distributions["EnemyMix2"]["Tank"].asNumber(), 0.25);
}

// Whether a scroll time is 1500 x 0.95^k for a whole k >= 1, as the power gives it.
bool onTheProgression(double t) {
    // k = 1 gives 1425 and k = 2 gives 1353.75, while 1500 itself (k = 0) is not accepted. The
    // comparison is exact, so a scroll time rounded by hand can fail; the data has to come from
    // the same power.
    for (int k = 1; k < 40; ++k)
        if (t == 1500 * std::pow(0.95, k)) return true;
    return false;
}

TEST_F(RunData, TheLevelsFollowTheRulesOfTheMapAndTheWaves) {
    // Has to stop the test, as the fixed indices further down reach levels[5].
    ASSERT_EQ(levels.size(), 6u);
    const std::set<std::string> styles{"Bridge", "City", "Desert", "Jungle1", "Jungle2", "Snow"};
    std::set<std::string> backgrounds, configsUsed;
    double previousMedals = 0;
    // i is the level's number from 1, used in the rules for medals, locks and settings keys; the
    // vector needs i - 1.
    for (std::size_t i = 1; i <= levels.size(); ++i) {
        const Value& level = levels[i - 1];
        SCOPED_TRACE(level["name"].asString());
        EXPECT_TRUE(level["name"].isString());
        EXPECT_TRUE(level["bgm"] == Value("BGMGame1") || level["bgm"] == Value("BGMGame2"));
        EXPECT_GE(level["difficulty"].asNumber(), 1);
        EXPECT_TRUE(styles.count(level["background"].asString()));
        backgrounds.insert(level["background"].asString());
        EXPECT_EQ(level["randomSeed"].asNumber(-1), std::floor(level["randomSeed"].asNumber(-1)));
        if (i == 1) {
            EXPECT_TRUE(level["medalsToUnlock"].isNil());
        } else {
            double medals = level["medalsToUnlock"].asNumber(-1);
            EXPECT_GE(medals, previousMedals);
            // At most 3 medals may be asked for each level before this one, so level 4 may ask for
            // 9 at most. With the check above, the demand never falls from one level to the next.
            EXPECT_LE(medals, 3.0 * (i - 1));
            previousMedals = medals;
        }
        EXPECT_EQ(level["locked"].asBool(), i > 1);
        // The key follows the level's place in the list, so moving a level to another place means
        // changing its key too.
        EXPECT_EQ(level["highScoresManagerConfig"]["settingsKey"], Value("Level" + std::to_string(i)));
        EXPECT_EQ(level["highScoresManagerConfig"]["categories"]["HighScore"]["sort"], Value("kSortDescending"));
        EXPECT_FALSE(level["savedInfos"]["complete"].asBool());
        EXPECT_TRUE(level["position"]["x"].isNumber());

        std::vector<Value> waves = items(level["waves"]);
        ASSERT_FALSE(waves.empty());
        // Sums the durations of all waves but the last, which is the moment the last wave begins.
        // The survivors are checked against it below.
        double lastWaveStarts = 0;
        for (std::size_t w = 0; w < waves.size(); ++w) {
            bool last = w + 1 == waves.size();
            // Exactly the last wave has no duration; a wave in the middle without one, or a last
            // wave with one, fails.
            EXPECT_EQ(waves[w]["duration"].isNil(), last) << "wave " << w + 1;
            if (!last) lastWaveStarts += waves[w]["duration"].asNumber();
            double t = waves[w]["scrollTime"].asNumber();
            // The last wave of level 2, with 1200, is the one scroll time allowed off the
            // progression.
            EXPECT_TRUE(onTheProgression(t) || (i == 2 && last && t == 1200)) << "wave " << w + 1 << ": " << t;
            double chance = waves[w]["chanceOfItemEnemy"].asNumber(-1);
            EXPECT_TRUE(chance >= 0 && chance <= 1);
            EXPECT_LE(waves[w]["obstacleGapSize"]["min"].asNumber(), waves[w]["obstacleGapSize"]["max"].asNumber());
            for (const Value& name : items(waves[w]["spawnConfigs"])) {
                EXPECT_TRUE(spawns[name].isTable()) << name.asString();
                configsUsed.insert(name.asString());
            }
        }
        // The last wave ends with its boss, which the level-1 items can kill.
        std::vector<Value> finale = items(waves.back()["spawnConfigs"]);
        // Beside the fortress, configurations that repeat are allowed in the last wave. Beside any
        // other boss they are not.
        bool fortress = std::count(finale.begin(), finale.end(), Value("FlyingFortress")) > 0;
        int bosses = 0;
        for (const Value& name : finale) {
            Value config = spawns[name];
            // Drawing enemies but having no delay between them is what sets a boss apart. An empty
            // configuration such as Nothing, or one with only obstacles, does not count as one.
            if (config["enemySpawnDelay"].isNil() && !config["enemyDistribution"].isNil()) {
                ++bosses;
                // A boss configuration carries the suffix of its enemy type, so MegaTank leads to
                // kEnemyMegaTank. Renaming one without the other breaks this lookup.
                std::string type = "kEnemy" + name.asString();
                // The level's modifier is a factor on the type's hit points, and 1 when the level
                // sets none. For example, 200 hit points with a modifier of 1.5 give 300, which is
                // just allowed.
                double hp = NKTagsManager::getTable(type)->get("normalHp").asNumber() *
                            level["enemyModifiers"][type]["normalHp"].asNumber(1);
                EXPECT_TRUE(killsInAMinute(hp)) << type << " " << hp;
            } else {
                EXPECT_TRUE(fortress) << name.asString() << " repeats beside a boss other than the fortress";
            }
        }
        EXPECT_EQ(bosses, 1);

        std::vector<Value> survivors = items(level["survivors"]);
        EXPECT_FALSE(survivors.empty());
        // The times must strictly rise, so two survivors cannot be due at the same time, and the
        // last entry is the latest one, which the next check relies on.
        for (std::size_t s = 1; s < survivors.size(); ++s) EXPECT_LT(survivors[s - 1].asNumber(), survivors[s].asNumber());
        EXPECT_LT(survivors.back().asNumber(), lastWaveStarts) << "a survivor due after the last wave began";
    }
    for (const char* b : {"City", "Jungle2", "Snow"}) EXPECT_TRUE(backgrounds.count(b)) << b;
    // Every wave configuration A to G of levels 3 to 6, 28 names in all, must be played somewhere.
    // configsUsed is gathered over all levels, so this does not tell which level plays it.
    for (int l = 3; l <= 6; ++l)
        for (char w = 'A'; w <= 'G'; ++w) {
            std::string name = "Level" + std::to_string(l) + "_wave" + w;
            EXPECT_TRUE(configsUsed.count(name)) << name;
        }
    EXPECT_EQ(levels[5]["highScoresManagerConfig"]["settingsKey"], Value("Level6"));
    // Two ways of counting meet here: levels is a vector from 0, but the waves are still a table
    // from 1. This is the third wave of level 1, with k = 2.
    EXPECT_EQ(levels[0]["waves"][3]["scrollTime"].asNumber(), 1500 * std::pow(0.95, 2));
}

TEST_F(RunData, TheIntroLevelHasNoPlaceNoSurvivorsAndEndsWithTheFortress) {
    // The intro level stands outside the map, so fields that the listed levels carry, such as
    // their lock, medals and saved results, must be absent here.
    for (const char* absent : {"name", "difficulty", "medalsToUnlock", "survivors", "randomSeed", "position", "locked",
                               "savedInfos", "highScoresManagerConfig", "index"})
        EXPECT_TRUE(intro[absent].isNil()) << absent;
    EXPECT_EQ(intro["background"], Value("Bridge"));
    std::vector<Value> waves = items(intro["waves"]);
    ASSERT_EQ(waves.size(), 5u);
    for (const Value& w : waves) {
        // 1425 is 1500 x 0.95, the first step of the progression the other levels use.
        EXPECT_DOUBLE_EQ(w["scrollTime"].asNumber(), 1425);
        EXPECT_EQ(w["chanceOfItemEnemy"].asNumber(-1), 0);
    }
    EXPECT_TRUE(waves.back()["duration"].isNil());
    // Compared as vectors, so the order counts as well. ChopperImmediately has a spawn delay and
    // repeats, which the levels test also allows beside the fortress.
    EXPECT_EQ(items(waves.back()["spawnConfigs"]), (std::vector<Value>{"FlyingFortress", "ChopperImmediately"}));
    // The levels test treats this value as a factor on normalHp. The intro is not held to
    // killsInAMinute, so its fortress may have far more hit points than a listed boss.
    EXPECT_EQ(intro["enemyModifiers"]["kEnemyFlyingFortress"]["normalHp"].asNumber(), 1000);
}

}  // namespace
