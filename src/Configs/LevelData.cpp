/*
 * Converts typed wave rows and plain number lists into the tables a level record is made of,
 * keeping their order.
 */
#include "Configs/LevelData.hpp"

#include <cmath>

namespace LevelData {

// A higher k gives a shorter time: k = 0 is 1500, k = 2 is 1500 x 0.9025 = 1353.75.
double scrollTime(int k) { return 1500 * std::pow(0.95, k); }

nk::TablePtr waves(const std::vector<Wave>& rows) {
    auto list = nk::Table::make();
    for (const Wave& w : rows) {
        auto configs = nk::Table::make();
        for (const char* name : w.spawnConfigs) configs->append(name);
        auto wave = nk::Table::record({{"spawnConfigs", configs},
                                       {"chanceOfItemEnemy", w.chanceOfItemEnemy},
                                       {"obstacleGapSize", nk::Table::record({{"min", w.gapMin}, {"max", w.gapMax}})},
                                       {"scrollTime", w.scrollTime}});
        // Left out entirely for an open-ended wave, so a reader must tell a missing duration from
        // a number.
        if (w.duration) wave->set("duration", *w.duration);
        list->append(wave);
    }
    return list;
}

nk::TablePtr numbers(const std::vector<double>& values) {
    auto list = nk::Table::make();
    for (double v : values) list->append(v);
    return list;
}

}  // namespace LevelData
