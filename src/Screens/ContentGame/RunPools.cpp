/*
 * Hands out the run's reusable objects, keeping one pool for each kind or shape. A request first
 * takes a parked object; failing that it builds one and has the pool adopt it, which is what lets
 * the object come back later. Pools for drops, enemy kinds and column shapes are made when first
 * asked for.
 */
#include "Screens/ContentGame/RunPools.hpp"

#include "Screens/ContentGame/Coin.hpp"
#include "Screens/ContentGame/PickupConfigs.hpp"
#include "Screens/ContentGame/Vehicle.hpp"
#include "engine/core/Error.hpp"

namespace ContentGame {

namespace {
// Parked places made at once: a swarm is a few dozen coins, a wave a few dozen enemies.
constexpr std::size_t kPickupRoom = 64, kEnemyRoom = 32;
// A level's survivors come one at a time.
constexpr std::size_t kSurvivorRoom = 4;
// A few columns of one shape are on the battlefield at once.
constexpr std::size_t kObstacleRoom = 8;
}  // namespace

RunPools::RunPools()
    : swarmCoins_(RunPool<Pickup>::create(kPickupRoom)),
      thrownCoins_(RunPool<Pickup>::create(kPickupRoom)),
      thrownGems_(RunPool<Pickup>::create(kPickupRoom)),
      survivors_(RunPool<Pickup>::create(kSurvivorRoom)) {}

template <class Make>
std::shared_ptr<Pickup> RunPools::takeOrMake(RunPool<Pickup>& pool, Make make) {
    // A parked object already belongs to this pool, so only a new one is adopted.
    if (auto p = pool.take()) return p;
    auto p = make();
    pool.adopt(*p);
    return p;
}

std::shared_ptr<Pickup> RunPools::swarmCoin() { return takeOrMake(*swarmCoins_, [] { return Coin::create(false); }); }
std::shared_ptr<Pickup> RunPools::thrownCoin() { return takeOrMake(*thrownCoins_, [] { return Coin::create(true); }); }
std::shared_ptr<Pickup> RunPools::thrownGem() { return takeOrMake(*thrownGems_, [] { return Gem::create(true); }); }

std::shared_ptr<Pickup> RunPools::survivor(const nk::Value& config) {
    // The config matters only when a survivor is built; a parked one comes back as it was first
    // made, whatever is passed.
    return takeOrMake(*survivors_, [&config] { return Pickup::create(config); });
}

std::shared_ptr<Pickup> RunPools::drop(std::size_t index) {
    // The index must be at least 1, since slot index - 1 is used: index 3 grows the list to 3 and
    // takes slot 2.
    if (drops_.size() < index) drops_.resize(index);
    auto& pool = drops_[index - 1];
    if (!pool) pool = RunPool<Pickup>::create(kPickupRoom);
    return takeOrMake(*pool, [index] { return Pickup::create(PickupConfigs::list()->get(static_cast<double>(index))); });
}

RunPool<Vehicle>& RunPools::enemies(const nk::Value& kind) {
    // Indexing adds an empty entry for a new kind, filled just below. Unlike the other requests,
    // this returns the pool itself and neither takes nor adopts.
    auto& pool = enemies_[kind];
    if (!pool) pool = RunPool<Vehicle>::create(kEnemyRoom);
    return *pool;
}

std::shared_ptr<Obstacle> RunPools::obstacle(const Obstacle::Params& params, nk::Group* layer) {
    if (!params.hanging) nk::stopWith("ERROR : RunPools : obstacle - a column's side is part of its shape");
    // Each block count has two neighbouring places, standing on the even one and hanging on the
    // odd: 2 blocks give 4 standing and 5 hanging.
    auto place = 2 * static_cast<std::size_t>(Obstacle::blockCountFor(params.gapSize, *params.hanging)) +
                 (*params.hanging ? 1 : 0);
    if (obstacles_.size() <= place) obstacles_.resize(place + 1);
    auto& pool = obstacles_[place];
    if (!pool) pool = RunPool<Obstacle>::create(kObstacleRoom);
    if (auto column = pool->take()) {
        // A reused column is inserted again so that it comes last in the layer; a new one receives
        // its layer from create.
        if (layer) layer->insert(column);
        return column;
    }
    auto column = Obstacle::create(params, layer);
    pool->adopt(*column);
    return column;
}

}  // namespace ContentGame
