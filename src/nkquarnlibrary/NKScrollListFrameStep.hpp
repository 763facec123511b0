#pragma once
// One per-frame step of a list, held by its owner: starting it again replaces
// the step, stopping it unregisters it. A step whose owner has gone takes
// itself off the per-frame event on its next frame.
#include <functional>
#include <memory>

#include "engine/time/FrameEvents.hpp"

namespace NKScrollList {

class FrameStep {
public:
    using Step = std::function<void(const nk::FrameInfo&)>;

    FrameStep() = default;
    FrameStep(const FrameStep&) = delete;
    FrameStep& operator=(const FrameStep&) = delete;

    void start(Step step) {
        stop();
        auto id = std::make_shared<nk::FrameEvents::Id>(0);
        std::weak_ptr<int> owner = token_;
        *id = nk::rt().service<nk::FrameEvents>().addEnterFrameListener(
            [owner, id, step = std::move(step)](const nk::FrameInfo& frame) {
                if (owner.expired()) {
                    nk::rt().service<nk::FrameEvents>().removeEnterFrameListener(*id);
                    return;
                }
                step(frame);
            });
        id_ = *id;
    }
    void stop() {
        if (id_ == 0) return;
        nk::rt().service<nk::FrameEvents>().removeEnterFrameListener(id_);
        id_ = 0;
    }
    bool running() const { return id_ != 0; }

private:
    nk::FrameEvents::Id id_ = 0;
    std::shared_ptr<int> token_ = std::make_shared<int>(0);
};

}  // namespace NKScrollList
