#include "Screens/ContentGame/PickupPool.hpp"

#include "Screens/ContentGame/Pickup.hpp"
#include "engine/core/Runtime.hpp"

namespace ContentGame {

namespace {
constexpr std::size_t kRoom = 64;  // parked places made at once: a swarm is up to a few dozen coins
}

std::shared_ptr<PickupPool> PickupPool::create(Make make) {
    std::shared_ptr<PickupPool> pool(new PickupPool(std::move(make)));
    pool->parked_.reserve(kRoom);
    return pool;
}

PickupPool::~PickupPool() {
    if (!nk::Runtime::hasCurrent()) return;  // the display went with its runtime
    for (const auto& p : parked_)
        if (!p->removed()) p->removeSelf();
}

std::shared_ptr<Pickup> PickupPool::take() {
    while (!parked_.empty()) {
        auto p = std::move(parked_.back());
        parked_.pop_back();
        p->parked_ = false;
        if (p->removed()) continue;  // one removed with its layer is gone for good
        p->setVisible(true);
        return p;
    }
    auto p = make_();
    p->pool_ = weak_from_this();
    return p;
}

void PickupPool::park(std::shared_ptr<Pickup> pickup) {
    pickup->parked_ = true;
    parked_.push_back(std::move(pickup));
}

}  // namespace ContentGame
