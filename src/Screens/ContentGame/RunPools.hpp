#pragma once
// The run's reusable objects by kind, owned by the run (the game makes one and
// gives it to its waves manager, whose spawns and enemies take from it): coins
// of the swarms, thrown coins and gems, and each drop of PickupConfigs. What a
// pool hands out goes back to it when it goes, reset to its first state.
#include <cstddef>
#include <memory>
#include <vector>

#include "Screens/ContentGame/PickupPool.hpp"

namespace ContentGame {

class RunPools {
public:
    RunPools();
    PickupPool& swarmCoins() { return *swarmCoins_; }
    PickupPool& thrownCoins() { return *thrownCoins_; }
    PickupPool& thrownGems() { return *thrownGems_; }
    // The drop at `index` of PickupConfigs::list() (1-based).
    PickupPool& drop(std::size_t index);

private:
    std::shared_ptr<PickupPool> swarmCoins_, thrownCoins_, thrownGems_;
    std::vector<std::shared_ptr<PickupPool>> drops_;
};

}  // namespace ContentGame
