/*
 * Builds the record of the intro level: music, background, changed values for one enemy and five
 * waves made by LevelData::waves. The waves share one scroll time, and the last one leaves its
 * first field empty where the four before it give a number.
 */
#include "Configs/FirstPlayLevelConfig.hpp"

#include "Configs/LevelData.hpp"

namespace FirstPlayLevelConfig {

nk::TablePtr build() {
    // Asked for once, so all five waves get the same value.
    const double pace = LevelData::scrollTime(1);
    return nk::Table::record({
        {"bgm", "BGMGame1"},
        {"background", "Bridge"},
        {"enemyModifiers",
         nk::Table::record({{"kEnemyFlyingFortress", nk::Table::record({{"normalHp", 1000}, {"damage", 10}})}})},
        {"waves", LevelData::waves({
                      {1500, {"Nothing"}, 0, 200, 300, pace},
                      {12000, {"LevelIntro_waveA"}, 0, 200, 300, pace},
                      {8000, {"Coins"}, 0, 200, 300, pace},
                      {8000, {"LevelIntro_waveA"}, 0, 200, 300, pace},
                      {std::nullopt, {"FlyingFortress", "ChopperImmediately"}, 0, 200, 300, pace},
                  })},
    });
}

}  // namespace FirstPlayLevelConfig
