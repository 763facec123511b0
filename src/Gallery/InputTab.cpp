/*
 * Builds four demos of input controls, each a group whose controls report what they recognize as
 * lines of text. A demo makes its control, connects the control's events to `report`, and ties
 * what must not outlive the demo to the group: on removal whileShown drops a runtime listener and
 * keepWhileShown finishes a control and lets it go. Demos draw around their own origin, while some
 * controls work in content coordinates, so those demos take demoCentre and convert between the
 * two.
 */
#include "Gallery/InputTab.hpp"

#include <cmath>

#include "Gallery/GalleryTab.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/RuntimeEvents.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Text.hpp"
#include "engine/physics/World.hpp"
#include "nkquarnlibrary/NKAccelerometerControl.hpp"
#include "nkquarnlibrary/NKDPad.hpp"
#include "nkquarnlibrary/NKGestureRecognizer.hpp"
#include "nkquarnlibrary/NKLatchable.hpp"
#include "nkquarnlibrary/NKSwipe.hpp"
#include "nkquarnlibrary/NKTouchControl.hpp"

namespace InputTab {

using GalleryTab::Report;
using nk::Table;
using nk::TablePtr;
using nk::Value;

namespace {

constexpr const char* kSheetImage = "assets/Gallery/GalleryInput-sheet.png";
constexpr const char* kSheetInfo = "assets.Gallery.GalleryInput-sheet";
// Areas sit at -110 and 110 and are 180 wide, so they span -200 to -20 and 20 to 200, with 40
// points between them.
constexpr double kPadWidth = 180, kPadHeight = 120, kPadOffset = 110;  // the side-by-side areas
const nk::Color kAreaColour{0.14f, 0.2f, 0.28f, 1};

// Rounds to whole points, so point(12.6, -0.4) gives "13,0". The tilt demo also compares these
// strings to tell whether its dot has moved.
std::string point(double x, double y) {
    return std::to_string(static_cast<int>(std::lround(x))) + "," + std::to_string(static_cast<int>(std::lround(y)));
}

// Listens to a runtime event while `owner` is shown.
void whileShown(const nk::DisplayObjectPtr& owner, const char* event, nk::RuntimeEvents::Listener listener) {
    // Listening starts at once, even before the owner is on screen. The removal closure holds just
    // the id and not the owner, so the two do not keep each other alive.
    auto id = nk::rt().service<nk::RuntimeEvents>().addEventListener(event, std::move(listener));
    owner->onRemoved([id](nk::DisplayObject&) { nk::rt().service<nk::RuntimeEvents>().removeEventListener(id); });
}

// Keeps `thing` alive while `owner` is shown, then runs `done` on it.
template <class T>
void keepWhileShown(const nk::DisplayObjectPtr& owner, std::shared_ptr<T> thing, void (*done)(T&)) {
    // This closure holds a share of the control for as long as the owner stays. `done` runs first,
    // while the control is still whole, and only then is the share given up, without waiting for
    // the owner itself to be destroyed.
    owner->onRemoved([thing, done](nk::DisplayObject&) mutable {
        done(*thing);
        thing.reset();
    });
}

// Puts an area centred on `x` with its caption 10 points under the lower edge, at y = 120 / 2 + 10
// = 70. The rectangle is returned so that the caller can attach listeners to it.
std::shared_ptr<nk::Rect> area(const nk::GroupPtr& into, double x, const std::string& label) {
    auto r = nk::Rect::create(kPadWidth, kPadHeight);
    r->setFillColor(kAreaColour);
    r->setPosition(x, 0);
    into->insert(r);
    into->insert(GalleryTab::caption(label, x, kPadHeight / 2 + 10));
    return r;
}

// A line in the middle of an area that shows what the area last recognized.
std::function<void(const std::string&)> shownIn(const nk::GroupPtr& into, double x) {
    // The cast holds because caption returns the nk::Text that textAt made, under its base type.
    auto text = std::static_pointer_cast<nk::Text>(GalleryTab::caption("", x, 0));
    into->insert(text);
    // The returned function ends up inside listeners and callbacks, so it holds the text weakly:
    // it keeps no removed text alive and does nothing once the text is gone.
    std::weak_ptr<nk::Text> weak = text;
    return [weak](const std::string& what) {
        if (auto t = weak.lock()) t->setText(what);
    };
}

// The name picks both frames: "left" uses gl_dpad_left and, while pressed, gl_dpad_left_over. `dx`
// and `dy` are the button's offset, so the four buttons lie 44 points out along the axes.
TablePtr dpadButton(const std::string& name, double dx, double dy) {
    return Table::record({{"imageSheet", kSheetImage},
                          {"sheetInfo", kSheetInfo},
                          {"defaultImageName", "gl_dpad_" + name},
                          {"overImageName", "gl_dpad_" + name + "_over"},
                          {"xButtonOffset", dx},
                          {"yButtonOffset", dy}});
}

nk::DisplayObjectPtr dpad(const Report& report) {
    auto group = nk::Group::create();
    auto buttons = Table::record({{"center", Value(Table::record({{"imageSheet", kSheetImage},
                                                                  {"sheetInfo", kSheetInfo},
                                                                  {"name", "gl_dpad_centre"}}))},
                                  {"left", Value(dpadButton("left", -44, 0))},
                                  {"up", Value(dpadButton("up", 0, -44))},
                                  {"right", Value(dpadButton("right", 44, 0))},
                                  {"down", Value(dpadButton("down", 0, 44))}});
    auto pad = NKDPad::newDPad(Table::record(
        {{"x", 0}, {"y", -6}, {"padding", 10}, {"holdDelayTime", 500}, {"buttons", Value(buttons)}}));
    group->insert(pad);
    group->insert(GalleryTab::caption("hold a button: it repeats after 500 ms", 0, 76));
    whileShown(group, NKDPad::kDPadEvent, [report](const TablePtr& e) {
        std::string phase = e->get("phase").asString("");
        // Moves are dropped here so that a finger sliding over the pad does not fill the event
        // strip.
        if (phase == "moved") return;
        // The kind of target tells a repeat from a touch: when it is a Button, the line says
        // "repeat" in place of the phase, as in "dPad repeat left". An event without a button name
        // shows "-".
        bool repeat = e->get("target").as<NKDPad::Button>() != nullptr;
        report("dPad " + (repeat ? std::string("repeat") : phase) + " " + e->get("button").asString("-"));
    });
    return group;
}

nk::DisplayObjectPtr pads(const Report& report) {
    auto group = nk::Group::create();
    auto swipePad = area(group, -kPadOffset, "swipe");
    NKSwipe::addSwipeEventListener(swipePad);
    auto showSwipe = shownIn(group, -kPadOffset);
    swipePad->addEventListener(NKSwipe::kSwipeEvent, [report, showSwipe](nk::DisplayEvent& e) {
        std::string direction = nk::get(e.data, "direction").asString("?");
        showSwipe(direction);
        report("swipe " + direction);
        return false;
    });

    // The gesture pad gets a group of its own to pass as `parentGroup`, so that the recognizer's
    // parent does not also contain the swipe pad. The text showing the result stays outside it, in
    // `group`.
    auto gestures = nk::Group::create();
    group->insert(gestures);
    auto gesturePad = area(gestures, kPadOffset, "tap or swipe, one or two fingers");
    auto showGesture = shownIn(group, kPadOffset);
    // Takes the gesture's name and then the number of fingers. One finger gives "finger", other
    // counts give "fingers", and missing arguments read "?, 0 fingers".
    auto callback = nk::makeFunction([report, showGesture](const nk::Values& a) {
        int fingers = nk::arg(a, 1).asInt(0);
        std::string what = nk::arg(a, 0).asString("?") + ", " + std::to_string(fingers) +
                           (fingers == 1 ? " finger" : " fingers");
        showGesture(what);
        report("gesture " + what);
        return nk::Values{};
    });
    auto recognizer = NKGestureRecognizer::newGestureRecognizer(
        Table::record({{"group", Value(gesturePad)}, {"parentGroup", Value(gestures)}, {"callback", Value(callback)}}));
    recognizer->start();
    // Multitouch stays on (as it is by default) when the demo goes.
    keepWhileShown<NKGestureRecognizer::GestureRecognizer>(group, recognizer,
                                                           [](NKGestureRecognizer::GestureRecognizer& r) { r.stop(true); });
    return group;
}

nk::DisplayObjectPtr pointers(const Report& report) {
    auto group = nk::Group::create();
    // Both controls below work in content coordinates, but the shapes are placed relative to the
    // group, so the listeners subtract this point. With a centre of (240, 160), a touch at (130,
    // 160) puts the crosshair at (-110, 0), the middle of its area.
    nk::Point centre = GalleryTab::demoCentre();

    // The control is given this inner group and not the whole demo, which keeps the tilt box out
    // of the group it works on.
    auto touchArea = nk::Group::create();
    group->insert(touchArea);
    area(touchArea, -kPadOffset, "touch control: the latest finger leads");
    auto across = nk::Rect::create(24, 2), down = nk::Rect::create(2, 24);
    for (const auto& line : {across, down}) {
        line->setFillColor(nk::Color{1, 0.8f, 0.3f, 1});
        line->setPosition(-kPadOffset, 0);
        touchArea->insert(line);
    }
    auto control = NKTouchControl::newTouchControl(Table::record({{"group", Value(touchArea)}}));
    control->activate();
    // There is nothing to run at the end; the call is here for the ownership, since the local
    // pointer goes when this function returns.
    keepWhileShown<NKTouchControl::TouchControl>(group, control, [](NKTouchControl::TouchControl&) {});
    std::weak_ptr<nk::Rect> weakAcross = across, weakDown = down;
    whileShown(group, NKTouchControl::kTouchControlEvent, [report, centre, weakAcross, weakDown](const TablePtr& e) {
        double x = e->get("x").asNumber(), y = e->get("y").asNumber();
        for (const auto& weak : {weakAcross, weakDown}) {
            if (auto line = weak.lock()) line->setPosition(x - centre.x, y - centre.y);
        }
        std::string phase = e->get("phase").asString("");
        // The crosshair follows moves too, but they are left out of the report.
        if (phase != "moved") report("touchControl " + phase + " " + point(x, y));
    });

    auto box = area(group, kPadOffset, "tilt (arrow keys in a window)");
    auto dot = nk::Circle::create(8);
    dot->setFillColor(nk::Color{0.95f, 0.45f, 0.3f, 1});
    dot->setPosition(kPadOffset, 0);
    group->insert(dot);
    // The tilt box in content coordinates, which the control takes as its limits. With a centre of
    // (240, 160) they are x from 260 to 440 and y from 100 to 220.
    const double left = centre.x + kPadOffset - kPadWidth / 2, top = centre.y - kPadHeight / 2;
    auto tilt = NKAccelerometerControl::newAccelerometerControl(Table::record(
        {{"xMin", left}, {"xMax", left + kPadWidth}, {"yMin", top}, {"yMax", top + kPadHeight}}));
    tilt->activate();
    keepWhileShown<NKAccelerometerControl::AccelerometerControl>(
        group, tilt, [](NKAccelerometerControl::AccelerometerControl& c) { c.deactivate(); });
    std::weak_ptr<nk::Circle> weakDot = dot;
    // The last point reported, shared so that the listener can change it between calls. It begins
    // as the control's starting point, so a dot that has not moved reports nothing.
    auto shown = std::make_shared<std::string>(point(tilt->x, tilt->y));
    whileShown(group, NKAccelerometerControl::kAccelerometerControlEvent, [report, centre, weakDot, shown](const TablePtr& e) {
        double x = e->get("x").asNumber(), y = e->get("y").asNumber();
        if (auto d = weakDot.lock()) d->setPosition(x - centre.x, y - centre.y);
        // The dot has already been moved, so steps smaller than a point still show. Only the line
        // is held back: going from 260.1 to 260.4 rounds to 260 both times.
        if (point(x, y) == *shown) return;
        *shown = point(x, y);
        report("dot at " + *shown);
    });
    return group;
}

// The board lives in content coordinates: bodies and touch joints meet there.
nk::DisplayObjectPtr latchBoard(const Report& report) {
    auto& world = nk::rt().service<nk::physics::World>();
    world.start();
    nk::Point centre = GalleryTab::demoCentre();
    auto group = nk::Group::create();
    auto holder = nk::Group::create();
    // Cancels the group's own position: a child placed at `centre` in the holder lands on the
    // demo's origin. Without it everything below would be shifted by the centre twice.
    holder->setPosition(-centre.x, -centre.y);
    group->insert(holder);
    group->insert(GalleryTab::caption("drag a token onto a free slot", 0, 60));

    std::vector<nk::DisplayObjectPtr> slots;
    for (int i = 0; i < 4; ++i) {
        auto slot = nk::Rect::create(56, 56);
        slot->setFillColor(kAreaColour);
        slot->setStrokeColor(nk::Color{0.5f, 0.6f, 0.7f, 1});
        slot->setStrokeWidth(2);
        // The slots' centres lie at -120, -40, 40 and 120 from the middle, which leaves 24 points
        // between squares of 56.
        slot->setPosition(centre.x - 120 + 80 * i, centre.y - 8);
        // This type is the key that the tokens name in `latchesTo`; the two must stay the same.
        slot->record().set("latchType", "slot");
        // On a slot this field is its number, 1 to 4. On a token the field of the same name holds
        // the slot object it sits on, as onLatch sets it.
        slot->record().set("slot", i + 1);
        holder->insert(slot);
        // The polygon is the 56-point square around the slot's centre. As a sensor it detects a
        // token over it without pushing the token away.
        world.addBody(slot, nk::physics::BodyType::Static,
                      nk::Values{Value(Table::record({{"shape", Value(Table::list({-28, -28, 28, -28, 28, 28, -28, 28}))},
                                                      {"isSensor", true}}))});
        slots.push_back(slot);
    }
    const nk::Color colours[] = {{0.9f, 0.35f, 0.3f, 1}, {0.35f, 0.75f, 0.4f, 1}, {0.35f, 0.55f, 0.9f, 1}};
    for (int i = 0; i < 3; ++i) {
        // A token's slot is full while it sits there.
        auto onLatch = nk::makeFunction([](const nk::Values& a) {
            auto token = nk::arg(a, 0).as<NKLatchable::Latchable>();
            auto slot = nk::arg(a, 1).as<nk::DisplayObject>();
            if (!token || !slot) return nk::Values{};
            Value was = token->record().get("slot");
            // The old slot is freed before the new one is marked full, and the order matters: a
            // token dropped back on its own slot clears the flag and then sets it again. The other
            // way round, that slot would count as free. On the first latch there is no old slot
            // and this is skipped.
            if (auto old = was.as<nk::DisplayObject>()) old->record().set("latchFull", false);
            slot->record().set("latchFull", true);
            token->record().set("slot", Value(slot));
            return nk::Values{};
        });
        // `i` counts from 0 and gets 1 added, while the slot's number already counts from 1. A
        // call without a slot reports nothing.
        auto onDidLatch = nk::makeFunction([report, i](const nk::Values& a) {
            auto slot = nk::arg(a, 1).as<nk::DisplayObject>();
            if (slot) report("token " + std::to_string(i + 1) + " on slot " + std::to_string(slot->record().get("slot").asInt(0)));
            return nk::Values{};
        });
        auto token = NKLatchable::newLatchable(Table::record({{"width", 44},
                                                              {"height", 44},
                                                              {"latchesTo", Value(Table::record({{"slot", true}}))},
                                                              {"onLatch", Value(onLatch)},
                                                              {"onDidLatch", Value(onDidLatch)}}));
        auto face = nk::Circle::create(20);
        face->setFillColor(colours[i]);
        face->setStrokeColor(nk::Color{0.1f, 0.08f, 0.05f, 1});
        face->setStrokeWidth(2);
        token->insert(face);
        // Token i begins on slot i, so the fourth slot is the one free at the start.
        token->setPosition(slots[i]->x(), slots[i]->y());
        holder->insert(token);
        token->gameObject()->gameObject_start();
        token->setLatchControlsActive(Value(true));
        token->latchTo(slots[i]);
    }
    return group;
}

}  // namespace

nk::Value module() {
    return GalleryTab::moduleRecord({{"dpad", dpad}, {"pads", pads}, {"pointers", pointers}, {"latch", latchBoard}});
}

}  // namespace InputTab
