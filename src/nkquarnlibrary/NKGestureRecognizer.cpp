/*
 * Turns touch events into named taps and swipes and reports one when all tracked fingers agree on
 * it. Calling start attaches a listener to the parent group; each event then passes through
 * touchEventListener, which labels it and stores it by touch id, and analiseGestures, which
 * compares the latest event of each finger. A match calls the callback once and ends recognition
 * until another touch begins inside the group. Calling stop detaches the listener and gives back
 * the touch focus.
 */
#include "nkquarnlibrary/NKGestureRecognizer.hpp"

#include <cmath>
#include <utility>

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/display/Stage.hpp"
#include "engine/input/TouchInput.hpp"

namespace NKGestureRecognizer {

using nk::Table;
using nk::Value;

namespace {

constexpr double kSwipeDistance = 30;  // along the swipe's axis or axes
constexpr double kDrift = 20;          // sideways, for a straight swipe
constexpr double kTapSlop = 10;

// Global name and value pairs published by load. The values must stay equal to the strings
// classifyMove returns and to "kTap", since callbacks receive those strings.
const char* const kGlobals[][2] = {
    {"kGestureEvent", "gesture"},
    {"kGestureTap", "kTap"},
    {"kGestureSwipeLeft", "kSwipeLeft"},
    {"kGestureSwipeUpperLeft", "kSwipeUpperLeft"},
    {"kGestureSwipeUpperRight", "kSwipeUpperRight"},
    {"kGestureSwipeBottomLeft", "kSwipeBottomLeft"},
    {"kGestureSwipeBottomRight", "kSwipeBottomRight"},
    {"kGestureSwipeRight", "kSwipeRight"},
    {"kGestureSwipeDown", "kSwipeDown"},
    {"kGestureSwipeUp", "kSwipeUp"},
};

bool ended(const Value& event) {
    std::string phase = nk::get(event, "phase").asString("");
    return phase == "ended" || phase == "cancelled";
}

nk::DisplayObjectPtr displayObject(const nk::TablePtr& params, const char* key) {
    return params ? params->get(key).as<nk::DisplayObject>() : nullptr;
}

}  // namespace

// Screen y grows downwards, so a positive dy means a move to the bottom. The drift limit is below
// the swipe distance, so no move fits two cases. Between them lies a gap: (40, 10) is kSwipeRight
// and (40, 35) kSwipeBottomRight, but (40, 25) gives the empty string.
std::string classifyMove(double dx, double dy) {
    const double d = kSwipeDistance;
    if (dx >= d && std::abs(dy) <= kDrift) return "kSwipeRight";
    if (dx >= d && dy >= d) return "kSwipeBottomRight";
    if (dx >= d && dy <= -d) return "kSwipeUpperRight";
    if (dx <= -d && dy >= d) return "kSwipeBottomLeft";
    if (dx <= -d && dy <= -d) return "kSwipeUpperLeft";
    if (dx <= -d && std::abs(dy) <= kDrift) return "kSwipeLeft";
    if (dy >= d && std::abs(dx) <= kDrift) return "kSwipeDown";
    if (dy <= -d && std::abs(dx) <= kDrift) return "kSwipeUp";
    return "";
}

GestureRecognizer::GestureRecognizer(const nk::TablePtr& params)
    : group_(displayObject(params, "group")),
      parentGroup_(displayObject(params, "parentGroup")),
      callback_(params ? params->get("callback") : Value()),
      touches_(Table::make()) {}

GestureRecognizer::~GestureRecognizer() {
    // The listener must go even when no touch is held; the focus is released only if the runtime
    // still exists, as this may run during shutdown.
    unlisten();
    // The focus this recognizer took goes with it.
    if (!touchIDs_.empty() && nk::Runtime::hasCurrent()) nk::rt().service<nk::Stage>().releaseFocusAll();
}

// May be called repeatedly: a nil listener or a parent that has gone is skipped. Removal passes
// the same function value that start registered.
void GestureRecognizer::unlisten() {
    if (auto parent = parentGroup_.lock(); parent && !listener_.isNil()) parent->removeListenerValue("touch", listener_);
    listener_ = Value();
}

void GestureRecognizer::start() {
    auto parent = parentGroup_.lock();
    // When both groups are missing, the message names parentGroup.
    if (!group_.lock() || !parent)
        nk::stopWith(std::string("ERROR : NKGestureRecognizer : start - ") + (parent ? "group" : "parentGroup") +
                     " is missing");
    nk::rt().service<nk::TouchInput>().setMultitouch(true);
    // A second start keeps the existing listener, so events are not handled twice, but still
    // empties the stored touches below.
    if (listener_.isNil()) {
        // The recognizer owns this function through listener_, so capturing itself strongly would
        // form a cycle and keep it alive. It must already be held by a shared_ptr here, which is
        // why this cannot happen in the constructor.
        std::weak_ptr<nk::Object> weak = shared_from_this();
        listener_ = Value(nk::makeFunction1([weak](const nk::Values& a) {
            auto self = std::static_pointer_cast<GestureRecognizer>(weak.lock());
            return Value(self && nk::arg(a, 0).isTable() ? self->touchEventListener(nk::arg(a, 0).asTable()) : false);
        }));
        parent->addListenerValue("touch", listener_);
    }
    touches_ = Table::make();
}

// Multitouch is one setting on the shared input service, so pass true when something else still
// needs it.
void GestureRecognizer::stop(bool keepMultiTouchEnabled) {
    unlisten();
    auto& stage = nk::rt().service<nk::Stage>();
    for (nk::TouchId id : touchIDs_) stage.releaseFocus(id);
    if (!touchIDs_.empty()) stage.releaseFocusAll();
    touchIDs_.clear();
    if (!keepMultiTouchEnabled) nk::rt().service<nk::TouchInput>().setMultitouch(false);
}

bool GestureRecognizer::touchEventListener(const nk::TablePtr& event) {
    auto& stage = nk::rt().service<nk::Stage>();
    auto id = static_cast<nk::TouchId>(event->get("id").asNumber());
    Value key(static_cast<double>(id));
    std::string phase = event->get("phase").asString("");
    double x = event->get("x").asNumber(), y = event->get("y").asNumber();
    double dx = x - event->get("xStart").asNumber(), dy = y - event->get("yStart").asNumber();
    if (phase == "began") {
        auto group = group_.lock();
        if (group) {
            nk::Point local = group->contentToLocal(x, y);
            if (std::abs(local.x) < group->width() && std::abs(local.y) < group->height()) {
                startRecognizing_ = true;
                touches_->set(key, Value(event));
            }
        }
        // Focus is taken even for a touch outside the group, so its id is recorded for stop and
        // the destructor to release.
        touchIDs_.insert(id);
        stage.setFocusAll(event->get("target").as<nk::DisplayObject>());
    } else if (phase == "moved") {
        if (startRecognizing_) {
            std::string gesture = classifyMove(dx, dy);
            // The label follows the current distance from the start point: a finger that swipes
            // out and comes back before the others agree loses its gesture again.
            event->set("gesture", gesture.empty() ? Value() : Value(gesture));
            touches_->set(key, Value(event));
            analiseGestures();
        }
    } else if (phase == "ended" || phase == "cancelled") {
        if (startRecognizing_) {
            // Only the end of a touch can be a tap. A drag of 15 is too long for a tap and too
            // short for a swipe, so it gets no label here.
            if (std::abs(dx) <= kTapSlop && std::abs(dy) <= kTapSlop) event->set("gesture", "kTap");
            touches_->set(key, Value(event));
            analiseGestures();
        }
        stage.releaseFocusAll();
        touchIDs_.erase(id);
    }
    return true;
}

// Fingers agree only if none lacks a gesture and all have the same one. With two fingers down, the
// first reaching kSwipeLeft does nothing while the second has no label; once that one also reads
// kSwipeLeft, the callback gets "kSwipeLeft", 2 and the table of events. A lone finger is reported
// while still down, as soon as its move qualifies.
void GestureRecognizer::analiseGestures() {
    Value agreed;
    bool agreement = true;
    double fingers = 0;
    touches_->forEach([&](const Value&, const Value& event) {
        ++fingers;
        Value gesture = nk::get(event, "gesture");
        if (gesture.isNil() || (!agreed.isNil() && gesture != agreed)) agreement = false;
        agreed = gesture;
    });
    if (agreement && fingers > 0) {
        // State is cleared before the callback runs, so the callback may call start or stop, and
        // later moves of the same fingers do not report again. The callback gets the old table for
        // itself.
        startRecognizing_ = false;
        auto recognized = std::exchange(touches_, Table::make());
        if (callback_.isFunction()) callback_.call({agreed, Value(fingers), Value(recognized)});
        return;
    }
    resetRecognitionIfNeeded();
}

// Gives up the attempt only once the last event of each stored finger is an end or a cancel; until
// then a finger still down may yet bring agreement.
void GestureRecognizer::resetRecognitionIfNeeded() {
    bool allUp = true;
    touches_->forEach([&](const Value&, const Value& event) { allUp = allUp && ended(event); });
    if (!allUp) return;
    startRecognizing_ = false;
    touches_ = Table::make();
}

GestureRecognizerPtr newGestureRecognizer(const nk::TablePtr& params) {
    return std::make_shared<GestureRecognizer>(params);
}

// Sets the globals as a side effect, then returns a record whose `new` builds a recognizer. A
// non-table argument counts as no parameters; creation then succeeds, and start is what reports
// the missing groups.
Value load() {
    for (const auto& g : kGlobals) nk::rt().setGlobal(g[0], Value(g[1]));
    return Value(Table::record({{"new", Value(nk::makeFunction1([](const nk::Values& a) {
                                     Value params = nk::arg(a, 0);
                                     return Value(newGestureRecognizer(params.isTable() ? params.asTable() : nullptr));
                                 }))}}));
}

}  // namespace NKGestureRecognizer
