#pragma once
// Touches into the display list (a service). Each phase goes to the object
// that holds the touch's focus, or else to the objects under the point,
// topmost first and then their ancestors, until a listener answers true. A
// touch that ends near where it began is also a tap ("tap" events, the same
// order). Input comes from the window, a script or a test.
#include <functional>
#include <map>
#include <set>

#include "engine/core/Runtime.hpp"
#include "engine/display/Event.hpp"

namespace nk {

class TouchInput {
public:
    explicit TouchInput(Runtime& runtime) : runtime_(runtime) {}

    // Delivers one phase of touch `id` at a content point; true when a listener handled it.
    bool touch(TouchPhase phase, double x, double y, TouchId id = 0);
    // A whole tap: the touch begins and ends at the point.
    void tap(double x, double y, TouchId id = 0);

    // With multitouch off only the first touch down counts until it ends;
    // the others are ignored from their beginning to their end.
    void setMultitouch(bool on) { multitouch_ = on; }
    bool multitouch() const { return multitouch_; }

    // Views the platform lays over the display (native text boxes) hear a
    // touch before the display list: one that takes a touch's beginning (answers
    // true) hears its later phases too, and nothing below, not even a "tap",
    // hears that touch. Null: none.
    using NativeViews = std::function<bool(const DisplayEvent&)>;
    void setNativeViews(NativeViews views) { nativeViews_ = std::move(views); }

    // How far (content points) a touch may travel and still be a tap.
    static constexpr double kTapSlop = 10;
    // Taps this close in time and place count as one more of a multiple tap.
    static constexpr double kMultiTapMs = 350;

private:
    bool propagate(DisplayEvent& e);
    struct Active {
        double xStart, yStart;
        bool strayed = false;
    };
    Runtime& runtime_;
    std::map<TouchId, Active> active_;
    double lastTapTime_ = -1e9, lastTapX_ = 0, lastTapY_ = 0;
    int taps_ = 0;
    bool multitouch_ = true;
    NativeViews nativeViews_;
    std::set<TouchId> native_;  // touches a native view took
};

}  // namespace nk
