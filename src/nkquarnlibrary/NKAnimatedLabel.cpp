/*
 * Builds a label from a text and an optional shadow text, and animates it upwards while it grows
 * and fades out. `play` stores a callback and starts the tween; the tween's end and `stop` both
 * lead to `onCompleteAnimation`, which calls that callback at most once. Removing the label
 * cancels the tween and drops the callback.
 */
#include "nkquarnlibrary/NKAnimatedLabel.hpp"

#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKStyle.hpp"
#include "nkquarnlibrary/NKTable.hpp"

namespace NKAnimatedLabel {

using nk::Table;
using nk::Value;
namespace tw = NKTransitionImproved;

namespace {

constexpr const char* kAnimation = "play";

// One record per runtime, taken from the screen globals when first needed
// (the module's loading asks for it), so later labels share it.
struct Defaults {
    nk::TablePtr record;
};
nk::TablePtr defaults() {
    auto& d = nk::rt().service<Defaults>();
    if (d.record) return d.record;
    return d.record = Table::record({{"label", ""},
                                     {"defaultStyle", 1},
                                     {"shadowOffset", Table::record({{"x", -1}, {"y", 1}})},
                                     {"x", nk::rt().global("centerX").asNumber()},
                                     {"y", nk::rt().global("centerY").asNumber()}});
}

nk::DisplayObjectPtr textIn(const Value& style, const Value& label) {
    return NKStyle::newText(Table::record({{"style", style}, {"label", label}}));
}

}  // namespace

void AnimatedLabel::play(std::function<void()> callback) {
    // Replaces a callback still waiting from an earlier `play`, which is then not called.
    callback_ = std::move(callback);
    tw::TweenParams p;
    // The target is relative to the current position: from y 300 the label moves to 280.
    p.set(tw::kY, y() - 20).set(tw::kXScale, 1.2).set(tw::kYScale, 1.2).set(tw::kAlpha, 0);
    p.time = 500;
    p.transition = "inQuad";
    // A weak pointer, so the tween's callback does not keep the label alive; once it is gone, the
    // callback does nothing.
    std::weak_ptr<nk::DisplayObject> weak = self();
    p.onComplete = [weak](const nk::ObjectPtr&) {
        if (auto label = std::dynamic_pointer_cast<AnimatedLabel>(weak.lock())) label->onCompleteAnimation();
    };
    // Under one id: a running animation is cancelled, never completed.
    startTransition(kAnimation, tw::to(self(), p));
}

void AnimatedLabel::stop() {
    cancelAllTransitions();
    // A cancelled tween does not complete, so the callback is run from here, at once.
    onCompleteAnimation();
}

void AnimatedLabel::onCompleteAnimation() {
    if (!callback_) return;
    // Emptied before the call, so the callback may start `play` again with a new one without
    // losing it.
    auto callback = std::exchange(callback_, {});
    callback();
}

AnimatedLabelPtr create(nk::TablePtr params) {
    if (!params) params = Table::make();
    // Fills the caller's own table. The defaults hold no `shadowStyle`, so a shadow appears only
    // on request.
    NKTable::insertDefaultKeys(params, defaults());
    auto label = std::make_shared<AnimatedLabel>();
    Value shadowStyle = params->get("shadowStyle");
    if (!shadowStyle.isNil()) {
        label->shadow_ = textIn(shadowStyle, params->get("label"));
        Value offset = params->get("shadowOffset");
        label->shadow_->setPosition(offset["x"].asNumber(), offset["y"].asNumber());
        label->insert(label->shadow_);
    }
    label->text_ = textIn(params->get("defaultStyle"), params->get("label"));
    label->text_->setPosition(0, 0);
    label->insert(label->text_);
    label->setPosition(params->get("x").asNumber(), params->get("y").asNumber());
    tw::addImprovedTransitionControlsToTable(*label);
    // A removed label is never called back: its tween ends without completing.
    label->onRemoved([](nk::DisplayObject& self) {
        auto& l = static_cast<AnimatedLabel&>(self);
        l.cancelAllTransitions();
        // Cleared so that a later `stop` on the removed label calls nothing.
        l.callback_ = {};
    });
    return label;
}

nk::Value moduleValue() {
    defaults();
    return Value(Table::record({{"new", Value(nk::makeFunction1([](const nk::Values& a) {
                                     Value params = nk::arg(a, 0);
                                     // Anything but a table becomes null, for which `create` uses
                                     // the defaults alone.
                                     return Value(create(params.isTable() ? params.asTable() : nullptr));
                                 }))}}));
}

}  // namespace NKAnimatedLabel
