#pragma once
// Coin (module "Screens.ContentGame.Coin") and Gem (module
// "Screens.ContentGame.Gem"): the pick-ups that pay. A coin spins and, unless
// it was thrown (`noIngameListener`), drifts at the scroll time it is started
// with and keeps that speed; a gem moves only as its thrower sends it.
// Collecting one sends {"kIngame", "coinCollected"} or {"kIngame", "gemCollected"}.
#include <memory>
#include <vector>

#include "Screens/ContentGame/Pickup.hpp"

namespace ContentGame::Coin {

inline constexpr const char* kModulePath = "Screens.ContentGame.Coin";
inline constexpr double kLoopTime = 360;

// Where the coin of `row` and `column` of a swarm stands.
void placeInSwarm(Pickup& coin, double x, double y, int row, int column, int rows, double spacing);
// Started with (initialScrollTime).
std::shared_ptr<Pickup> create(bool noIngameListener = false);
// Rows, top row first, of coins from left to right: the first column at x, the
// rows centred on y, `spacing` apart both ways. The coins are not started.
using Swarm = std::vector<std::vector<std::shared_ptr<Pickup>>>;
Swarm newSwarm(double x, double y, int columns, int rows, double spacing);
// The same swarm, its coins from `take()`: visit(coin) in the same order, each placed and not started.
template <class Take, class Visit>
void laySwarm(Take&& take, double x, double y, int columns, int rows, double spacing, Visit&& visit) {
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            auto coin = take();
            placeInSwarm(*coin, x, y, i, j, rows, spacing);
            visit(coin);
        }
    }
}
nk::Value moduleValue();

}  // namespace ContentGame::Coin

namespace ContentGame::Gem {

inline constexpr const char* kModulePath = "Screens.ContentGame.Gem";
inline constexpr double kGrowTime = 200, kShowTime = 50;

// Started without arguments.
std::shared_ptr<Pickup> create(bool noIngameListener = false);
nk::Value moduleValue();

}  // namespace ContentGame::Gem
