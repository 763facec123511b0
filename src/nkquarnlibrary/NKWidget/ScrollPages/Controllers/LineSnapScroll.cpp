/*
 * Keeps one builder of the list in focus and brings its page to the viewport's start whenever the
 * content has been moved. Drags and the initial focus arrive through toPos_; step() places them
 * and marks the position dirty, and the first step without a touch turns that mark into one glide
 * by snap(). Touch listening is off while the glide runs and comes back when it completes.
 */
#include "nkquarnlibrary/NKWidget/ScrollPages/Controllers/LineSnapScroll.hpp"

#include <algorithm>
#include <cmath>

#include "nkquarnlibrary/NKWidget/ScrollPages/Controllers/ControllerModule.hpp"

namespace LineSnapScroll {

using nk::TablePtr;
using nk::Value;

namespace {
constexpr const char* kModule = "LineSnapScroll";
}

Controller::Controller(const Value& scrollPages, const TablePtr& config) : PagesController(kModule, scrollPages, config) {
    focusedIndex_ = static_cast<std::size_t>(std::max(1, config->get("focusedIndex").asInt(1)));
}

ControllerPtr newController(const Value& scrollPages, const TablePtr& config) {
    auto c = std::make_shared<Controller>(scrollPages, config);
    c->install();
    return c;
}

bool Controller::clampFocus() {
    const std::size_t n = model_->builderCount();
    if (n == 0) return false;
    focusedIndex_ = std::clamp<std::size_t>(focusedIndex_, 1, n);
    return true;
}

// Turns the centre the model gives into the leading edge: a centre of 450 with an extent of 300
// gives 300. Callers run clampFocus() first, so that the index names a listed builder.
double Controller::focusPosition() const {
    TablePtr builder = model_->builderAt(focusedIndex_);
    return model_->getTargetPositionForBuilder(builder).scrollCoord - ScrollPages::extent(builder, alongX_) / 2;
}

void Controller::onStart() {
    listen();
    startStepping();
    // The first step places the content here directly, so it does not glide in from offset 0.
    if (clampFocus()) toPos_ = -focusPosition();
    step();
}

void Controller::focusOnItem(int index) {
    const std::size_t n = model_->builderCount();
    if (n == 0) return;
    focusedIndex_ = static_cast<std::size_t>(std::clamp<long long>(index, 1, static_cast<long long>(n)));
    // Nothing moves yet; the next step without a touch sees the mark and snaps.
    dirty_ = true;
}

void Controller::step() {
    if (toPos_) {
        place(*toPos_);
        dirty_ = true;
        toPos_.reset();
        report();
    }
    model_->unloadInvisiblePages();
    model_->loadVisiblePages();
    if (!startTouchPos_ && dirty_) snap();
}

void Controller::snap() {
    if (!clampFocus()) return;
    // Cleared before the glide starts, so the following steps only load and unload pages and do
    // not restart it on every frame.
    dirty_ = false;
    stopListening();
    const double target = -focusPosition();
    nk::TransitionParams params;
    params.set(alongX_ ? "x" : "y", target);
    // A distance of 100 points gives 50, raised to 200 ms; 1000 points give 500 ms; 2000 give
    // 1000, cut to 800 ms.
    params.time = std::clamp(std::abs(position() - target) / 2, kShortestGlideMs, kLongestGlideMs);
    std::weak_ptr<Controller> weak = std::static_pointer_cast<Controller>(shared_from_this());
    params.onComplete = [weak] {
        if (auto self = weak.lock()) self->listen();
    };
    gameObject_->transitionTo(content_, std::move(params), Value(kGlideId));
}

void Controller::release(const nk::DisplayEvent& event) {
    if (event.phase == "ended" && dragging()) {
        const double delta = touchCoordinate(event) - *startTouchPos_;
        // Dragging towards negative coordinates goes forward: with focus 3, a delta of -60 asks
        // for 4 and +60 for 2. focusOnItem() clamps the result at the ends of the list.
        if (std::abs(delta) > kFocusChangeDrag) focusOnItem(static_cast<int>(focusedIndex_) - (delta >= 0 ? 1 : -1));
    }
    endTouch(event);
    // Drops a move that no step has placed yet, so the glide starts from where the content stands.
    // A cancelled touch keeps the old focus, and the content glides back to it if a drag step left
    // the mark.
    toPos_.reset();
}

Value moduleValue() {
    auto record = ScrollPages::controllerModule<Controller>(kModule, &newController);
    record->set("focusOnItem", Value(nk::makeFunction([](const nk::Values& a) {
                    ScrollPages::controllerArgument<Controller>(kModule, a)->focusOnItem(nk::arg(a, 1).asInt(1));
                    return nk::Values{};
                })));
    record->set("snap", Value(nk::makeFunction([](const nk::Values& a) {
                    ScrollPages::controllerArgument<Controller>(kModule, a)->snap();
                    return nk::Values{};
                })));
    return Value(record);
}

}  // namespace LineSnapScroll
