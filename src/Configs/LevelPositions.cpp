/*
 * Builds a fresh list of six points, whose order decides which level gets which point.
 */
#include "Configs/LevelPositions.hpp"

namespace LevelPositions {

nk::TablePtr build() {
    auto list = nk::Table::make();
    for (auto [x, y] : {std::pair{84, 180}, {133, 90}, {208, 165}, {305, 91}, {303, 205}, {409, 154}}) {
        list->append(nk::Table::record({{"x", x}, {"y", y}}));
    }
    return list;
}

}  // namespace LevelPositions
