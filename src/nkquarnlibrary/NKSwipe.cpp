/*
 * Turns the touches on a display object into swipe events. Adding a listener completes the params,
 * creates a Listener for that object and registers one function for "touch". That function passes
 * each touch table to onTouch, which measures the displacement, lets judge choose the directions
 * and send dispatch the event. A small state machine per listener, built on a shared definition,
 * blocks further judging after a swipe until the next touch begins.
 */
#include "nkquarnlibrary/NKSwipe.hpp"

#include <cmath>
#include <limits>
#include <memory>
#include <optional>

#include "engine/display/Stage.hpp"
#include "nkquarnlibrary/NKStateMachine.hpp"
#include "nkquarnlibrary/NKTable.hpp"

namespace NKSwipe {

using nk::Table;
using nk::Value;

namespace {

constexpr const char* kStateBegan = "kSwipeStateBegan";
constexpr const char* kStateEnded = "kSwipeStateEnded";
constexpr const char* kInputBegin = "kSwipeInputBegin";
constexpr const char* kInputEnd = "kSwipeInputEnd";

// One definition for every listener: "ended" means the touch has sent its swipe.
const NKStateMachine::DefinitionPtr& definition() {
    static const NKStateMachine::DefinitionPtr d = [] {
        auto def = std::make_shared<NKStateMachine::Definition>();
        def->initialState = Value(kStateBegan);
        // Each state names only the input that leaves it. The other input does arrive: a touch
        // that swipes on both axes sends the end input twice, and the first touch sends the begin
        // input while already in the began state.
        def->states[Value(kStateBegan)].on(Value(kInputEnd), Value(kStateEnded));
        def->states[Value(kStateEnded)].on(Value(kInputBegin), Value(kStateBegan));
        return def;
    }();
    return d;
}

struct Listener {
    double speedSensitivity, xLimit, yLimit;
    NKStateMachine::Machine machine;
    // Start of the touch in milliseconds, empty when no start is known. After a swipe made while
    // moving, the old value stays until the next "began" overwrites it.
    std::optional<double> startTime;

    bool swiped() const { return machine.state() == Value(kStateEnded); }

    void send(const nk::DisplayObjectPtr& object, const nk::TablePtr& touch, const char* direction) {
        // Focus is given back here because, once the machine has moved on, onTouch returns before
        // its own release for the rest of this touch.
        nk::rt().service<nk::Stage>().releaseFocus(static_cast<nk::TouchId>(touch->get("id").asNumber()));
        auto fields = Table::make();
        // The fields are copied so that the touch table keeps its own name for the object's other
        // listeners. Name and direction are set after the copy, or the touch's name would win.
        touch->forEach([&](const Value& k, const Value& v) { fields->set(k, v); });
        fields->set("name", kSwipeEvent);
        fields->set("direction", direction);
        nk::DisplayEvent e;
        e.name = kSwipeEvent;
        e.phase = touch->get("phase").asString("");
        e.x = touch->get("x").asNumber();
        e.y = touch->get("y").asNumber();
        e.xStart = touch->get("xStart").asNumber();
        e.yStart = touch->get("yStart").asNumber();
        e.id = static_cast<nk::TouchId>(touch->get("id").asNumber());
        e.time = touch->get("time").asNumber();
        e.data = Value(fields);
        object->dispatchEvent(e);
        machine.transitionWithInput(Value(kInputEnd));
    }

    // Both axes in one step; `fast` tells whether a displacement counts on each axis.
    void judge(const nk::DisplayObjectPtr& object, const nk::TablePtr& touch, double dx, double dy, bool fastX,
               bool fastY) {
        // The axes are independent, so a diagonal touch can send two events. With both limits at
        // 50, a move of -60, 70 sends "left" and then "down", while -60, 10 sends only "left".
        if (fastX && dx < 0) send(object, touch, "left");
        else if (fastX && dx > 0) send(object, touch, "right");
        if (fastY && dy < 0) send(object, touch, "up");
        else if (fastY && dy > 0) send(object, touch, "down");
    }

