/*
 * Turns touches on a hidden rectangle into wanted content positions and runs the subclass's step
 * once per frame to apply them. The touch handler only writes toPos_; placing the content is left
 * to step(), so several moves within one frame amount to the last one. install() must follow
 * construction, because it creates the game object whose start and stop callbacks drive the
 * subclass. Page animations read their targets from the model, so the layout has to be up to date
 * before they start.
 */
#include "nkquarnlibrary/NKWidget/ScrollPages/Controllers/PagesController.hpp"

#include "engine/core/Error.hpp"
#include "engine/display/Stage.hpp"
#include "engine/transitions/Easing.hpp"

namespace ScrollPages {

using nk::TablePtr;
using nk::Value;

PageAnimation PageAnimation::fromTable(const char* module, const char* operation, const TablePtr& params) {
    if (!params) nk::stop(module, operation, "params is missing");
    Value time = params->get("transitionTime"), step = params->get("delayStep");
    if (!time.isNumber()) nk::stop(module, operation, "params.transitionTime must be a number");
    if (!step.isNumber()) nk::stop(module, operation, "params.delayStep must be a number");
    PageAnimation a{time.asNumber(), step.asNumber(), params->get("invertedOrder").truthy(), {}};
    // The callback is optional: a value that is no function is ignored instead of stopping.
    if (Value done = params->get("onComplete"); done.isFunction()) a.onComplete = [done] { done.call(); };
    return a;
}

PagesController::PagesController(const char* module, const Value& scrollPages, const TablePtr& config)
    : module_(module), config_(config) {
    auto container = scrollPages.as<Container>();
    if (!container || !container->model()) nk::stop(module, "new", "the scroll pages container is missing");
    if (!config || !config->get("scrollSize").isNumber()) nk::stop(module, "new", "controllerConfig.scrollSize must be a number");
    content_ = container->content();
    model_ = container->model();
    alongX_ = model_->scrollsAlongX();
    scrollSize_ = config->get("scrollSize").asNumber();
    const double across = model_->maxLimitedSize();
    // The rectangle spans the viewport along the scrolling axis and the model's limit across it:
    // 300 and 200 give 300 by 200 when scrolling along x, 200 by 300 along y.
    touchArea_ = alongX_ ? nk::Rect::create(scrollSize_, across) : nk::Rect::create(across, scrollSize_);
    touchArea_->setPosition(touchArea_->width() / 2, touchArea_->height() / 2);
    touchArea_->setVisible(false);
    // The rectangle is not drawn, so it has to be made hit-testable to receive touches.
    touchArea_->setHitTestable(true);
    container->insertAt(1, touchArea_);
}

// Kept out of the constructor because shared_from_this() needs a controller already owned by a
// shared_ptr. The callbacks hold it weakly; a strong pointer would form a cycle through
// gameObject_ and keep the controller alive.
void PagesController::install() {
    std::weak_ptr<PagesController> weak = std::static_pointer_cast<PagesController>(shared_from_this());
    NKGameObject::Callbacks callbacks;
    callbacks.onStart = [weak](NKGameObject::GameObject&, const nk::Values&) {
        if (auto self = weak.lock()) self->onStart();
    };
    callbacks.onStop = [weak](NKGameObject::GameObject&, const nk::Values&) {
        if (auto self = weak.lock()) self->onStop();
    };
    gameObject_ = NKGameObject::addFeaturesTo(Value(shared_from_this()), std::move(callbacks));
}

void PagesController::onStop() {
    frame_.stop();
    stopListening();
}

void PagesController::listen() {
    // Id 0 stands for no listener. The check makes repeated calls harmless, as when a glide's
    // completion calls this while a listener is already registered.
    if (touchListener_ != 0) return;
    std::weak_ptr<PagesController> weak = std::static_pointer_cast<PagesController>(shared_from_this());
    touchListener_ = touchArea_->addEventListener("touch", [weak](nk::DisplayEvent& e) {
        auto self = weak.lock();
        return self && self->touch(e);
    });
}

void PagesController::stopListening() {
    if (touchListener_ == 0) return;
    touchArea_->removeEventListener(touchListener_);
    touchListener_ = 0;
}

void PagesController::startStepping() {
    std::weak_ptr<PagesController> weak = std::static_pointer_cast<PagesController>(shared_from_this());
    frame_.start([weak](const nk::FrameInfo&) {
        if (auto self = weak.lock()) {
            // A container that has left the display is never scrolled again.
            if (self->contentGone()) {
                self->frame_.stop();
                return;
            }
            self->step();
        }
    });
}

// Both start values are set together, and endTouch() clears them together, so code that sees
// dragging() may read startTouchPos_ as well.
void PagesController::beginDrag(const nk::DisplayEvent& e) {
    nk::rt().service<nk::Stage>().setFocus(touchArea_, e.id);
    startPos_ = position();
    startTouchPos_ = touchCoordinate(e);
}

bool PagesController::touch(nk::DisplayEvent& e) {
    if (e.phase == "began") {
        beginDrag(e);
    } else if (e.phase == "moved") {
        // A touch that began on another object starts its drag here, without a jump.
        if (!startPos_) beginDrag(e);
        // The distance is measured from the start of the drag, not from the previous event, so no
        // error builds up: content at -100 touched at 300 and moved to 260 gives -140.
        toPos_ = *startPos_ + touchCoordinate(e) - *startTouchPos_;
    } else if (e.phase == "ended" || e.phase == "cancelled") {
        release(e);
    }
    return true;
}

void PagesController::endTouch(const nk::DisplayEvent& e) {
    nk::rt().service<nk::Stage>().releaseFocus(e.id);
    startPos_.reset();
    startTouchPos_.reset();
}

void PagesController::report() {
    Value onEnterFrame = config_->get("onEnterFrame");
    if (!onEnterFrame.isFunction()) return;
    report_->set("currentPosition", Value(-position()));
    // The largest scroll offset, not the content's length: 1000 in a viewport of 300 gives 700. It
    // is negative when the content is shorter than the viewport.
    report_->set("totalPosition", Value(model_->totalScrollableSize() - scrollSize_));
    if (reporting_) {  // a report from inside a report gets its own list
        onEnterFrame.call({Value(shared_from_this()), Value(report_)});
        return;
    }
    // One argument list for every report; it holds the controller only during the call.
    if (reportArgs_.empty()) reportArgs_ = {Value(), Value(report_)};
    reportArgs_[0] = Value(shared_from_this());
    reporting_ = true;
    onEnterFrame.call(reportArgs_);
    reporting_ = false;
    // Left in the list, this reference would have the controller own itself through reportArgs_.
    reportArgs_[0] = Value();
}

// Sends the built pages to their model targets, each starting one delayStep after the one before.
// Pages already in place are skipped and use up no delay, so the stagger has no gaps.
void PagesController::transitionAllPagesToTargetPosition(const PageAnimation& animation) {
    double delay = 0;
    const std::size_t n = model_->builderCount();
    for (std::size_t k = 0; k < n; ++k) {
        // Builder positions count from 1: with three builders the order is 1, 2, 3, or 3, 2, 1
        // when inverted.
        TablePtr builder = model_->builderAt(animation.invertedOrder ? n - k : k + 1);
        auto page = model_->pageOf(builder);
        if (!page) continue;
        const TargetPosition target = model_->getTargetPositionForBuilder(builder);
        const double x = alongX_ ? target.scrollCoord : target.limitedCoord;
        const double y = alongX_ ? target.limitedCoord : target.scrollCoord;
        if (page->x() == x && page->y() == y) continue;
        page->toFront();
        nk::TransitionParams params;
        params.set("x", x).set("y", y);
        params.time = animation.transitionTime;
        params.delay = delay;
        params.transition = nk::easing::outQuad;
        gameObject_->transitionTo(page, std::move(params));
        delay += animation.delayStep;
    }
    if (!animation.onComplete) return;
    std::weak_ptr<PagesController> weak = std::static_pointer_cast<PagesController>(shared_from_this());
    // After the loop the delay stands one step past the last start. Three moving pages with a step
    // of 50 and a time of 300 start at 0, 50 and 100, the last ends at 400 and the timer fires at
    // 450. With no page to move it still fires, after transitionTime.
    gameObject_->startTimer(delay + animation.transitionTime, [weak, done = animation.onComplete](const auto&) {
        auto self = weak.lock();
        if (self && !self->contentGone()) done();
    });
}

void PagesController::removePages(const std::vector<TablePtr>& builders, PageAnimation animation,
                                  std::optional<double> newPagesX, std::optional<double> newPagesY) {
    for (const auto& builder : builders) {
        // The position is looked up afresh for each builder, because every removal shifts those
        // behind it. Builders the comparator does not find are passed over.
        auto [index, found] = model_->indexOfBuilder(builder);
        if (found) model_->removeBuilder(index);
    }
    // Only pages built by this pass are returned, and they already stand at their targets. Moving
    // them to the given coordinates is what makes them glide in; without these they stay put.
    for (const auto& builder : model_->loadVisiblePages()) {
        auto page = model_->pageOf(builder);
        if (!page) continue;
        if (newPagesX) page->setX(*newPagesX);
        if (newPagesY) page->setY(*newPagesY);
    }
    std::weak_ptr<PagesController> weak = std::static_pointer_cast<PagesController>(shared_from_this());
    // Wraps the caller's callback so that an unload pass runs before it, once the animation's time
    // is up. As a callback is now set in any case, the timer is started even if the caller gave
    // none.
    animation.onComplete = [weak, done = std::move(animation.onComplete)] {
        if (auto self = weak.lock()) self->model_->unloadInvisiblePages();
        if (done) done();
    };
    transitionAllPagesToTargetPosition(animation);
}

}  // namespace ScrollPages
