/*
 * Turns touch phases into display events. A phase is matched to its entry in active_, offered to
 * the native views, and then sent to the object holding the touch's focus or to the objects under
 * the point. The entry ties the phases of one id together, from the beginning that creates it to
 * the end or cancellation that erases it, so a beginning has to come first. The tap counters
 * outlive single touches, which lets a later tap extend an earlier one.
 */
#include "engine/input/TouchInput.hpp"

#include <cmath>

#include "engine/display/Stage.hpp"

namespace nk {

const char* touchPhaseName(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began: return "began";
        case TouchPhase::Moved: return "moved";
        case TouchPhase::Ended: return "ended";
        case TouchPhase::Cancelled: return "cancelled";
    }
    return "";
}

bool touchPhaseFromName(const std::string& name, TouchPhase& out) {
    for (TouchPhase p : {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended, TouchPhase::Cancelled}) {
        if (name == touchPhaseName(p)) {
            out = p;
            return true;
        }
    }
    return false;
}

// Walks the objects in the order the stage gives. An object that a listener took off the display
// earlier in this same delivery is skipped.
bool TouchInput::propagate(DisplayEvent& e) {
    for (const auto& o : runtime_.service<Stage>().propagation(e.x, e.y)) {
        if (o->removed()) continue;
        if (o->dispatchEvent(e)) return true;
    }
    return false;
}

bool TouchInput::touch(TouchPhase phase, double x, double y, TouchId id) {
    auto& stage = runtime_.service<Stage>();
    if (phase == TouchPhase::Began) {
        // The same id may begin again: its entry is then reset, start point and strayed flag
        // included.
        if (!multitouch_ && !active_.empty() && !active_.count(id)) return false;
        active_[id] = {x, y};
    }
    auto it = active_.find(id);
    if (it == active_.end()) return false;  // a later phase of a touch that never began
    Active& a = it->second;
    // The flag stays set, so a touch that wanders out and comes back is no tap. From (0, 0), a
    // move to (6, 8) is exactly 10 away and still allowed; (8, 8), about 11.3 away, is not.
    if (std::hypot(x - a.xStart, y - a.yStart) > kTapSlop) a.strayed = true;

    DisplayEvent e;
    e.name = "touch";
    e.phase = touchPhaseName(phase);
    e.x = x;
    e.y = y;
    e.xStart = a.xStart;
    e.yStart = a.yStart;
    e.id = id;
    e.time = runtime_.now();
    if (phase == TouchPhase::Began && nativeViews_ && nativeViews_(e)) {
        native_.insert(id);
    } else if (native_.count(id)) {
        if (nativeViews_) nativeViews_(e);
    }
    // Returning here keeps a claimed touch from the focus, the display list and the tap code, so
    // both of its records must be dropped at its last phase.
    if (native_.count(id)) {
        if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
            active_.erase(id);
            native_.erase(id);
        }
        return true;
    }
    bool handled = false;
    if (auto focused = stage.focus(id)) {
        handled = focused->dispatchEvent(e);
    } else {
        handled = propagate(e);
    }

    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        // Has to be read before the erase below drops the entry. A cancelled touch makes no tap.
        bool isTap = phase == TouchPhase::Ended && !active_[id].strayed;
        active_.erase(id);
        stage.releaseFocus(id);
        if (isTap) {
            double now = runtime_.now();
            // Measured from the previous tap, not from the first of the series: at one point, taps
            // at 0, 300 and 600 ms count 1, 2 and 3, and one at 1000 ms starts again at 1.
            bool again = now - lastTapTime_ <= kMultiTapMs && std::hypot(x - lastTapX_, y - lastTapY_) <= kTapSlop;
            taps_ = again ? taps_ + 1 : 1;
            lastTapTime_ = now;
            lastTapX_ = x;
            lastTapY_ = y;
            DisplayEvent t;
            t.name = "tap";
            t.x = x;
            t.y = y;
            t.id = id;
            t.time = now;
            t.numTaps = taps_;
            propagate(t);
        }
    }
    // This is the answer to the touch phase alone; what a tap listener returned does not enter it.
    return handled;
}

void TouchInput::tap(double x, double y, TouchId id) {
    touch(TouchPhase::Began, x, y, id);
    touch(TouchPhase::Ended, x, y, id);
}

}  // namespace nk
