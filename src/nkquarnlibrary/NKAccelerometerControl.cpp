/*
 * Turns accelerometer readings into a point held between configured edges. Construction completes
 * the parameters, picks a supported orientation, centres the point and sets the reading frequency;
 * activate then subscribes to readings and orientation changes. A reading passes through the
 * choice of axes, the offsets, signs and acceleration factors, then the gravity clamp and the
 * placement, and its own table is sent on with the results written into it. Orientation and
 * offsets carry over between readings, and calibrate derives the offsets from the last one
 * handled.
 */
#include "nkquarnlibrary/NKAccelerometerControl.hpp"

#include <algorithm>

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/input/Accelerometer.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"
#include "nkquarnlibrary/NKTable.hpp"

namespace NKAccelerometerControl {

using nk::Table;
using nk::TablePtr;
using nk::Value;

namespace {

// One record per runtime, fixed from the screen edges when the module loads.
struct Defaults {
    TablePtr record;
};
TablePtr defaults() {
    auto& d = nk::rt().service<Defaults>();
    if (d.record) return d.record;
    const auto& s = NKScreenDimensions::screen();
    return d.record = Table::record({{"xMin", s.screenLeft},
                                     {"xMax", s.screenRight},
                                     {"yMin", s.screenTop},
                                     {"yMax", s.screenBottom},
                                     {"xAcceleration", 1},
                                     {"yAcceleration", 1},
                                     {"xGravityMin", -0.5},
                                     {"xGravityMax", 0.5},
                                     {"yGravityMin", -0.5},
                                     {"yGravityMax", 0.5},
                                     {"xGravityScale", 2},
                                     {"yGravityScale", 2},
                                     {"frequency", 10},
                                     {"suportedOrientations", Value(Table::list({"portrait", "portraitUpsideDown"}))}});
}

struct Row {
    const char* orientation;
    const char* horizontalAxis;
    const char* verticalAxis;
    double xOrientation, yOrientation;
};
// In landscape the two axis names swap, because the screen's horizontal then runs along the
// device's y axis; half a turn within either pair flips both signs.
constexpr Row kOrientations[] = {{"portrait", "x", "y", 1, 1},
                                 {"portraitUpsideDown", "x", "y", -1, -1},
                                 {"landscapeLeft", "y", "x", 1, 1},
                                 {"landscapeRight", "y", "x", -1, -1}};

double number(const TablePtr& p, const char* key) { return p->get(key).asNumber(); }

// The reading's gravity or instant value on one axis ("x" or "y").
double axisValue(const TablePtr& reading, const std::string& axis, const char* kind) {
    // The key is axis plus kind, so "y" with "Instant" reads "yInstant".
    return reading->get(axis + kind).asNumber();
}

}  // namespace

AccelerometerControl::AccelerometerControl(const TablePtr& given) {
    TablePtr p = given ? given : Table::make();
    // The list of orientations is a value, not a record to complete: an empty
    // list given stays empty (and is refused below).
    Value givenList = p->get("suportedOrientations");
    if (givenList.isTable()) p->set("suportedOrientations", Value());
    NKTable::insertDefaultKeys(p, defaults());
    // Puts the caller's list back over whatever the defaults filled in while the key was empty.
    if (givenList.isTable()) p->set("suportedOrientations", givenList);
    xMin = number(p, "xMin");
    xMax = number(p, "xMax");
    yMin = number(p, "yMin");
    yMax = number(p, "yMax");
    xAcceleration = number(p, "xAcceleration");
    yAcceleration = number(p, "yAcceleration");
    xGravityMin = number(p, "xGravityMin");
    xGravityMax = number(p, "xGravityMax");
    yGravityMin = number(p, "yGravityMin");
    yGravityMax = number(p, "yGravityMax");
    xGravityScale = number(p, "xGravityScale");
    yGravityScale = number(p, "yGravityScale");
    Value list = p->get("suportedOrientations");
    if (list.isTable()) {
        auto& names = *list.asTable();
        // Table lists count from 1. Entries that are not strings are skipped, so a list holding
        // nothing else counts as empty.
        for (std::size_t i = 1, n = names.length(); i <= n; ++i) {
            Value name = names.get(static_cast<double>(i));
            if (name.isString()) suportedOrientations.push_back(name.asString());
        }
    }
    if (suportedOrientations.empty()) nk::stopWith(kEmptyOrientations);
    auto& device = nk::rt().service<nk::Accelerometer>();
    const std::string& current = device.orientation();
    bool held = std::find(suportedOrientations.begin(), suportedOrientations.end(), current) != suportedOrientations.end();
    // A supported name without a row in kOrientations changes nothing here, which leaves the
    // portrait mapping the fields start with.
    setOrientation(held ? current : suportedOrientations.front());
    initialize();
    // No reading has been handled yet, so the raw values are zero and the offsets stay zero. A
    // later call makes the tilt of the last reading the neutral one.
    calibrate();
    device.setFrequency(number(p, "frequency"));
}

AccelerometerControl::~AccelerometerControl() {
    // The listeners belong to a service of the current runtime, so once no runtime is left there
    // is nothing to remove them from.
    if (nk::Runtime::hasCurrent()) deactivate();
}

AccelerometerControl::Mapped AccelerometerControl::getGravityForEvent(const TablePtr& reading) {
    // The raw values are stored before correction because calibrate negates these fields: a raw
    // gravity of 0.2 at calibration gives an offset of -0.2, and the same reading then maps to 0.
    // Calling this method therefore also changes what the next calibration uses.
    accelerometerXGravity = axisValue(reading, horizontalAxis, "Gravity");
    accelerometerYGravity = axisValue(reading, verticalAxis, "Gravity");
    accelerometerXInstant = axisValue(reading, horizontalAxis, "Instant");
    accelerometerYInstant = axisValue(reading, verticalAxis, "Instant");
    // Content y grows downwards, so the vertical sign turns.
    return {xOrientation * xAcceleration * (accelerometerXGravity + xGravityOffset),
            yOrientation * -yAcceleration * (accelerometerYGravity + yGravityOffset),
            xOrientation * xAcceleration * (accelerometerXInstant + xInstantOffset),
            yOrientation * -yAcceleration * (accelerometerYInstant + yInstantOffset)};
}

void AccelerometerControl::setOrientation(const std::string& orientation) {
    // An unsupported orientation keeps the last mapping: with the default list, turning the device
    // to landscape leaves the portrait axes and signs in force.
    if (std::find(suportedOrientations.begin(), suportedOrientations.end(), orientation) == suportedOrientations.end())
        return;
    for (const Row& row : kOrientations) {
        if (orientation != row.orientation) continue;
        horizontalAxis = row.horizontalAxis;
        verticalAxis = row.verticalAxis;
        xOrientation = row.xOrientation;
        yOrientation = row.yOrientation;
    }
}

void AccelerometerControl::onChangeOrientation(const TablePtr& event) { setOrientation(event->get("type").asString("")); }

void AccelerometerControl::onAccelerate(const TablePtr& reading) {
    Mapped m = getGravityForEvent(reading);
    // std::clamp requires a low bound no higher than the high one. Raising the high bound keeps
    // that true when the limits are given crossed, and the value is then pinned to the minimum.
    xGravity = std::clamp(m.xGravity, xGravityMin, std::max(xGravityMin, xGravityMax));
    yGravity = std::clamp(m.yGravity, yGravityMin, std::max(yGravityMin, yGravityMax));
    xInstant = m.xInstant;
    yInstant = m.yInstant;
    // The totals sum the instant values, which are not clamped; initialize and calibrate leave
    // them running.
    xGravityTotal += xInstant;
    yGravityTotal += yInstant;
    // Gravity 0 lands midway between the edges and 1 / scale reaches the high one. With edges 0
    // and 320 and scale 2, a gravity of 0.25 gives 0.5 * (320 + 0.5 * 320) = 240, and 0.5 gives
    // 320. Edges in reverse order mirror the movement, so the clamp sorts them first.
    auto place = [](double lo, double hi, double scale, double g) {
        return std::clamp(0.5 * (hi + lo + scale * g * (hi - lo)), std::min(lo, hi), std::max(lo, hi));
    };
    x = place(xMin, xMax, xGravityScale, xGravity);
    y = place(yMin, yMax, yGravityScale, yGravity);
    // This overwrites keys such as "xGravity" that held the raw reading, so it must come after
    // getGravityForEvent has read them.
    for (auto [key, value] : {std::pair{"x", x}, {"y", y}, {"xGravity", xGravity}, {"yGravity", yGravity},
                              {"xInstant", xInstant}, {"yInstant", yInstant}, {"xGravityTotal", xGravityTotal},
                              {"yGravityTotal", yGravityTotal}}) {
        reading->set(key, value);
    }
    nk::rt().service<nk::RuntimeEvents>().dispatchEvent(kAccelerometerControlEvent, reading);
}

void AccelerometerControl::initialize() {
    // The midpoint is also where a gravity of 0 is placed.
    x = (xMin + xMax) / 2;
    y = (yMin + yMax) / 2;
}

void AccelerometerControl::calibrate() {
    xGravityOffset = -accelerometerXGravity;
    yGravityOffset = -accelerometerYGravity;
    xInstantOffset = -accelerometerXInstant;
    yInstantOffset = -accelerometerYInstant;
}

void AccelerometerControl::activate() {
    // Subscribing twice would overwrite the stored ids, and deactivate could no longer remove the
    // first pair of listeners.
    if (active()) return;
    auto& events = nk::rt().service<nk::RuntimeEvents>();
    // The handlers hold the control weakly, so listening does not keep it alive and an event after
    // its end does nothing. shared_from_this needs a shared_ptr that already owns the control, so
    // the constructor cannot call this method.
    std::weak_ptr<nk::Object> weak = shared_from_this();
    auto with = [weak](void (AccelerometerControl::*handle)(const TablePtr&)) {
        return [weak, handle](const TablePtr& e) {
            if (auto self = std::static_pointer_cast<AccelerometerControl>(weak.lock())) ((*self).*handle)(e);
        };
    };
    readings_ = events.addEventListener(nk::Accelerometer::kEvent, with(&AccelerometerControl::onAccelerate));
    orientations_ =
        events.addEventListener(nk::Accelerometer::kOrientationEvent, with(&AccelerometerControl::onChangeOrientation));
}

void AccelerometerControl::deactivate() {
    auto& events = nk::rt().service<nk::RuntimeEvents>();
    events.removeEventListener(readings_);
    events.removeEventListener(orientations_);
    // Zero ids make active() false, which lets activate subscribe again.
    readings_ = orientations_ = 0;
}

AccelerometerControlPtr newAccelerometerControl(const TablePtr& params) {
    return std::make_shared<AccelerometerControl>(params);
}

Value moduleValue() {
    defaults();
    return Value(Table::record({{"new", Value(nk::makeFunction1([](const nk::Values& a) {
                                     Value params = nk::arg(a, 0);
                                     // A first argument that is not a table counts as none, and
                                     // the control is built from the defaults alone.
                                     return Value(newAccelerometerControl(params.isTable() ? params.asTable() : nullptr));
                                 }))}}));
}

}  // namespace NKAccelerometerControl
