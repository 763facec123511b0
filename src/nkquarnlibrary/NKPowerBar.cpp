/*
 * Builds a bar from a track and a marker and moves the marker with one tween per leg. create fixes
 * the two end points, and values are converted to and from places on the line between them. start
 * makes a run record and calls step; each finished leg calls step again in the other direction
 * until the run ends in stop. The run is held by the tween callbacks alone, so cancelling the
 * tweens ends it. Those callbacks hold the bar weakly, so a pending leg does not keep it alive.
 */
#include "nkquarnlibrary/NKPowerBar.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/RuntimeEvents.hpp"
#include "nkquarnlibrary/NKStyle.hpp"
#include "nkquarnlibrary/NKTable.hpp"

namespace NKPowerBar {

using nk::Table;
using nk::TablePtr;
using nk::Value;
namespace tw = NKTransitionImproved;

namespace {

constexpr const char* kModule = "NKPowerBar";
constexpr const char* kMarkerTween = "marker";

// A new table on each call, so the track and the marker do not share one default entry.
TablePtr emptyImage() {
    return Table::record({{"imageSheet", ""}, {"sheetInfo", ""}, {"name", ""}});
}

// One record per runtime, so bars without an orientation share it.
struct Defaults {
    TablePtr record;
};
TablePtr defaults() {
    auto& d = nk::rt().service<Defaults>();
    if (d.record) return d.record;
    return d.record = Table::record({{"backgroundImage", emptyImage()},
                                     {"markerImage", emptyImage()},
                                     {"markerInsetLeft", 0},
                                     {"markerInsetTop", 0},
                                     {"markerInsetRight", 0},
                                     {"markerInsetBottom", 0},
                                     {"speed", 0.25},
                                     {"animationTimes", 10},
                                     {"orientation", Table::record({{"x", 0}, {"y", 1}})}});
}

// An empty string counts as not given, because that is what the defaults put in for missing sheet
// keys.
bool given(const Value& v) {
    return v.isObject() || v.isTable() || (v.isString() && !v.asString().empty());
}

// A sheet frame or an image builder; a plain file with a size is filled with
// the empty sheet keys and would fail deep inside the sheet loader.
nk::DisplayObjectPtr image(const TablePtr& params, const char* key) {
    Value p = params->get(key);
    bool frame = p.isTable() && given(p["imageSheet"]) && given(p["sheetInfo"]);
    // A frame's `name` is not checked here, only its two sheet keys.
    if (!frame && !p.isFunction()) {
        nk::stop(kModule, "new",
                 std::string("params.") + key +
                     " must be a sheet frame {imageSheet, sheetInfo, name} or an image builder");
    }
    auto made = NKStyle::newImage(p);
    if (!made) nk::stop(kModule, "new", std::string("params.") + key + " gave no image");
    return made;
}

// Reduces an orientation to its direction: -0.3 gives -1, 5 gives 1, and 0 stays 0.
double sign(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

}  // namespace

// `remaining` counts the legs not yet begun. `finalCount` is compared with it, so it is the number
// of legs left over, not the number to run: with 10 legs and a finalCount of 7, three legs run.
struct PowerBar::Run {
    int remaining = 0;
    std::optional<int> finalCount;
    std::optional<double> finalValue;
};

// Linear between the end points: from x 20 to x 220, the value 25 gives 20 + 200 * 25 / 100 = 70.
// Values outside 0 to 100 are not clamped and land on the same line beyond the ends.
std::pair<double, double> PowerBar::getMarkerPositionForValue(double value) const {
    return {initialX + (finalX - initialX) * value / 100,
            initialY + (finalY - initialY) * value / 100};
}

void PowerBar::setValue(double value) {
    auto [x, y] = getMarkerPositionForValue(value);
    marker->setPosition(x, y);
}

// Measured from the end point: on a track of 200 points, a marker 50 points from the end gives 100
// * (200 - 50) / 200 = 75. The absolute value and the minimum keep the result within 0 to 100 for
// a marker placed off the track.
double PowerBar::getValue() const {
    double whole = std::hypot(finalX - initialX, finalY - initialY);
    double toEnd = std::hypot(finalX - marker->x(), finalY - marker->y());
    return 100 * std::min(1.0, std::abs((whole - toEnd) / whole));
}

void PowerBar::animateMarker(double x, double y, std::function<void()> onComplete) {
    tw::TweenParams p;
    p.set(tw::kX, x).set(tw::kY, y);
    // Distance over speed gives milliseconds: 200 points at 0.25 take 800 ms, and a shorter way
    // takes less time, so the marker's pace stays the same.
    p.time = std::hypot(x - marker->x(), y - marker->y()) / speed;
    if (onComplete) p.onComplete = [done = std::move(onComplete)](const nk::ObjectPtr&) { done(); };
    // One id: the leg that arrived is done, so nothing else is cancelled.
    startTransition(kMarkerTween, tw::to(marker, p));
}

// Called before each leg. The finalCount test comes before the test for used-up legs, so a
// finalCount of 0 with a finalValue still moves to that value after the last leg.
void PowerBar::step(const std::shared_ptr<Run>& run, bool forth) {
    if (run->finalCount && run->remaining == *run->finalCount) {
        if (!run->finalValue) return stop();
        auto [x, y] = getMarkerPositionForValue(*run->finalValue);
        std::weak_ptr<nk::DisplayObject> weak = self();
        return animateMarker(x, y, [weak] {
            if (auto bar = std::static_pointer_cast<PowerBar>(weak.lock())) bar->stop();
        });
    }
    if (run->remaining <= 0) return stop();
    // Counted down before the leg begins, so the next step sees the legs left after this one.
    --run->remaining;
    std::weak_ptr<nk::DisplayObject> weak = self();
    // Legs alternate, beginning towards the end point, so an even number such as 10 finishes at
    // the start point.
    animateMarker(forth ? finalX : initialX, forth ? finalY : initialY, [weak, run, forth] {
        if (auto bar = std::static_pointer_cast<PowerBar>(weak.lock())) bar->step(run, !forth);
    });
}

void PowerBar::start(std::optional<int> finalCount, std::optional<double> finalValue) {
    // Otherwise the old run's leg would finish and call step beside the new run.
    cancelAllTransitions();
    auto run = std::make_shared<Run>();
    run->remaining = animationTimes;
    run->finalCount = finalCount;
    run->finalValue = finalValue;
    step(run, true);
    announce("start");
}

// With 10 legs and a count of 3, finalCount is 7: three legs run, then the marker goes to the
// value. A count of 0 matches at once and goes straight there. The count must not exceed
// animationTimes, since the legs left do not reach a negative finalCount.
void PowerBar::startWithValue(double value, int animationCount) {
    start(animationTimes - animationCount, value);
}

void PowerBar::pause() {
    pauseAllTransitions();
    announce("pause");
}

void PowerBar::resume() {
    resumeAllTransitions();
    announce("resume");
}

void PowerBar::stop() {
    cancelAllTransitions();
    announce("stop");
}

// Only places the marker: it cancels no tween and announces nothing.
void PowerBar::reset() { marker->setPosition(initialX, initialY); }

// The event goes to the whole runtime, so `target` tells listeners which bar sent it; `value` is
// read at the moment of sending.
void PowerBar::announce(const char* phase) {
    auto event = Table::make();
    event->set("phase", phase);
    event->set("target", Value(self()));
    event->set("value", getValue());
    nk::rt().service<nk::RuntimeEvents>().dispatchEvent(kEventName, event);
}

PowerBarPtr create(TablePtr params) {
    if (!params) params = Table::make();
    NKTable::insertDefaultKeys(params, defaults());
    Value speed = params->get("speed");
    // Leg times divide by the speed. The negated comparison also rejects NaN, for which a plain
    // `<= 0` would be false.
    if (!speed.isNumber() || !(speed.asNumber() > 0) || !std::isfinite(speed.asNumber())) {
        nk::stop(kModule, "new",
                 "params.speed must be a positive number of points per millisecond");
    }
    auto bar = std::make_shared<PowerBar>();
    auto track = image(params, "backgroundImage");
    bar->insert(track);
    Value orientation = params->get("orientation");
    double ox = sign(orientation["x"].asNumber(0)), oy = sign(orientation["y"].asNumber(0));
    auto inset = [&](const char* key) { return params->get(key).asNumber(0); };
    nk::Bounds own = track->localBounds();
    double w = own.width(), h = own.height();
    // Half the track's size is taken either side of its position, and the insets shorten the way.
    // With orientation y 1, track y 0, height 200 and both insets 10, initialY is 0 + 10 - 100 =
    // -90 and finalY is 0 - 10 + 100 = 90. On an axis with orientation 0 the size drops out and
    // only the insets count.
    bar->initialX = track->x() + inset("markerInsetLeft") - ox * w / 2;
    bar->finalX = track->x() - inset("markerInsetRight") + ox * w / 2;
    bar->initialY = track->y() + inset("markerInsetTop") - oy * h / 2;
    bar->finalY = track->y() - inset("markerInsetBottom") + oy * h / 2;
    // getValue and every leg divide by the track's length.
    if (std::hypot(bar->finalX - bar->initialX, bar->finalY - bar->initialY) == 0) {
        nk::stop(
            kModule, "new",
            "the start and end points coincide: the track has no length along params.orientation");
    }
    bar->marker = image(params, "markerImage");
    bar->marker->setPosition(bar->initialX, bar->initialY);
    // Inserted after the track, so the marker is drawn above it.
    bar->insert(bar->marker);
    bar->speed = speed.asNumber();
    bar->animationTimes = params->get("animationTimes").asInt(1);
    tw::addImprovedTransitionControlsToTable(*bar);
    bar->reset();
    return bar;
}

nk::Value moduleValue() {
    return Value(Table::record({{"new", Value(nk::makeFunction1([](const nk::Values& a) {
                                     Value params = nk::arg(a, 0);
                                     // Without a table, create starts from the defaults alone and
                                     // stops at `backgroundImage`, which has no usable default.
                                     return Value(
                                         create(params.isTable() ? params.asTable() : nullptr));
                                 }))}}));
}

}  // namespace NKPowerBar
