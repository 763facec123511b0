/*
 * Builds a cool-down button out of a state button, a masked fill and a two-state machine, and runs
 * its cycle. `newButton` checks the parameters, assembles the parts, works out the slide's end
 * points and only then enters the enabled state, whose entry action needs those parts. From there
 * inputs drive everything: the delay input enters the disabled state, whose entry action starts
 * the slide, and the slide's completion sends the restore input that leads back. `restore` takes
 * the same way back early, after cancelling the slide by its id.
 */
#include "nkquarnlibrary/NKTimedButton.hpp"

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/display/Bitmap.hpp"
#include "nkquarnlibrary/NKStyle.hpp"
#include "nkquarnlibrary/NKTable.hpp"

namespace NKTimedButton {

using nk::Table;
using nk::Value;

namespace {

constexpr const char* kModule = "NKTimedButton";
constexpr const char* kSlide = "delay";

// One record per runtime, so every button that lacks `orientation` shares it.
struct Defaults {
    nk::TablePtr record;
};
// Built on first use and kept by the runtime's service; later calls return the same record.
nk::TablePtr defaults() {
    auto& d = nk::rt().service<Defaults>();
    if (d.record) return d.record;
    return d.record = Table::record({{"fillInitialOffsetX", 0},
                          {"fillInitialOffsetY", -50},
                          {"fillFinalOffsetX", 0},
                          {"fillFinalOffsetY", -50},
                          {"fillOffsetX", 0},
                          {"fillOffsetY", 0},
                          {"delayTime", 1000},
                          {"orientation", Table::record({{"x", 0}, {"y", -1}})}});
}

// The start coordinate: shifted by one fill size against the direction.
double startOf(double offset, double direction, double size) {
    if (direction > 0) return offset - size;
    if (direction < 0) return offset + size;
    return offset;
}

TimedButton& owner(NKStateMachine::Machine& m) { return *m.owner<TimedButton>(); }

// Each state lists one input only: enabled answers kInputDelay, disabled answers kInputRestore.
// The looks and the fill's visibility change in the entry actions alone, so a cool-down ends the
// same way whether the slide finished or `restore` was called.
NKStateMachine::DefinitionPtr definition() {
    auto d = std::make_shared<NKStateMachine::Definition>();
    d->initialState = kEnabled;
    auto& enabled = d->states[Value(kEnabled)];
    enabled.onEnter = [](NKStateMachine::Machine& m, const nk::Values&) {
        owner(m).button()->setState(kEnabled);
        owner(m).fillGroup()->setVisible(false);
    };
    enabled.on(kInputDelay, kDisabled);
    auto& disabled = d->states[Value(kDisabled)];
    disabled.onEnter = [](NKStateMachine::Machine& m, const nk::Values&) {
        TimedButton& b = owner(m);
        b.button()->setState(kDisabled);
        b.fillGroup()->setVisible(true);
        // The slide's callback holds the button weakly, so a running slide does not keep it alive;
        // if the button is gone when the slide completes, nothing happens.
        std::weak_ptr<nk::DisplayObject> weak = b.self();
        b.makeDelayAnimation([weak] {
            if (auto self = std::dynamic_pointer_cast<TimedButton>(weak.lock())) self->transitionWithInput(kInputRestore);
        });
    };
    disabled.on(kInputRestore, kEnabled);
    return d;
}

}  // namespace

void TimedButton::delay() { transitionWithInput(kInputDelay); }

// The slide is cancelled before the state changes. Left running, its completion could send the
// restore input during a later cool-down and cut that one short.
void TimedButton::restore() {
    if (coolingDown()) cancelTransition(kSlide);
    transitionWithInput(kInputRestore);
}

void TimedButton::makeDelayAnimation(std::function<void()> onComplete) {
    // The last slide left the fill at its end point, or wherever it was cancelled, so each one
    // begins by putting it back at the start.
    fillImage_->setPosition(initialX_, initialY_);
    NKTransitionImproved::TweenParams p;
    p.set(NKTransitionImproved::kX, finalX_).set(NKTransitionImproved::kY, finalY_);
    p.time = delayTime_;
    p.onComplete = [onComplete = std::move(onComplete)](const nk::ObjectPtr&) {
        if (onComplete) onComplete();
    };
    // Started under the id that `restore` cancels by; the two must stay the same.
    startTransition(kSlide, NKTransitionImproved::to(fillImage_, p));
}

// Null parameters become an empty record, which then stops at the first required key,
// `enabledButtonParams`.
TimedButtonPtr newButton(nk::TablePtr params) {
    if (!params) params = Table::make();
    NKTable::insertDefaultKeys(params, defaults());
    // None of these keys has a default, so one missing from the caller's record is still nil here.
    for (const char* key : {"enabledButtonParams", "disabledButtonParams", "fillImage", "fillMask"}) {
        if (params->get(key).isNil()) nk::stop(kModule, "new", std::string("params.") + key + " is required");
    }

    auto b = std::make_shared<TimedButton>();
    // The order matters: the looks' places in the list match kEnabled (1) and kDisabled (2), which
    // the entry actions pass to `setState`.
    auto states = Table::list({params->get("enabledButtonParams"), params->get("disabledButtonParams")});
    b->button_ = NKStyle::newStateButton(Table::record({{"initialState", kEnabled}, {"states", Value(states)}}));
    b->button_->setAnchor(0.5, 0.5);
    b->button_->setPosition(0, 0);
    b->insert(b->button_);

    b->fillGroup_ = nk::Group::create();
    b->fillImage_ = NKStyle::newImage(params->get("fillImage"));
    if (!b->fillImage_) nk::stop(kModule, "new", "params.fillImage built no image");
    b->fillGroup_->insert(b->fillImage_);
    b->fillGroup_->record().set("image", Value(b->fillImage_));
    std::string maskFile = params->get("fillMask").asString("");
    auto mask = nk::Mask::load(nk::rt().pathForFile(maskFile, nk::Directory::Resource));
    if (!mask) nk::stop(kModule, "new", "params.fillMask " + maskFile + " could not be loaded");
    b->fillGroup_->setMask(mask);
    b->insert(b->fillGroup_);

    // The start point is shifted by the fill's own size, so the image must exist before the slide
    // can be worked out.
    double w = b->fillImage_->contentWidth(), h = b->fillImage_->contentHeight();
    Value orientation = params->get("orientation");
    b->initialX_ = startOf(params->get("fillInitialOffsetX").asNumber(), orientation["x"].asNumber(), w);
    b->initialY_ = startOf(params->get("fillInitialOffsetY").asNumber(), orientation["y"].asNumber(), h);
    b->finalX_ = params->get("fillFinalOffsetX").asNumber();
    b->finalY_ = params->get("fillFinalOffsetY").asNumber();
    b->fillGroup_->setPosition(params->get("fillOffsetX").asNumber(), params->get("fillOffsetY").asNumber());
    b->delayTime_ = params->get("delayTime").asNumber(1000);

    NKTransitionImproved::addImprovedTransitionControlsToTable(*b);
    // The entry actions reach the button through this owner pointer, so it is set before
    // `resetState`. It is a raw pointer because the machine is a base of the button itself; a
    // shared one would keep the button alive for ever.
    b->setOwner(b.get());
    b->addStateMachine(definition());
    b->resetState();
    // A removed button is never called back: its slide ends without completing.
    b->onRemoved([](nk::DisplayObject& self) { static_cast<TimedButton&>(self).cancelAllTransitions(); });
    return b;
}

nk::Value moduleValue() {
    return Value(Table::record({{"new", Value(nk::makeFunction1([](const nk::Values& a) {
                                     Value params = nk::arg(a, 0);
                                     return Value(newButton(params.isTable() ? params.asTable() : nullptr));
                                 }))}}));
}

}  // namespace NKTimedButton
