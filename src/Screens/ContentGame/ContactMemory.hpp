#pragma once
// The bodies a run object has met since its start, each with the flight it
// was on (a pooled bullet's body flies again as a new bullet): a short list
// that keeps its room, so that a reused object remembers without allocating.
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/physics/Body.hpp"

namespace ContentGame {

class ContactMemory {
public:
    explicit ContactMemory(std::size_t room) { met_.reserve(room); }
    // From the start to the stop: contacts are remembered only meanwhile.
    void open() {
        met_.clear();
        open_ = true;
    }
    void close() {
        met_.clear();
        open_ = false;
    }
    bool isOpen() const { return open_; }
    // True when (body, flight) was not met before; it is remembered from now on.
    // A body's flights only grow, so its entry of an earlier flight takes the new
    // one: the list grows with the bodies met, not with their flights.
    bool remember(const std::shared_ptr<nk::physics::Body>& body, double flight = 0) {
        Met* earlier = nullptr;
        for (auto& m : met_) {
            if (m.body.owner_before(body) || body.owner_before(m.body)) continue;
            if (m.flight == flight) return false;
            if (m.flight < flight) earlier = &m;
        }
        if (earlier) earlier->flight = flight;
        else met_.push_back({body, flight});
        return true;
    }

private:
    struct Met {
        // Weak: the body belongs to the other object of the contact, which may go first.
        std::weak_ptr<nk::physics::Body> body;
        double flight;
    };
    std::vector<Met> met_;
    bool open_ = false;
};

}  // namespace ContentGame
