#include "Screens/ContentGame/RunPools.hpp"

#include "Screens/ContentGame/Coin.hpp"
#include "Screens/ContentGame/PickupConfigs.hpp"

namespace ContentGame {

RunPools::RunPools()
    : swarmCoins_(PickupPool::create([] { return Coin::create(false); })),
      thrownCoins_(PickupPool::create([] { return Coin::create(true); })),
      thrownGems_(PickupPool::create([] { return Gem::create(true); })) {}

PickupPool& RunPools::drop(std::size_t index) {
    if (drops_.size() < index) drops_.resize(index);
    auto& pool = drops_[index - 1];
    if (!pool) pool = PickupPool::create([index] { return Pickup::create(PickupConfigs::list()->get(static_cast<double>(index))); });
    return *pool;
}

}  // namespace ContentGame
