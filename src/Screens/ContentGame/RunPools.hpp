#pragma once
// The run's reusable objects by kind, owned by the run (the game makes one and
// gives it to its waves manager, whose spawns and enemies take from it): coins
// of the swarms, thrown coins and gems, each drop of PickupConfigs, survivors, the
// enemies of each kind and the obstacle columns of each shape. What a pool hands out goes back to it when it goes,
// reset to its first state (RunPool).
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Screens/ContentGame/Obstacle.hpp"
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
    // A survivor, built from `config` (the level's one record) when none is parked.
    std::shared_ptr<Pickup> survivor(const nk::Value& config);
    // The pool of the enemies of one kind (its type key).
    RunPool<Vehicle>& enemies(const nk::Value& kind);
    // A column of the shape the params give (their side required), not
    // started, last in `layer`: a parked one of the shape, else a new one.
    std::shared_ptr<Obstacle> obstacle(const Obstacle::Params& params, nk::Group* layer);

private:
    template <class Make>
    static std::shared_ptr<Pickup> takeOrMake(RunPool<Pickup>& pool, Make make);

    std::shared_ptr<RunPool<Pickup>> swarmCoins_, thrownCoins_, thrownGems_, survivors_;
    std::vector<std::shared_ptr<RunPool<Pickup>>> drops_;
    std::unordered_map<nk::Value, std::shared_ptr<RunPool<Vehicle>>, nk::ValueHash> enemies_;
    // By shape: standing then hanging columns of 0, 1, 2... middle blocks.
    std::vector<std::shared_ptr<RunPool<Obstacle>>> obstacles_;
};

}  // namespace ContentGame
