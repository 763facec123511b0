#pragma once
// The coin and gem counters at the top right of a menu screen, coins left of
// gems, each a CreditButton obeying the screen's broadcast names; a tap on
// either calls the screen's handler for that currency.
#include <functional>
#include <memory>

#include "Screens/CreditButton.hpp"
#include "engine/display/Group.hpp"

namespace MenuCounters {

struct Counters {
    std::shared_ptr<CreditButton::Counter> soft, hard;
    void start() const;
    void stop() const;
};

// Inserts both counters into `screen`; `broadcasts` is {pause, resume, stop}.
Counters insert(nk::Group& screen, const nk::TablePtr& broadcasts, std::function<void()> onSoftTap,
                std::function<void()> onHardTap);

}  // namespace MenuCounters
