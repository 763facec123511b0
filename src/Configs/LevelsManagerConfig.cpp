/*
 * Builds the configuration of the game's levels in two steps. The authored part lists each level's
 * waves, numbers and unlock cost by hand; the second step walks that list and adds what follows
 * from a level's place, such as its map point, starting lock and score key. The order of the list
 * therefore matters: moving a level changes all of these.
 */
#include "Configs/LevelsManagerConfig.hpp"

#include <string>

#include "Configs/LevelData.hpp"
#include "Configs/LevelPositions.hpp"

namespace LevelsManagerConfig {

namespace {
using LevelData::scrollTime;
using LevelData::Wave;
// The item-enemy chance shared by the timed waves; the closing wave of each level sets 0 instead.
constexpr double kChance = 0.5;

// Puts one level's authored values into a record. The place-dependent fields are absent here and
// are added by build.
nk::TablePtr level(const char* name, const char* bgm, int difficulty, const char* background,
                   std::optional<int> medalsToUnlock, const std::vector<Wave>& waves,
                   const std::vector<double>& survivors, int seed) {
    auto record = nk::Table::record({{"name", name},
                                     {"bgm", bgm},
                                     {"difficulty", difficulty},
                                     {"background", background},
                                     {"waves", LevelData::waves(waves)},
                                     {"survivors", LevelData::numbers(survivors)},
                                     {"randomSeed", seed}});
    // The field is missing, not 0, for a level that has no medal condition.
    if (medalsToUnlock) record->set("medalsToUnlock", *medalsToUnlock);
    return record;
}

// Each wave row reads: duration, spawn configurations, item-enemy chance, smallest and largest
// obstacle gap, scroll time. In every level the last row has no duration, so that wave lasts until
// no enemy is alive; a timed row put after it would have to wait for that.
nk::TablePtr authoredLevels() {
    auto levels = nk::Table::make();
    // The first level has no medal condition, which matches build leaving it unlocked. Its timed
    // waves add up to 54000, and the survivor numbers rise from 8000 to 50000, below that sum.
    // Scroll times run from scrollTime(1) = 1425 down to scrollTime(7), about 1047.
    levels->append(level("Gryphon Jungle", "BGMGame2", 1, "Jungle1", std::nullopt,
                         {{2000, {"Nothing"}, kChance, 100, 200, scrollTime(1)},
                          {7000, {"Level1_waveA"}, kChance, 200, 300, scrollTime(1)},
                          {12000, {"Level1_waveB"}, kChance, 200, 300, scrollTime(2)},
                          {10000, {"Level1_waveC"}, kChance, 200, 300, scrollTime(2)},
                          {10000, {"Level1_waveD"}, kChance, 200, 300, scrollTime(3)},
                          {4000, {"Level1_waveE"}, kChance, 200, 300, scrollTime(4)},
                          {5000, {"Coins"}, kChance, 200, 300, scrollTime(5)},
                          {4000, {"Nothing"}, kChance, 200, 300, scrollTime(6)},
                          {std::nullopt, {"MegaChopper"}, 0, 200, 300, scrollTime(7)}},
                         {8000, 18000, 28000, 42000, 50000}, 1));
    // Needs 1 medal, while the level before it offers three. The closing wave has a fixed scroll
    // time of 1200, the one row in the list not taken from the power formula; it lies between
    // scrollTime(4), about 1222, and scrollTime(5), about 1161, so scrolling slows down again
    // after the 1047 of the wave before.
    levels->append(level("Rokh Desert", "BGMGame1", 2, "Desert", 1,
                         {{2000, {"Nothing"}, kChance, 100, 200, scrollTime(1)},
                          {7000, {"Level2_waveA"}, kChance, 200, 300, scrollTime(1)},
                          {12000, {"Level2_waveB"}, kChance, 200, 300, scrollTime(2)},
                          {12000, {"Level2_waveC"}, kChance, 200, 300, scrollTime(3)},
                          {15000, {"Level2_waveD"}, kChance, 200, 300, scrollTime(4)},
                          {10000, {"Level2_waveE"}, kChance, 200, 300, scrollTime(5)},
                          {3000, {"Level2_waveF"}, kChance, 200, 300, scrollTime(6)},
                          {4000, {"Level2_waveG"}, kChance, 200, 300, scrollTime(6)},
                          {5000, {"Coins"}, kChance, 200, 300, scrollTime(7)},
                          {4000, {"Nothing"}, kChance, 200, 300, scrollTime(7)},
                          {std::nullopt, {"MegaTank"}, 0, 200, 300, 1200}},
                         {8000, 18000, 28000, 42000, 49000, 55000}, 2));
    // Needs 3 of the 6 medals of the two earlier levels. One wave names two spawn configurations,
    // which run at once; a wave may hold up to kMaxSpawnConfigs, which is 4.
    levels->append(level("Phoenix City", "BGMGame1", 3, "City", 3,
                         {{2000, {"Nothing"}, kChance, 100, 200, scrollTime(1)},
                          {7000, {"Level3_waveA"}, kChance, 200, 300, scrollTime(2)},
                          {12000, {"Level3_waveB"}, kChance, 200, 300, scrollTime(2)},
                          {10000, {"Level3_waveC"}, kChance, 200, 300, scrollTime(3)},
                          {12000, {"Level3_waveD"}, kChance, 200, 300, scrollTime(3)},
                          {8000, {"Level3_waveE", "Wall3000"}, kChance, 200, 300, scrollTime(4)},
                          {6000, {"Level3_waveF"}, kChance, 200, 300, scrollTime(5)},
                          {6000, {"Level3_waveG"}, kChance, 200, 300, scrollTime(6)},
                          {5000, {"Coins"}, kChance, 200, 300, scrollTime(6)},
                          {4000, {"Nothing"}, kChance, 200, 300, scrollTime(7)},
                          {std::nullopt, {"MegaChopper"}, 0, 200, 300, scrollTime(7)}},
                         {8000, 19000, 30000, 44000, 55000, 64000}, 3));
    // Needs 5 of the 9 earlier medals. It shares difficulty 3 with the level before but starts at
    // scrollTime(2), about 1354, and ends at scrollTime(8), about 995.
    levels->append(level("Harpy Jungle", "BGMGame2", 3, "Jungle2", 5,
                         {{2000, {"Nothing"}, kChance, 100, 200, scrollTime(2)},
                          {7000, {"Level4_waveA"}, kChance, 200, 300, scrollTime(2)},
                          {10000, {"Level4_waveB"}, kChance, 200, 300, scrollTime(3)},
                          {12000, {"Level4_waveC"}, kChance, 200, 300, scrollTime(3)},
                          {9000, {"Level4_waveD"}, kChance, 200, 300, scrollTime(4)},
                          {10000, {"Level4_waveE", "ChopperImmediately3"}, kChance, 200, 300, scrollTime(4)},
                          {8000, {"Level4_waveF"}, kChance, 200, 300, scrollTime(5)},
                          {6000, {"Level4_waveG", "Wall2000"}, kChance, 200, 300, scrollTime(6)},
                          {5000, {"Coins"}, kChance, 200, 300, scrollTime(7)},
                          {4000, {"Nothing"}, kChance, 200, 300, scrollTime(7)},
                          {std::nullopt, {"MegaTank"}, 0, 200, 300, scrollTime(8)}},
                         {9000, 20000, 31000, 43000, 56000, 66000}, 4));
    // Needs 8 of the 12 earlier medals. Its seven survivor numbers end at 68000, still below the
    // 74000 that its timed waves add up to; shortening a wave should keep that in view.
    levels->append(level("Simurgh Peaks", "BGMGame1", 4, "Snow", 8,
                         {{2000, {"Nothing"}, kChance, 100, 200, scrollTime(3)},
                          {7000, {"Level5_waveA"}, kChance, 200, 300, scrollTime(3)},
                          {10000, {"Level5_waveB"}, kChance, 200, 300, scrollTime(4)},
                          {12000, {"Level5_waveC", "ChopperImmediately4"}, kChance, 200, 300, scrollTime(4)},
                          {10000, {"Level5_waveD"}, kChance, 200, 300, scrollTime(5)},
                          {6000, {"Level5_waveE"}, kChance, 200, 300, scrollTime(5)},
                          {10000, {"Level5_waveF", "Wall1500"}, kChance, 200, 300, scrollTime(6)},
                          {8000, {"Level5_waveG"}, kChance, 200, 300, scrollTime(6)},
                          {5000, {"Coins"}, kChance, 200, 300, scrollTime(7)},
                          {4000, {"Nothing"}, kChance, 200, 300, scrollTime(8)},
                          {std::nullopt, {"MegaChopper"}, 0, 200, 300, scrollTime(8)}},
                         {8000, 18000, 30000, 41000, 52000, 61000, 68000}, 5));
    // Kept in a variable because one more field is set before it joins the list. It needs 11 of
    // the 15 earlier medals, and its closing wave is the only one that runs two spawn
    // configurations.
    auto last = level("Thunderbird Bridge", "BGMGame2", 5, "Bridge", 11,
                      {{2000, {"Nothing"}, kChance, 100, 200, scrollTime(4)},
                       {6000, {"Level6_waveA"}, kChance, 200, 300, scrollTime(4)},
                       {10000, {"Level6_waveB"}, kChance, 200, 300, scrollTime(5)},
                       {10000, {"Level6_waveC"}, kChance, 200, 300, scrollTime(5)},
                       {10000, {"Level6_waveD", "ChopperImmediately2"}, kChance, 200, 300, scrollTime(6)},
                       {8000, {"Level6_waveE"}, kChance, 200, 300, scrollTime(6)},
                       {8000, {"Level6_waveF"}, kChance, 200, 300, scrollTime(7)},
                       {8000, {"Level6_waveG"}, kChance, 200, 300, scrollTime(7)},
                       {5000, {"Coins"}, kChance, 200, 300, scrollTime(8)},
                       {4000, {"Nothing"}, kChance, 200, 300, scrollTime(8)},
                       {std::nullopt, {"FlyingFortress", "ChopperImmediately"}, 0, 200, 300, scrollTime(8)}},
                      {8000, 17000, 27000, 37000, 48000, 58000, 66000}, 6);
    // These are factors, not amounts: this enemy type gets 50 times its hit points and twice its
    // damage, in this level only. Both lie within the 0.01 to 10000 range of kHpFactor and
    // kDamageFactor.
    last->set("enemyModifiers",
              nk::Table::record({{"kEnemyFlyingFortress", nk::Table::record({{"normalHp", 50}, {"damage", 2}})}}));
    levels->append(last);
    return levels;
}
}  // namespace

// Makes all tables anew on each call, so changing one result does not affect another.
nk::TablePtr build() {
    nk::Value positions(LevelPositions::build());
    nk::TablePtr levels = authoredLevels();
    // Places count from 1, as positions in these tables do, and the same number picks the map
    // point and forms the score key.
    for (std::size_t i = 1; i <= levels->length(); ++i) {
        auto place = static_cast<double>(i);
        nk::TablePtr record = levels->get(place).asTable();
        // The points are matched by place alone, six for six levels, so a level added to the list
        // needs a point added at the same place in LevelPositions.
        record->set("position", positions[place]);
        // Only the first level starts open. The others start locked even though their medal
        // conditions differ.
        record->set("locked", i > 1);
        // The starting progress: not complete and none of the three medals won. The tables are
        // created inside the loop so that no two levels share one, and marking one level leaves
        // the rest alone.
        record->set("savedInfos",
                    nk::Table::record({{"complete", false},
                                       {"medals", nk::Table::record({{"bosses", false},
                                                                     {"survivors", false},
                                                                     {"enemies", false}})}}));
        // The key comes from the place, not the name: the third level gets "Level3". Inserting a
        // level before it would make it "Level4" and hand its old key to another level, so new
        // levels are best added at the end.
        record->set("highScoresManagerConfig",
                    nk::Table::record({{"settingsKey", "Level" + std::to_string(i)},
                                       {"categories", nk::Table::record({{"HighScore", nk::Table::record(
                                                                             {{"sort", "kSortDescending"}})}})}}));
    }
    return nk::Table::record({{"key", kLevelsKey}, {"levels", levels}});
}

}  // namespace LevelsManagerConfig
