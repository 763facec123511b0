#pragma once
// The one-shot timers of a mediation: platform timers held by the
// mediation's scope (out of the registry that the global cancel-all empties),
// so none calls a mediation that has gone. A 0 ms timer runs in the next
// frame, never within the call that armed it.
#include <functional>

#include "engine/core/Runtime.hpp"
#include "engine/core/Scope.hpp"
#include "engine/time/TimerService.hpp"

namespace NKAds {

class Timers {
public:
    explicit Timers(nk::Scope& scope) : scope_(scope), service_(nk::rt().service<nk::TimerService>()) {}

    nk::TimerId after(double ms, std::function<void()> fn) {
        nk::TimerId id = service_.performWithDelay(ms, [fn = std::move(fn)](const nk::TimerEvent&) { fn(); });
        return scope_.hold<&nk::TimerService::cancel, &nk::TimerService::isActive>(service_, id);
    }
    // Cancels the timer (none when `id` is 0) and clears `id`.
    void cancel(nk::TimerId& id) {
        if (id != 0) service_.cancel(id);
        id = 0;
    }

private:
    nk::Scope& scope_;
    nk::TimerService& service_;
};

}  // namespace NKAds
