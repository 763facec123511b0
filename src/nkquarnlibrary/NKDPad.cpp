/*
 * Turns touches on one rectangular area into direction events and repeats them while a button is
 * held. newDPad assembles the images, the touch area and the listener; onButtonTouch then finds
 * the button under the finger and moves the pressed state with pressButton. pressedButton is the
 * shared state: send() reads it to fill the event, so "released" has to go out before the state is
 * cleared and "pressed" after it is set. Each press restarts the hold delay, whose timer in turn
 * starts the refresh timer.
 */
#include "nkquarnlibrary/NKDPad.hpp"

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/RuntimeEvents.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Stage.hpp"
#include "nkquarnlibrary/NKImageSheetUtils.hpp"
#include "nkquarnlibrary/NKMath.hpp"
#include "nkquarnlibrary/NKStyle.hpp"
#include "nkquarnlibrary/NKTable.hpp"
#include "nkquarnlibrary/NKUtil.hpp"

namespace NKDPad {

using nk::Table;
using nk::TablePtr;
using nk::Value;

namespace {

// Links the short key used in parameter records with the constant that indexes DPad::buttons and
// serves as the default id.
struct Direction {
    const char* key;       // in the `buttons` record
    const char* constant;  // the direction, the button's default id
};
// Also the drawing order of the buttons.
constexpr Direction kDirections[] = {{"left", kDPadLeft}, {"up", kDPadUp}, {"right", kDPadRight}, {"down", kDPadDown}};

// Does not return, so the code after a failed check can rely on the value being present.
[[noreturn]] void fail(const std::string& text) { nk::stopWith("ERROR : NKDPad : new - " + text); }

// One record per runtime, fixed from the screen centre when the module loads.
struct Defaults {
    TablePtr record;
};
TablePtr defaults() {
    auto& d = nk::rt().service<Defaults>();
    if (d.record) return d.record;
    auto buttons = Table::make();
    // The defaults give a direction its id but no sheet or frame names; newButton demands those,
    // so they have to come from the caller.
    for (const Direction& dir : kDirections) buttons->set(dir.key, Value(Table::record({{"id", dir.constant}})));
    // With the screen centre at (160, 240) the pad lands at (0, 315).
    return d.record = Table::record({{"x", nk::rt().global("centerX").asNumber() - 160},
                                     {"y", nk::rt().global("centerY").asNumber() + 75},
                                     {"padding", 0},
                                     {"holdRefreshTime", 75},
                                     {"buttons", Value(buttons)}});
}

// The anchor a record asks for: its reference point, else anchorX and anchorY.
std::optional<NKUtil::Anchor> anchorOf(const TablePtr& record, const std::string& owner) {
    // A reference point wins over anchorX and anchorY, and an unknown one stops the construction
    // instead of falling back to them.
    Value ref = record->get("referencePoint");
    if (!ref.isNil()) {
        auto anchor = NKUtil::anchorOfReferencePointName(ref);
        if (!anchor) fail(owner + " has an unknown referencePoint " + NKUtil::injectiveToString(ref));
        return *anchor;
    }
    Value ax = record->get("anchorX"), ay = record->get("anchorY");
    // Nothing given is reported as absent so that the caller picks the default. With just one of
    // the two given, the other becomes 0.5.
    if (ax.isNil() && ay.isNil()) return std::nullopt;
    return NKUtil::Anchor{ax.asNumber(0.5), ay.asNumber(0.5)};
}

// A value that is not a number counts as absent, which lets a caller switch a timer off by
// passing, for example, false.
std::optional<double> milliseconds(const Value& v) {
    if (v.isNumber()) return v.asNumber();
    return std::nullopt;
}

// Checks the four required fields before loading the sheet, so the error names the button and the
// missing key.
ButtonPtr newButton(const TablePtr& record, const std::string& name) {
    for (const char* key : {"imageSheet", "sheetInfo", "defaultImageName", "overImageName"}) {
        if (record->get(key).isNil()) fail("button " + name + " has no " + key);
    }
    auto [sheet, info] = NKUtil::newImageSheet(record->get("imageSheet"), record->get("sheetInfo"));
    auto button = std::make_shared<Button>();
    // The sheet and its info are captured by explicit copies because C++17 does not let a lambda
    // capture structured bindings directly.
    auto image = [&, sheet = sheet, info = info](const char* key) {
        Value frame = record->get(key);
        auto img = NKUtil::imageFromImageSheet(Value(sheet), info, frame);
        if (!img) fail("button " + name + ": the sheet has no frame " + NKUtil::injectiveToString(frame));
        button->insert(img);
        return img;
    };
    // The over image is inserted second and so lies above the default one; it starts transparent,
    // and setPressed later swaps the two alphas.
    button->defaultImage = image("defaultImageName");
    button->overImage = image("overImageName");
    button->overImage->setAlpha(0);
    button->id = record->get("id");
    auto anchor = anchorOf(record, "button " + name).value_or(NKUtil::Anchor{0.5, 0.5});
    button->setAnchor(anchor.anchorX, anchor.anchorY);
    button->reanchor();
    return button;
}

}  // namespace

void Button::setPressed(bool on) {
    pressed = on;
    overImage->setAlpha(on ? 1 : 0);
    defaultImage->setAlpha(on ? 0 : 1);
}

// The button field is left out when nothing is pressed, so a listener must expect events without
// it.
void DPad::send(const char* phase, const Value& target) {
    auto event = Table::record({{"phase", phase}, {"target", target}});
    if (!pressedButton.isNil()) event->set("button", pressedButton);
    nk::rt().service<nk::RuntimeEvents>().dispatchEvent(kDPadEvent, event);
}

// Releases everything first, so at most one button is pressed and a timer of the previous button
// cannot carry over. A null button leaves the pad with nothing pressed.
void DPad::pressButton(const ButtonPtr& button, nk::TouchId) {
    releaseAllButtons();
    if (button) {
        button->setPressed(true);
        pressedButton = button->id;
        resetHoldDelay();
    } else {
        pressedButton = Value();
        stopHoldDelay();
    }
}

// Sends no event: callers that want a "released" must send it beforehand, while pressedButton
// still holds the id.
void DPad::releaseAllButtons() {
    pressedButton = Value();
    for (auto& [direction, button] : buttons) button->setPressed(false);
    stopHoldDelay();
    stopHoldRefresh();
}

// Splits the pad's rectangle along its diagonals into four triangles that meet at the origin. On a
// 100 x 100 pad the local point (10, -30) falls in the upper triangle, with corners (0, 0), (-50,
// -50) and (50, -50), and gives kDPadUp.
ButtonPtr DPad::buttonAt(double x, double y) const {
    nk::Point local = contentToUnshifted(x, y);
    NKMath::Point p{local.x, local.y}, o{0, 0};
    double w = width() / 2, h = height() / 2;
    NKMath::Point topLeft{-w, -h}, topRight{w, -h}, bottomLeft{-w, h}, bottomRight{w, h};
    // The tests run in order, so a point accepted by two triangles, such as one on a shared edge,
    // goes to the first. A point outside all four gives no direction.
    const char* direction = NKMath::pPointInTriangle(p, o, topLeft, topRight)         ? kDPadUp
                            : NKMath::pPointInTriangle(p, o, topRight, bottomRight)   ? kDPadRight
                            : NKMath::pPointInTriangle(p, o, bottomLeft, bottomRight) ? kDPadDown
                            : NKMath::pPointInTriangle(p, o, topLeft, bottomLeft)     ? kDPadLeft
                                                                                      : nullptr;
    if (!direction) return nullptr;
    auto found = buttons.find(direction);
    // A direction that was built without a button gives null, just like a point outside the pad.
    return found == buttons.end() ? nullptr : found->second;
}

bool DPad::onButtonTouch(const TablePtr& event) {
    auto& stage = nk::rt().service<nk::Stage>();
    auto id = static_cast<nk::TouchId>(event->get("id").asNumber());
    std::string phase = event->get("phase").asString("");
    ButtonPtr button = buttonAt(event->get("x").asNumber(), event->get("y").asNumber());
    Value self(this->self());
    if (phase == "began") {
        // Focus is tied to this touch's id and is given back under the same id when the touch ends
        // or is cancelled.
        stage.setFocus(this->self(), id);
        pressButton(button, id);
        // Sent even when the touch hit no button; the event then carries no button field.
        send("pressed", self);
    } else if (phase == "moved") {
        // Buttons are compared by id. Staying on the same one sends "moved" and leaves the hold
        // timers running.
        if (button && button->id == pressedButton) {
            send("moved", self);
        } else {
            // Sliding from left to up sends "released" with the left id, then "pressed" with the
            // up id. Sliding off the buttons sends just the release, and sliding back on sends a
            // new press.
            if (!pressedButton.isNil()) send("released", self);
            pressButton(button, id);
            if (!pressedButton.isNil()) send("pressed", self);
        }
    } else if (phase == "ended" || phase == "cancelled") {
        // Must come before pressButton(nullptr), which clears the id that the event reports.
        if (!pressedButton.isNil()) send("released", self);
        pressButton(nullptr, id);
        stage.releaseFocus(id);
    }
    return true;
}

// Without holdDelayTime this returns at once, so a press never leads to repeats, whatever
// holdRefreshTime says. With a delay of 500 and the default refresh of 75, repeats begin after the
// 500 ms and follow 75 ms apart.
void DPad::startHoldDelay() {
    if (!holdDelayTime) return;
    // The timer callback holds the pad weakly, so a running timer does not keep it alive and a
    // late call finds null and does nothing.
    std::weak_ptr<nk::Object> weak = shared_from_this();
    startTimer(Value(holdDelayTimerID), *holdDelayTime, [weak](const NKPausableTimer::TimerEvent&) {
        if (auto pad = std::static_pointer_cast<DPad>(weak.lock())) pad->startHoldRefresh();
    });
}

void DPad::stopHoldDelay() { stopTimer(Value(holdDelayTimerID)); }

// Stopping first makes the delay count from the latest press.
void DPad::resetHoldDelay() {
    stopHoldDelay();
    startHoldDelay();
}

// Runs until stopHoldRefresh(), which releaseAllButtons() calls on every change of button, at the
// end of the touch and on removal of the pad.
void DPad::startHoldRefresh() {
    if (!holdRefreshTime) return;
    std::weak_ptr<nk::Object> weak = shared_from_this();
    startTimer(
        Value(holdRefreshTimerID), *holdRefreshTime,
        [weak](const NKPausableTimer::TimerEvent&) {
            if (auto pad = std::static_pointer_cast<DPad>(weak.lock())) pad->refresh();
        },
        0);
}

void DPad::stopHoldRefresh() { stopTimer(Value(holdRefreshTimerID)); }

void DPad::refresh() {
    Value target;
    if (pressedButton.isString()) {
        if (auto found = buttons.find(pressedButton.asString()); found != buttons.end()) target = Value(found->second);
    }
    send("pressed", target);
}

// The order matters: images first, then the pad's anchor and position, then the touch area, whose
// size is taken from the extent the images have given the pad.
DPadPtr newDPad(const TablePtr& given) {
    TablePtr params = NKTable::insertDefaultKeys(given ? given : Table::make(), defaults());
    auto pad = std::make_shared<DPad>();
    pad->holdDelayTime = milliseconds(params->get("holdDelayTime"));
    pad->holdRefreshTime = milliseconds(params->get("holdRefreshTime"));
    Value buttons = params->get("buttons");
    TablePtr records = buttons.isTable() ? buttons.asTable() : Table::make();
    // Inserted before the direction buttons, so they are drawn over the centre image.
    if (Value center = records->get("center"); !center.isNil()) pad->insert(NKStyle::newImage(center));
    for (const Direction& dir : kDirections) {
        Value record = records->get(dir.key);
        // A direction whose record is not a table is skipped and gets no entry in the map, so
        // touches there find no button.
        if (!record.isTable()) continue;
        auto button = newButton(record.asTable(), dir.key);
        pad->insert(button);
        pad->placeChild(*button, nk::get(record, "xButtonOffset").asNumber(), nk::get(record, "yButtonOffset").asNumber());
        // Stored under the direction constant, which is what buttonAt looks up, not under the
        // record's key or the button's id.
        pad->buttons[dir.constant] = button;
    }
    auto anchor = anchorOf(params, "the pad").value_or(NKUtil::Anchor{0.5, 0.5});
    pad->setAnchor(anchor.anchorX, anchor.anchorY);
    pad->reanchor();
    pad->setPosition(params->get("x").asNumber(), params->get("y").asNumber());

    double padding = params->get("padding").asNumber();
    // Padding widens the area on both sides: images spanning 100 x 100 with a padding of 10 give
    // an area of 120 x 120.
    auto area = nk::Rect::create(pad->width() + 2 * padding, pad->height() + 2 * padding);
    area->setVisible(false);
    // The area is invisible, so it has to be made hit-testable explicitly to receive touches.
    area->setHitTestable(true);
    pad->insert(area);
    pad->placeChild(*area, 0, 0);
    // Anchors again, because the inserted area can change the pad's extent.
    pad->reanchor();

    // The pad stores this closure itself, so a strong pointer inside it would form a cycle and the
    // pad would never be freed.
    std::weak_ptr<nk::Object> weak = pad;
    pad->onButtonTouchClosure = Value(nk::makeFunction1([weak](const nk::Values& a) {
        auto self = std::static_pointer_cast<DPad>(weak.lock());
        // Gives false when the pad is gone or the argument is not a table; a handled touch gives
        // true.
        return Value(self && nk::arg(a, 0).isTable() ? self->onButtonTouch(nk::arg(a, 0).asTable()) : false);
    }));
    pad->addListenerValue("touch", pad->onButtonTouchClosure);
    // A pad taken off the display lets its buttons go, so no repeat hits it.
    pad->onRemoved([](nk::DisplayObject& self) { static_cast<DPad&>(self).releaseAllButtons(); });
    return pad;
}

Value load() {
    // Each direction global holds its own name as text, the same string that arrives as the
    // default button id in the events.
    for (const char* name : {kDPadLeft, kDPadUp, kDPadRight, kDPadDown}) nk::rt().setGlobal(name, Value(name));
    nk::rt().setGlobal("kDPadEvent", Value(kDPadEvent));
    // Called for its side effect: it creates the defaults now, so pads made later share the screen
    // centre as it was at loading.
    defaults();
    return Value(Table::record({{"new", Value(nk::makeFunction1([](const nk::Values& a) {
                                     Value params = nk::arg(a, 0);
                                     // An argument that is not a table is treated like none, and
                                     // the pad is built from the defaults.
                                     return Value(newDPad(params.isTable() ? params.asTable() : nullptr));
                                 }))}}));
}

}  // namespace NKDPad
