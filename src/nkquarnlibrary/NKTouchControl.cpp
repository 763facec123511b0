/*
 * Turns the touches of one group into a single pointer, announced through runtime events.
 * `activate` hooks `onTouch` to the group; `onTouch` keeps the ids of the fingers down in a list
 * whose last entry drives the pointer, and `send` stores a position and then dispatches the event.
 * The focus is taken when the list stops being empty and given back when it empties again.
 * `deactivate` ends all of this at once and forgets the touches.
 */
#include "nkquarnlibrary/NKTouchControl.hpp"

#include <algorithm>

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/RuntimeEvents.hpp"
#include "engine/display/Stage.hpp"

namespace NKTouchControl {

using nk::Table;
using nk::Value;

// Without a group the control can still be built; `activate` is what stops.
TouchControl::TouchControl(const nk::TablePtr& params) : touches_(Table::make()) {
    if (params) group_ = params->get("group").as<nk::DisplayObject>();
    initialize();
    calibrate();
}

TouchControl::~TouchControl() {
    unlisten();
    // The focus this control took goes with it.
    if (focused_ && nk::Runtime::hasCurrent()) removeFocus();
}

// A nil `listener_` means not active, so this may be called repeatedly and also after the group
// has gone.
void TouchControl::unlisten() {
    if (auto g = group_.lock(); g && !listener_.isNil()) g->removeListenerValue("touch", listener_);
    listener_ = Value();
}

void TouchControl::activate() {
    auto g = group_.lock();
    if (!g) nk::stopWith("ERROR : NKTouchControl : activate - group is missing");
    if (!listener_.isNil()) return;
    // The control keeps the listener in `listener_`, so a strong pointer inside it would form a
    // cycle and the destructor would never run. `shared_from_this` needs a control owned by a
    // shared pointer, as `newTouchControl` makes it.
    std::weak_ptr<nk::Object> weak = shared_from_this();
    listener_ = Value(nk::makeFunction1([weak](const nk::Values& a) {
        auto self = std::static_pointer_cast<TouchControl>(weak.lock());
        return Value(self && nk::arg(a, 0).isTable() ? self->onTouch(nk::arg(a, 0).asTable()) : false);
    }));
    g->addListenerValue("touch", listener_);
}

void TouchControl::deactivate() {
    unlisten();
    removeFocus();
    // Before any touch `x` and `y` are empty, and the event then carries the phase alone.
    auto last = Table::record({{"phase", "ended"}});
    if (x) last->set("x", *x);
    if (y) last->set("y", *y);
    nk::rt().service<nk::RuntimeEvents>().dispatchEvent(kTouchControlEvent, last);
    touchIds_.clear();
    touches_ = Table::make();
}

void TouchControl::initialize() {
    x.reset();
    y.reset();
}

void TouchControl::setFocus(nk::TouchId) {
    nk::rt().service<nk::Stage>().setFocusAll(group_.lock());
    focused_ = true;
}

void TouchControl::removeFocus() {
    nk::rt().service<nk::Stage>().releaseFocusAll();
    focused_ = false;
}

// The position is stored before the dispatch, so listeners that read `x` and `y` see the event's
// own.
void TouchControl::send(const nk::TablePtr& event) {
    x = event->get("x").asNumber();
    y = event->get("y").asNumber();
    nk::rt().service<nk::RuntimeEvents>().dispatchEvent(kTouchControlEvent, event);
}

bool TouchControl::onTouch(const nk::TablePtr& event) {
    auto id = static_cast<nk::TouchId>(event->get("id").asNumber());
    Value key(static_cast<double>(id));
    std::string phase = event->get("phase").asString("");
    // Worked out before the list changes: once an ended id is erased, nothing would tell whether
    // it was the active one. With fingers 1 and 2 down, 2 is active and moves of 1 are dropped.
    // When 2 lifts, the pointer goes to where 1 began, without an event; when 1 then lifts, the
    // focus is released and "ended" is sent.
    bool active = !touchIds_.empty() && touchIds_.back() == id;
    if (phase == "began") {
        if (touchIds_.empty()) {
            setFocus(id);
            send(event);
        }
        touchIds_.push_back(id);
        touches_->set(key, Value(event));
        // For a second or later finger this is the only update: the pointer jumps to it, but no
        // event is sent until it moves.
        x = event->get("x").asNumber();
        y = event->get("y").asNumber();
    } else if (phase == "ended" || phase == "cancelled") {
        std::erase(touchIds_, id);
        touches_->set(key, Value());
        if (touchIds_.empty()) {
            removeFocus();
            send(event);
        } else if (active) {
            // The finger down before it takes over from where it began.
            Value began = touches_->get(Value(static_cast<double>(touchIds_.back())));
            x = nk::get(began, "x").asNumber();
            y = nk::get(began, "y").asNumber();
        }
    } else if (active) {
        send(event);
    }
    return true;
}

TouchControlPtr newTouchControl(const nk::TablePtr& params) { return std::make_shared<TouchControl>(params); }

Value moduleValue() {
    return Value(Table::record({{"new", Value(nk::makeFunction1([](const nk::Values& a) {
                                     Value params = nk::arg(a, 0);
                                     return Value(newTouchControl(params.isTable() ? params.asTable() : nullptr));
                                 }))}}));
}

}  // namespace NKTouchControl
