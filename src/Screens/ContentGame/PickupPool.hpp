#pragma once
// The run's pick-ups of one kind, reused: a pick-up that goes (collected, or
// taken by the despawner) is stopped, reset to its first state, hidden and
// parked in its layer; the next `take` hands it out again instead of building
// one. A pick-up built by a pool returns to it for as long as the pool lives.
#include <functional>
#include <memory>
#include <vector>

namespace ContentGame {

class Pickup;

class PickupPool : public std::enable_shared_from_this<PickupPool> {
public:
    using Make = std::function<std::shared_ptr<Pickup>()>;
    static std::shared_ptr<PickupPool> create(Make make);
    ~PickupPool();
    PickupPool(const PickupPool&) = delete;
    PickupPool& operator=(const PickupPool&) = delete;

    // A parked pick-up, shown again and not started, else a new one.
    std::shared_ptr<Pickup> take();
    std::size_t parkedCount() const { return parked_.size(); }

private:
    friend class Pickup;
    explicit PickupPool(Make make) : make_(std::move(make)) {}
    void park(std::shared_ptr<Pickup> pickup);

    Make make_;
    std::vector<std::shared_ptr<Pickup>> parked_;
};

}  // namespace ContentGame
