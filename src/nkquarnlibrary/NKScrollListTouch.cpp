// The scroll list's touch handling (taps, drags, snapping and quick swipes on
// release) and free mode's clamped move and glide.
#include <cmath>

#include "engine/display/Stage.hpp"
#include "nkquarnlibrary/NKScrollList.hpp"

namespace NKScrollList {

// Left and right win over top and bottom, whatever the list's direction, and a missing side counts
// as 0. With only topBorder 50 and bottomBorder 400 the pair is {50, 400}.
std::pair<double, double> ScrollList::borderPair() const {
    double minBorder = border_.left ? *border_.left : border_.top.value_or(0);
    double maxBorder = border_.right ? *border_.right : border_.bottom.value_or(0);
    return {minBorder, maxBorder};
}

bool ScrollList::onOverlayTouch(nk::DisplayEvent& e) {
    auto& stage = nk::rt().service<nk::Stage>();
    // The focus keeps this touch coming to the overlay when the finger leaves it. It is released
    // again in the last branch.
    stage.setFocus(overlay_, e.id);
    if (e.phase == "began") {
        last_ = {e.x, e.y};
        moved_ = false;
        eventStartTime_ = e.time;
        // A finger put down on a gliding list stops it.
        if (disableFocus_) stopMovementWithSpeed();
    } else if (e.phase == "moved") {
        double dx = 0, dy = 0;
        // Without a preceding "began" there is no point to measure from, so the distances stay 0
        // and the list does not move.
        if (last_) {
            dx = (e.x - last_->first) * ox_;
            dy = (e.y - last_->second) * oy_;
        } else {
            moved_ = false;
        }
        // Loading comes before the bounds are read, so that the border tests below see the new
        // items.
        lazyLoad(dx, dy);
        if (!moved_ && (std::abs(dx) > kMoveSensitivity || std::abs(dy) > kMoveSensitivity)) moved_ = true;
        if (moved_) {
            nk::Bounds b = items_->contentBounds();
            // A step that would reach a border is dropped whole, not shortened. With leftBorder
            // 50, xMin 45 and dx 8 the edge would land on 53, so dx becomes 0.
            if (dx > 0 && border_.left && b.xMin + dx >= *border_.left) dx = 0;
            if (dx < 0 && border_.right && b.xMax + dx <= *border_.right) dx = 0;
            if (dy > 0 && border_.top && b.yMin + dy >= *border_.top) dy = 0;
            if (dy < 0 && border_.bottom && b.yMax + dy <= *border_.bottom) dy = 0;
            items_->translate(dx, dy);
            // The reference point advances only once a drag has begun. Until then small steps add
            // up from the starting point, so a slow drag still passes the sensitivity limit.
            last_ = {e.x, e.y};
            if (focused_) {
                // focused_ is cleared before the event goes out, so "lost" is sent once per drag.
                // lastFocus_ is kept for the swipe test on release.
                lastFocus_ = std::exchange(focused_, nullptr);
                sendFocus(lastFocus_, "lost");
            }
        }
    } else {
        last_.reset();
        stage.releaseFocus(e.id);
        if (!moved_) {
            if (auto under = getItemUnderEvent(e.x, e.y)) {
                // A tap is passed on as a copy with the item as its target, which leaves the
                // overlay's own event unchanged.
                nk::DisplayEvent delivered = e;
                delivered.target = under.get();
                under->dispatchEvent(delivered);
            }
        } else if (!disableFocus_) {
            std::size_t closest = getClosestItem();
            const double travel = along(e.x, e.y) - along(e.xStart, e.yStart);
            // A quick swipe is short in time, long enough in distance, and ends while the item
            // focused before is still the closest. Had the drag already brought another item
            // closest, stepping on would skip it, so the list only snaps.
            const bool quick = e.time - eventStartTime_ < kTimeSensitivity && std::abs(travel) > kMoveSensitivity &&
                               item(closest) == lastFocus_;
            if (quick) lockOnNextItem(closest, travel < 0);
            // This covers slow drags and also a swipe after which no item holds the focus.
            if (!focused_) lockOnClosestItem();
        } else {
            const double dt = (e.time - eventStartTime_) / 1000;
            // A release with no elapsed time would divide by zero, so it starts no glide. A drag
            // of 200 units in 250 ms gives 200 / 0.25 = 800, which kSpeedDivisor then scales to a
            // step per frame.
            if (dt > 0) {
                auto [minBorder, maxBorder] = borderPair();
                startMovementWithSpeed((e.x - e.xStart) / dt / kSpeedDivisor * ox_,
                                       (e.y - e.yStart) / dt / kSpeedDivisor * oy_, minBorder, maxBorder);
            }
        }
    }
    return moved_;
}

void ScrollList::moveGroup(double dx, double dy) {
    auto [minBorder, maxBorder] = borderPair();
    moveGroup(dx, dy, minBorder, maxBorder);
}

void ScrollList::moveGroup(double dx, double dy, double minBorder, double maxBorder) {
    // Everything the move could bring into view is loaded first, since the clamp below works on
    // the bounds of the loaded items.
    while (lazyLoad(dx, dy)) {
    }
    if (items_->removed()) return;
    nk::Bounds b = items_->contentBounds();
    if (b.empty()) return;
    // Clamps one axis; false when the whole list already lies between the borders.
    auto clamp = [&](double& d, double low, double high) {
        // An axis without movement passes, or the unused axis could block the other. With borders
        // 0 and 300 and content from -100 to 350, a step of -80 would leave the end at 270, so it
        // is cut to -50; a step of 150 is cut to 100.
        if (d == 0) return true;
        if (minBorder <= low && high <= maxBorder) return false;
        if (high + d < maxBorder) d = maxBorder - high;
        if (minBorder < low + d) d = minBorder - low;
        return true;
    };
    if (!clamp(dx, b.xMin, b.xMax) || !clamp(dy, b.yMin, b.yMax)) {
        // There is nowhere to scroll, so a running glide ends too.
        stopMovementWithSpeed();
        return;
    }
    items_->translate(dx, dy);
}

void ScrollList::startMovementWithSpeed(double vx, double vy, double minBorder, double maxBorder) {
    auto weak = weakSelf();
    // The speeds are copies that live in the step and shrink by kFriction each frame, while the
    // borders stay as they were at the start. A new start replaces a glide under way.
    glide_.start([weak, vx, vy, minBorder, maxBorder](const nk::FrameInfo&) mutable {
        auto self = weak.lock();
        if (!self || self->removed()) return;
        if (std::abs(vx) < kMinMoveSpeed && std::abs(vy) < kMinMoveSpeed) {
            self->stopMovementWithSpeed();
            return;
        }
        self->moveGroup(vx, vy, minBorder, maxBorder);
        vx *= kFriction;
        vy *= kFriction;
    });
}

void ScrollList::stopMovementWithSpeed() { glide_.stop(); }

}  // namespace NKScrollList
