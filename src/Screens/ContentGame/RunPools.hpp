#pragma once
// The run's reusable objects by kind, owned by the run (the game makes one and
// gives it to its waves manager, whose spawns and enemies take from it): coins
// of the swarms, thrown coins and gems, each drop of PickupConfigs and the
// enemies of each kind. What a pool hands out goes back to it when it goes,
// reset to its first state (RunPool).
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Screens/ContentGame/Pickup.hpp"
#include "Screens/ContentGame/RunPool.hpp"
#include "engine/core/Value.hpp"

namespace ContentGame {

class Vehicle;

class RunPools {
public:
    RunPools();
    // Each not started: a parked one, else a new one of the pool.
    std::shared_ptr<Pickup> swarmCoin();
    std::shared_ptr<Pickup> thrownCoin();
    std::shared_ptr<Pickup> thrownGem();
    // The drop at `index` of PickupConfigs::list() (1-based).
    std::shared_ptr<Pickup> drop(std::size_t index);
    // The pool of the enemies of one kind (its type key).
    RunPool<Vehicle>& enemies(const nk::Value& kind);

private:
    template <class Make>
    static std::shared_ptr<Pickup> takeOrMake(RunPool<Pickup>& pool, Make make);

    std::shared_ptr<RunPool<Pickup>> swarmCoins_, thrownCoins_, thrownGems_;
    std::vector<std::shared_ptr<RunPool<Pickup>>> drops_;
    std::unordered_map<nk::Value, std::shared_ptr<RunPool<Vehicle>>, nk::ValueHash> enemies_;
};

}  // namespace ContentGame
