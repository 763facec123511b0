// Push buttons at work: touches, states, and the methods callers use.
#include <algorithm>

#include "engine/display/Shapes.hpp"
#include "engine/display/Sprite.hpp"
#include "engine/display/Stage.hpp"
#include "engine/transitions/Transitions.hpp"
#include "nkquarnlibrary/widgetLibrary/ButtonLooks.hpp"
#include "nkquarnlibrary/widgetLibrary/LabelText.hpp"
#include "nkquarnlibrary/widgetLibrary/widget_button.hpp"

namespace widget_button {

// Records the look only; view_, over_, slices_ and the label have to be filled in to match it
// before setState() runs, because the switch there uses them without null tests for most looks.
PushButton::PushButton(nk::Value id, nk::Directory baseDir, Look look)
    : widget::Widget(std::move(id), "button", baseDir), look_(look) {}

// ---- touches ----

bool PushButton::touchListener(nk::DisplayEvent& event) {
    // A hidden button takes no touches, even through invisible hit areas that are hit-testable.
    for (const nk::DisplayObject* o = this; o; o = o->parent()) {
        if (!o->isVisible()) return false;
    }
    auto keep = self();              // a callback may remove the button
    manageButtonTouch(event);
    return true;
}

bool PushButton::withinBounds(const nk::DisplayEvent& event) const {
    return widget::isWithinBounds(*this, event.x, event.y);
}

nk::TablePtr PushButton::eventRecord(const nk::DisplayEvent& event) {
    nk::Value button(self());
    return nk::Table::record({{"name", event.name},
                              {"phase", event.phase},
                              {"x", event.x},
                              {"y", event.y},
                              {"xStart", event.xStart},
                              {"yStart", event.yStart},
                              {"id", static_cast<double>(event.id)},
                              {"time", event.time},
                              {"target", button},
                              {"button", button}});
}

void PushButton::manageButtonTouch(nk::DisplayEvent& event) {
    // A disabled button changes no state and calls nothing, yet touchListener() still returns true
    // for the touch.
    if (!touch_.isEnabled) return;
    // A reference to the live state, so callbacks cleared by withdrawCallbacks() during a call are
    // seen by later reads through t, while hasEvent and eventOnly keep the values worked out here.
    const TouchState& t = touch_;
    bool hasEvent = !t.onEvent.isNil();
    // onDrag does not count here: with onEvent and onDrag given, onEvent receives the moves and
    // onDrag stays silent because of the hasEvent tests below.
    bool eventOnly = hasEvent && t.onPress.isNil() && t.onRelease.isNil();
    nk::TablePtr record = eventRecord(event);
    const std::string& phase = event.phase;

    if (phase == "began") {
        setState("over");
        fadeLabel(0.5);
        if (!t.onPress.isNil() && !hasEvent) t.onPress.call({record});
        // The nine-slice look has no single view to test, so the button stands in for it. The test
        // comes after onPress because that callback may have removed the button, and a removed one
        // must not take the focus.
        nk::DisplayObject* visual = view_ && look_ != Look::NineSlice ? view_.get() : this;
        if (!removed() && visual->parent()) {
            touch_.isFocus = true;
            nk::rt().service<nk::Stage>().setFocus(self(), event.id);
        }
    } else if (touch_.isFocus) {
        // Moves and endings count only after "began" has set isFocus; a touch that started
        // elsewhere and slides onto the button does not press it.
        if (phase == "moved") {
            bool within = withinBounds(event);
            if (!within) {
                setState("default");
                fadeLabel(1);
            } else if (touch_.pressedState != "over") {
                // Reached only on coming back inside: while the finger stays within the bounds
                // pressedState is already "over", so repeated moves do not restart the label fade.
                setState("over");
                fadeLabel(0.5);
            }
            if (!t.onDrag.isNil() && !hasEvent) {
                // Only the record given to onDrag carries this field.
                record->set("withinBounds", within);
                t.onDrag.call({record});
            }
        } else if (phase == "ended" || phase == "cancelled") {
            // A finger lifted outside the bounds skips onRelease but still goes through
            // endTouch(), so the look and the focus are reset either way.
            if (withinBounds(event) && !t.onRelease.isNil() && !hasEvent) {
                // A failing onRelease still lets go of the touch before the failure goes on.
                try {
                    t.onRelease.call({record});
                } catch (...) {
                    endTouch(event.id);
                    throw;
                }
            }
            endTouch(event.id);
        }
    }

    if (eventOnly) {
        // A listener with only onEvent learns of a release outside the button as "cancelled". Just
        // the record changes; event.phase keeps "ended".
        if (phase == "ended" && !withinBounds(event)) record->set("phase", "cancelled");
        t.onEvent.call({record});
    }
}

void PushButton::endTouch(nk::TouchId id) {
    // Undoes what "began" set up: the look, the label's alpha, the focus flag and the stage's
    // focus for this one touch id.
    setState("default");
    fadeLabel(1);
    touch_.isFocus = false;
    nk::rt().service<nk::Stage>().releaseFocus(id);
}

void PushButton::fadeLabel(double alpha) {
    if (!widget::isNewerTheme() || !label_) return;
    nk::TransitionParams p;
    p.set("alpha", alpha);
    p.time = 50;
    nk::rt().service<nk::Transitions>().to(label_, std::move(p));
}

// ---- states ----

void PushButton::setState(const std::string& state) {
    // Whatever is not "over" counts as the default state for visibility and pressedState, while
    // the string itself is passed on as the sequence name and as the key into the colour and scale
    // tables.
    bool over = state == "over";
    switch (look_) {
        case Look::TwoFrame: static_cast<nk::Sprite&>(*view_).setSequence(state); break;
        case Look::ImageFiles:
            view_->setVisible(!over);
            over_->setVisible(over);
            break;
        case Look::NineSlice:
            for (int s = 0; s < 9; ++s) {
                static_cast<nk::Sprite&>(*slices_[s]).setSequence(state);
                // The frame of the new sequence may differ in size, so the slice's wanted size is
                // set again after each switch. A size of 0 leaves that side as the frame gives it.
                if (sliceWidth_[s] > 0) slices_[s]->setWidth(sliceWidth_[s]);
                if (sliceHeight_[s] > 0) slices_[s]->setHeight(sliceHeight_[s]);
            }
            break;
        case Look::Shape: {
            auto& shape = static_cast<nk::Shape&>(*view_);
            // Without a pressed image the shape itself shows the pressed colours.
            shape.setVisible(!over || !over_);
            if (fillColor_) shape.setFillColor(looks::colorOf(fillColor_->get(state)));
            if (hasStroke_) shape.setStrokeColor(looks::colorOf(strokeColor_->get(state)));
            if (over_) over_->setVisible(over);
            break;
        }
        case Look::TextOnly: break;
    }
    showLabelState(state);
    if (extra_.overObject) {
        // The two extra objects swap only when an overObject exists; a defaultObject alone stays
        // as it is in both states.
        extra_.overObject->setVisible(over);
        if (extra_.defaultObject) extra_.defaultObject->setVisible(!over);
    }
    touch_.pressedState = over ? "over" : "default";
    // The view's bounds may have changed with the state, so it is moved back first and the whole
    // block is anchored last, from the final bounds. Looks other than nine-slice need view_ set
    // here, text-only included.
    if (look_ != Look::NineSlice) placeViewAtOrigin();
    anchorContent();
}

void PushButton::showLabelState(const std::string& state) {
    if (!label_) return;
    label_->setFillColor(looks::colorOf(labelColor_->get(state)));
    // A state without a scale entry, or with only one axis given, falls back to 1 for what is
    // missing.
    nk::Value scale = labelScale_->get(state);
    label_->setScale(scale["xScale"].asNumber(1), scale["yScale"].asNumber(1));
}

void PushButton::placeViewAtOrigin() {
    nk::Bounds b = view_->localBounds();
    // Cancels the scaled offset of the view's top-left corner. With xMin -20 and xScale 2, x
    // becomes 40, and the left edge lands at -20 * 2 + 40 = 0.
    view_->setPosition(-b.xMin * view_->xScale(), -b.yMin * view_->yScale());
}

void PushButton::placeLabel(bool withY) {
    // The label's scale is included because showLabelState() may have changed it for the pressed
    // state.
    double lw = label_->localBounds().width() * label_->xScale();
    double x = label_->x();
    if (look_ == Look::NineSlice) {
        const auto& corner = slices_[TopLeft];
        double cw = corner->width();
        if (labelAlign_ == "center") x = nineWidth_ / 2 + labelXOffset_;
        // Side-aligned labels start half a corner in from the edge. With a corner 20 wide and a
        // label 60 wide, x is 10 + 30 = 40, so a label centred on x spans 10 to 70.
        if (labelAlign_ == "left") x = cw / 2 + lw / 2 + labelXOffset_;
        if (labelAlign_ == "right") x = slices_[TopRight]->x() + cw / 2 - lw / 2 + labelXOffset_;
        label_->setX(x);
        // Heights under 30 are treated as 30: a height of 20 gives y = 15 and a height of 44 gives
        // 22, before the offset.
        if (withY) label_->setY(std::max(nineHeight_, 30.0) / 2 + labelYOffset_);
        return;
    }
    // Uses the view's rectangle in its parent, so its position and scale count. Side alignment
    // leaves a margin of 10: for a view from 0 to 200 and a label 60 wide, left gives x = 40 and
    // right gives x = 160.
    nk::Bounds r = looks::rectInLayout(*view_);
    if (labelAlign_ == "center") x = r.xMin + r.width() / 2 + labelXOffset_;
    else if (labelAlign_ == "left") x = r.xMin + lw / 2 + 10 + labelXOffset_;
    else if (labelAlign_ == "right") x = r.xMax - lw / 2 - 10 + labelXOffset_;
    else if (withY) x = 0;
    label_->setX(x);
    if (withY) label_->setY(r.yMin + r.height() / 2 + labelYOffset_);
}

// ---- methods ----

void PushButton::setLabel(const nk::Value& text) {
    if (!label_) return;
    widget::setLabelText(*label_, text.isString() ? text.asString() : text.toString());
    // A new string changes the width, so x is worked out again while y is kept. A text-only button
    // has no background to align with and is just anchored again.
    if (look_ == Look::NineSlice) {
        // "center" keeps x on the nine-slice look.
        if (labelAlign_ != "center") placeLabel(false);
    } else if (look_ != Look::TextOnly) {
        placeLabel(false);
    }
    anchorContent();
}

std::string PushButton::getLabel() const { return label_ ? widget::labelText(*label_) : std::string(); }

bool PushButton::setFillColor(const nk::Paint& paint) {
    // The paint goes to the parts directly and is not stored, so where setState() sets a colour of
    // its own, as for a shape with fillColor_ or a text-only label, the next state change replaces
    // it.
    switch (look_) {
        case Look::NineSlice:
            for (const auto& s : slices_) s->setFillColor(paint);
            break;
        case Look::TextOnly: label_->setFillColor(paint); break;
        default:
            view_->setFillColor(paint);
            if (over_) over_->setFillColor(paint);
    }
    return true;
}

void PushButton::setStrokeColor(nk::Color color) {
    if (look_ == Look::Shape) static_cast<nk::Shape&>(*view_).setStrokeColor(color);
}

void PushButton::loseFocus() {
    setState("default");
    touch_.isFocus = false;
    // Released by object, since no touch id is at hand here, unlike in endTouch().
    nk::rt().service<nk::Stage>().releaseFocus(this);
    // This fade depends on the shape look and hasAlphaFade_, not on the newer-theme flag that
    // fadeLabel() checks.
    if (look_ == Look::Shape && hasAlphaFade_ && label_) {
        nk::TransitionParams p;
        p.set("alpha", 1);
        p.time = 50;
        nk::rt().service<nk::Transitions>().to(label_, std::move(p));
    }
}

void PushButton::withdrawCallbacks() {
    // The button still changes its look and takes the focus without these three; onEvent is not
    // cleared.
    touch_.onPress = {};
    touch_.onDrag = {};
    touch_.onRelease = {};
}

}  // namespace widget_button