    void onTouch(const nk::TablePtr& touch) {
        auto object = touch->get("target").as<nk::DisplayObject>();
        if (!object) return;
        auto& stage = nk::rt().service<nk::Stage>();
        auto id = static_cast<nk::TouchId>(touch->get("id").asNumber());
        std::string phase = touch->get("phase").asString("");
        double time = touch->get("time").asNumber();
        double dx = touch->get("x").asNumber() - touch->get("xStart").asNumber();
        double dy = touch->get("y").asNumber() - touch->get("yStart").asNumber();
        if (phase == "began") {
            // Ties this touch id to the object; send, "ended" and "cancelled" each release it
            // again.
            stage.setFocus(object, id);
            startTime = time;
            machine.transitionWithInput(Value(kInputBegin));
            return;
        }
        // This test must come after "began", the only phase that leaves the ended state. Placed
        // before it, the object could swipe only once.
        if (swiped()) return;
        if (phase == "moved") {
            // A touch that moves in without a "began" here is timed from its first move, although
            // its distance still counts from xStart and yStart.
            if (!startTime) startTime = time;
            // With the default infinite limits this is never true, so a swipe is then judged only
            // by speed at the end. With xLimit 50, a dx of 50 does not count and 51 does.
            judge(object, touch, dx, dy, std::abs(dx) > xLimit, std::abs(dy) > yLimit);
        } else if (phase == "ended") {
            stage.releaseFocus(id);
            // An end whose touch began elsewhere has no start to measure from.
            if (startTime) {
                // From milliseconds to seconds: a start at 1000, an end at 1200 and a dx of 30
                // give 0.2 seconds and a speed of 150, enough for the default of 100.
                double dt = (time - *startTime) / 1000;
                // In the same millisecond every displacement is infinitely fast.
                auto fast = [&](double d) { return d != 0 && (dt <= 0 || std::abs(d) / dt >= speedSensitivity); };
                judge(object, touch, dx, dy, fast(dx), fast(dy));
            }
            startTime.reset();
        } else if (phase == "cancelled") {
            // A cancelled touch is no gesture: give the touch back, judge nothing.
            stage.releaseFocus(id);
            startTime.reset();
        }
    }
};

double number(const nk::TablePtr& params, const char* key) { return params->get(key).asNumber(); }

}  // namespace

void addSwipeEventListener(const nk::DisplayObjectPtr& obj, const nk::TablePtr& given) {
    if (!obj || !obj->record().get(kListenerField).isNil()) return;
    double inf = std::numeric_limits<double>::infinity();
    auto params = given ? given : Table::make();
    NKTable::insertDefaultKeys(params,
                               Table::record({{"speedSensitivity", 100.0}, {"xLimit", inf}, {"yLimit", inf}}));
    auto listener = std::make_shared<Listener>();
    listener->speedSensitivity = number(params, "speedSensitivity");
    listener->xLimit = number(params, "xLimit");
    listener->yLimit = number(params, "yLimit");
    listener->machine.addStateMachine(definition());
    // The function shares ownership of the listener, which therefore lives as long as the function
    // is held by the object or its record.
    Value fn(nk::makeFunction1([listener](const nk::Values& a) {
        if (nk::arg(a, 0).isTable()) listener->onTouch(nk::arg(a, 0).asTable());
        return Value(false);
    }));
    // The function is kept under the field for two uses: it marks the object as already listening,
    // and removal needs this same value to take the touch listener off.
    obj->record().set(kListenerField, fn);
    obj->addListenerValue("touch", fn);
}

void removeSwipeEventListener(const nk::DisplayObjectPtr& obj) {
    if (!obj) return;
    Value fn = obj->record().get(kListenerField);
    if (fn.isNil()) return;
    obj->removeListenerValue("touch", fn);
    obj->record().set(kListenerField, Value());
}

Value moduleValue() {
    auto object = [](const nk::Values& a) { return nk::arg(a, 0).as<nk::DisplayObject>(); };
    return Value(Table::record(
        {{"addSwipeEventListener", Value(nk::makeFunction([object](const nk::Values& a) {
              Value params = nk::arg(a, 1);
              // Params that are no table become null, for which a new table with the defaults is
              // made. A first argument that is no display object ends as null and is ignored by
              // both functions.
              addSwipeEventListener(object(a), params.isTable() ? params.asTable() : nullptr);
              return nk::Values{};
          }))},
         {"removeSwipeEventListener", Value(nk::makeFunction([object](const nk::Values& a) {
              removeSwipeEventListener(object(a));
              return nk::Values{};
          }))}}));
}

}  // namespace NKSwipe
