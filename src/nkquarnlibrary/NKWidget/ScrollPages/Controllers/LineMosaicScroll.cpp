/*
 * Scrolls content freely with inertia, in one step per frame. The base class's touch handler
 * leaves the wanted content position in toPos_; step() consumes it, derives the speed from it and,
 * once the drag is over, keeps moving the content with a shrinking speed. Content positions are
 * the negated scroll offsets, so the offsets that come in are negated on entry.
 */
#include "nkquarnlibrary/NKWidget/ScrollPages/Controllers/LineMosaicScroll.hpp"

#include <algorithm>
#include <cmath>

#include "nkquarnlibrary/NKWidget/ScrollPages/Controllers/ControllerModule.hpp"

namespace LineMosaicScroll {

using nk::TablePtr;
using nk::Value;

namespace {
constexpr const char* kModule = "LineMosaicScroll";
}

Controller::Controller(const Value& scrollPages, const TablePtr& config)
    : PagesController(kModule, scrollPages, config) {
    oldPos_ = -startOffset();
    if (config->get("startPosition").isNumber()) toPos_ = -startOffset();
}

double Controller::startOffset() const { return config_->get("startPosition").asNumber(0); }

ControllerPtr newController(const Value& scrollPages, const TablePtr& config) {
    auto c = std::make_shared<Controller>(scrollPages, config);
    c->install();
    return c;
}

void Controller::onStart() {
    vel_ = 0;
    oldPos_ = -startOffset();
    listen();
    startStepping();
    step();
}

void Controller::setScrollPosition(double pos) {
    oldPos_ = -pos;
    vel_ = 0;
    place(-pos);
    // During a drag a step without a pending target does nothing, so the target is set for the
    // step to clamp and load pages. If the step is skipped, the target waits for the next one.
    toPos_ = -pos;
    if (!gameObject_->isDead()) step();
}

void Controller::step() {
    std::optional<double> target;
    if (dragging()) {
        if (toPos_) {
            target = toPos_;
            vel_ = *toPos_ - oldPos_;
            oldPos_ = *toPos_;
        }
    } else {
        // The sign is kept while the size shrinks, stopping at zero: -5 becomes -3.4, and 1
        // becomes 0 rather than -0.6.
        vel_ = std::copysign(std::max(0.0, std::abs(vel_) - kSpeedLossPerFrame), vel_);
        target = toPos_ ? *toPos_ : position() + vel_;
    }
    if (!target) return;
    toPos_.reset();
    // A viewport of 300 over content of 1000 allows -700 to 0. Content of 200 would give a lower
    // bound of 100; min() makes it 0, which pins short content and keeps the clamp's bounds in
    // order.
    place(std::clamp(*target, std::min(0.0, scrollSize_ - model_->totalScrollableSize()), 0.0));
    model_->unloadInvisiblePages();
    model_->loadVisiblePages();
    report();
}

void Controller::release(const nk::DisplayEvent& event) { endTouch(event); }

Value moduleValue() {
    auto record = ScrollPages::controllerModule<Controller>(kModule, &newController);
    record->set("setScrollPosition", Value(nk::makeFunction([](const nk::Values& a) {
                    if (auto c = ScrollPages::controllerArgument<Controller>(kModule, a)) {
                        c->setScrollPosition(nk::arg(a, 1).asNumber(0));
                    }
                    return nk::Values{};
                })));
    return Value(record);
}

}  // namespace LineMosaicScroll
