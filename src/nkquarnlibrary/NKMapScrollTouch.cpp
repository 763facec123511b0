// The map scroll's touches: the hit area's pan, fling and pinch, and the
// overlay that lets single taps reach the map's items.
#include <algorithm>
#include <cmath>

#include "engine/display/Stage.hpp"
#include "engine/input/TouchInput.hpp"
#include "nkquarnlibrary/NKMapScroll.hpp"

namespace NKMapScroll {

namespace {
nk::Stage& stage() { return nk::rt().service<nk::Stage>(); }
}  // namespace

// Calling it again adds no second listener, since a nonzero `hitListener_` means one is attached.
// If the hit area has gone, control is reported as off.
void MapScroll::enableMapControl() {
    auto area = hitArea();
    if (area && hitListener_ == 0) {
        std::weak_ptr<MapScroll> weak = std::static_pointer_cast<MapScroll>(shared_from_this());
        hitListener_ = area->addEventListener("touch", [weak](nk::DisplayEvent& e) {
            auto self = weak.lock();
            return self && self->hitAreaTouch(e);
        });
    }
    mapControl_ = area != nullptr;
}

void MapScroll::disableMapControl() {
    if (auto area = hitArea(); area && hitListener_ != 0) area->removeEventListener(hitListener_);
    hitListener_ = 0;
    mapControl_ = false;
}

// Forgets the fingers of both the hit area and the overlay without waiting for their end events.
// The suspend handler from `buildOverlay` relies on it. The drag and fling starts may stay,
// because `takeUp` overwrites them for the next finger.
void MapScroll::resetMapScrollTouches() {
    touches_.clear();
    overlayTouches_ = 0;
    firstTouch_.reset();
}

// The pointer leads into `touches_`, so don't keep it across `remember` or `forget`, which can
// move the elements.
MapScroll::Tracked* MapScroll::tracked(nk::TouchId id) {
    auto it = std::find_if(touches_.begin(), touches_.end(), [id](const Tracked& t) { return t.id == id; });
    return it == touches_.end() ? nullptr : &*it;
}

// Updates a known touch in place, so the order of arrival holds; `zoomControl` takes the first two
// entries as the pinching fingers.
void MapScroll::remember(const nk::DisplayEvent& e) {
    if (Tracked* t = tracked(e.id)) {
        t->event = e;
    } else {
        touches_.push_back({e.id, e});
    }
}

void MapScroll::forget(nk::TouchId id) {
    std::erase_if(touches_, [id](const Tracked& t) { return t.id == id; });
}

// Starts following a finger: the drag and the fling are measured from this point, and a fling
// still running is stopped so that the map halts under the finger.
void MapScroll::takeUp(const nk::DisplayEvent& e) {
    lastDrag_ = Point{e.x, e.y};
    flingStart_ = FlingStart{e.time, e.x, e.y};
    if (auto area = hitArea()) stage().setFocus(area, e.id);
    stopMovementWithSpeed();
    remember(e);
}

// The number of tracked touches picks the gesture: below two a move pans, from two on it pinches.
// A quick end of a lone finger starts a fling. It returns true in every phase, so a touch that
// arrives here is consumed.
bool MapScroll::hitAreaTouch(const nk::DisplayEvent& e) {
    const bool ended = e.phase == "ended", cancelled = e.phase == "cancelled";
    if (e.phase == "began") {
        takeUp(e);
    } else if (e.phase == "moved" && touches_.size() < 2) {
        Tracked* t = tracked(e.id);
        if (!t) {
            takeUp(e);  // a touch that began elsewhere
            return true;
        }
        stopMovementWithSpeed();
        // After a pinch loses a finger the last drag point is empty. Starting from the current
        // position gives the remaining finger a first move of zero instead of a jump.
        if (!lastDrag_) lastDrag_ = Point{e.x, e.y};
        if (!flingStart_) flingStart_ = FlingStart{e.time, e.x, e.y};
        t->event = e;
        const Point from = *lastDrag_;
        lastDrag_ = Point{e.x, e.y};
        moveGroup(e.x - from.x, e.y - from.y);
    } else if (e.phase == "moved") {
        if (zoomEnabled_) {
            remember(e);
            zoomControl();
        }
    } else if ((ended || cancelled) && touches_.size() >= 2) {
        forget(e.id);
        lastDrag_.reset();
        // The overlay keeps its own finger count, and the end has to be passed on to lower it. An
        // ended event doesn't come back here from `overlayTouch`, so the two don't loop.
        if (ended && overlay()) overlayTouch(e);
    } else if (ended && tracked(e.id)) {
        // The speed is the average over the whole touch: 100 points in 200 ms give 0.5 points per
        // ms. An elapsed time of 0 is ruled out because it is the divisor.
        if (flingStart_ && e.time != flingStart_->time && e.time - flingStart_->time < kFlingMaxTouchMs) {
            const double elapsed = e.time - flingStart_->time;
            startMovementWithSpeed((e.x - flingStart_->x) / elapsed, (e.y - flingStart_->y) / elapsed);
        }
        forget(e.id);
        lastDrag_.reset();
        flingStart_.reset();
        stage().releaseFocus(e.id);
        if (overlay()) overlayTouch(e);
    } else if (cancelled) {
        forget(e.id);
        lastDrag_.reset();
        flingStart_.reset();
        if (touches_.empty()) stage().releaseFocus(e.id);
    }
    return true;
}

void MapScroll::zoomControl() {
    if (touches_.size() < 2) return;
    const nk::DisplayEvent &a = touches_[0].event, &b = touches_[1].event;
    const double d = (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
    if (!pinchReference_) {
        pinchReference_ = d;
    } else if (*pinchReference_ * kZoomSensitivity < d) {
        zoom(kZoomSpeed);
        pinchReference_ = d;
    } else if (d * kZoomSensitivity < *pinchReference_) {
        zoom(2 - kZoomSpeed);
        pinchReference_ = d;
    }
}

// ---- overlay ---------------------------------------------------------------------

void MapScroll::buildOverlay() {
    auto group = scrollGroup();
    auto cover = nk::Rect::create(borders_.width(), borders_.height());
    const nk::Point centre = local(borders_.centerX(), borders_.centerY());
    cover->setPosition(centre.x, centre.y);
    cover->setVisible(false);
    // An invisible object has to be made hit-testable explicitly, or the cover would get no
    // touches.
    cover->setHitTestable(true);
    group->insert(cover);
    overlay_ = cover;
    overlayRect_ = cover->contentBounds();
    std::weak_ptr<MapScroll> weak = std::static_pointer_cast<MapScroll>(shared_from_this());
    cover->addEventListener("touch", [weak](nk::DisplayEvent& e) {
        auto self = weak.lock();
        return self && self->overlayTouch(e);
    });
    // Last in every propagation: touches that no object consumed.
    stageListener_ = stage().root().addEventListener("touch", [weak](nk::DisplayEvent& e) {
        if (auto self = weak.lock(); self && e.phase == "ended") self->dropFirstTouch(e.id);
        return false;
    });
    suspendHandler_ = nk::rt().service<nk::SystemEvents>().add([weak](const nk::SystemEvent& e) {
        if (auto self = weak.lock(); self && e.type == nk::SystemEventType::ApplicationSuspend) {
            self->resetMapScrollTouches();
        }
    });
}

void MapScroll::dropFirstTouch(nk::TouchId id) {
    // `overlayTouch` doesn't consume an end, so the root listener can count the same one again;
    // the floor at 0 absorbs that.
    overlayTouches_ = std::max(0, overlayTouches_ - 1);
    if (firstTouch_ && firstTouch_->id == id) firstTouch_.reset();
}

// True within 5 points of the overlay's edge, but on its inner side; a point outside the rectangle
// gives false.
bool MapScroll::inEdgeBand(const nk::DisplayEvent& e) const {
    const nk::Bounds& r = overlayRect_;
    const bool inside = e.x >= r.xMin && e.x <= r.xMax && e.y >= r.yMin && e.y <= r.yMax;
    return inside && (e.x < r.xMin + kOverlayEdgeBand || e.x > r.xMax - kOverlayEdgeBand ||
                      e.y < r.yMin + kOverlayEdgeBand || e.y > r.yMax - kOverlayEdgeBand);
}

// Counts fingers to tell a tap from a gesture. The first finger is noted and let through by
// returning false, so an item below can take the tap. A second finger makes it a gesture: both go
// to the hit area and the event is consumed.
bool MapScroll::overlayTouch(const nk::DisplayEvent& e) {
    const bool began = e.phase == "began", ended = e.phase == "ended";
    // A first finger that an item of the map took and ended no longer counts.
    if (began && firstTouch_ &&
        (firstTouch_->id == e.id || !nk::rt().service<nk::TouchInput>().isDown(firstTouch_->id))) {
        dropFirstTouch(firstTouch_->id);
    }
    if (overlayTouches_ >= 2 && !ended) {
        hitAreaTouch(e);
        return true;
    }
    if (overlayTouches_ == 1 && began) {
        overlayTouches_ = 2;
        if (touches_.empty() && firstTouch_) {
            const nk::DisplayEvent first = *firstTouch_;
            // The first finger was merely noted so far. Replaying its event makes the hit area
            // track it, before the second one, so a pinch has both its fingers. A stored move
            // works as well as a start, since `hitAreaTouch` takes up an unknown touch either way.
            hitAreaTouch(first);
        }
        hitAreaTouch(e);
        return true;
    }
    if (began) {
        overlayTouches_ = 1;
        firstTouch_ = e;
    } else if (ended) {
        overlayTouches_ = std::max(0, overlayTouches_ - 1);
        if (overlayTouches_ == 0) firstTouch_.reset();
    } else if (e.phase == "moved" && inEdgeBand(e)) {
        // A finger that reaches the edge stops counting, so an end that happens outside the
        // overlay can't leave the count at 1.
        dropFirstTouch(e.id);
    } else if (e.phase == "moved") {
        if (overlayTouches_ == 0) {
            overlayTouches_ = 1;
            firstTouch_ = e;
        }
        // This turns a tap into a pan: the hit area doesn't know the touch yet, so it takes it up
        // and claims the focus.
        hitAreaTouch(e);
    }
    return false;
}

}  // namespace NKMapScroll
