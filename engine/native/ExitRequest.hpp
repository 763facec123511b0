#pragma once
// The platform's request to end the app: the app goes away as on a phone,
// through the exit system event (handlers save what they keep; the frame
// loop ends on it). A second request changes nothing.
#include "engine/core/Runtime.hpp"
#include "engine/core/SystemEvents.hpp"

namespace nk {

class ExitRequest {
public:
    explicit ExitRequest(Runtime& runtime) : runtime_(runtime) {}

    void request() {
        if (requested_) return;
        requested_ = true;
        runtime_.post([&rt = runtime_] { rt.service<SystemEvents>().dispatch({SystemEventType::ApplicationExit, {}}); });
    }
    bool requested() const { return requested_; }

private:
    Runtime& runtime_;
    bool requested_ = false;
};

}  // namespace nk
