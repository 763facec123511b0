/*
 * Runs the opening and closing of a modal prompt as two timed sequences around a touch lock.
 * buildPrompt creates the parts in their hidden state, onStart locks touch and animates them in,
 * and finish locks again, animates them out and pops the content. The content stack is held weakly
 * between start and stop, so each step that needs it has to lock the pointer and allow for it
 * being gone.
 */
#include "nkquarnlibrary/NKContents/NKPromptContent.hpp"

#include <memory>

#include "engine/display/Shapes.hpp"
#include "engine/transitions/Easing.hpp"
#include "nkquarnlibrary/NKCompatibleTransition.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"
#include "nkquarnlibrary/NKStyle.hpp"
#include "nkquarnlibrary/NKTouchLocker.hpp"

namespace NKPromptContent {

using NKContentStack::ContentStackPtr;
using NKContentStack::kTouchLockMargin;

// The insertion order is the layering: the touch blocker lies lowest, the veil covers it and the
// box group is on top.
void Prompt::buildPrompt(const nk::Value& veilColor) {
    const auto& screen = NKScreenDimensions::screen();
    insert(NKTouchLocker::newGlobalLocker(kTouchLockMargin));
    auto veil = std::make_shared<nk::Rect>(screen.screenWidth, screen.screenHeight);
    veil->setPosition(screen.centerX, screen.centerY);
    veil->setFillColor(NKStyle::colorOf(veilColor));
    background_ = veil;
    insert(veil);
    boxGroup_ = std::make_shared<nk::Group>();
    boxGroup_->setPosition(screen.centerX, screen.centerY);
    insert(boxGroup_);
    // The hidden state that onStart animates from: the whole content transparent and the box
    // shrunk to almost nothing.
    setAlpha(0);
    boxGroup_->setScale(0.001, 0.001);
}

void Prompt::onStart(const ContentStackPtr& stack, const nk::Values& rest) {
    Content::onStart(stack, rest);
    stack_ = stack;
    if (stack) NKTouchLocker::lockGlobalTouch(*stack, kTouchLockMargin);
    nk::TransitionParams fadeIn;
    fadeIn.set("alpha", 1);
    fadeIn.time = kFadeTime;
    NKCompatibleTransition::performTransition(gameObject(), self(), std::move(fadeIn), "alphaTransition");
    boxGroup_->setVisible(true);
    // Serves both completion and cancellation of the box's growth, so a cancelled animation still
    // releases the touch lock and still calls opened().
    auto up = [this] {
        if (auto s = stack_.lock()) NKTouchLocker::unlockTouch(*s);
        opened();
    };
    nk::TransitionParams grow;
    grow.set("xScale", 1).set("yScale", 1);
    grow.time = kScaleTime;
    // The box waits for the fade: it grows from 200 ms to 500 ms after the start, and touch stays
    // locked until then.
    grow.delay = kFadeTime;
    grow.transition = nk::easing::outBack;
    grow.onComplete = up;
    grow.onCancel = up;
    NKCompatibleTransition::performTransition(gameObject(), boxGroup_, std::move(grow), "scaleTransition");
}

void Prompt::onStop(const ContentStackPtr& stack, const nk::Values& rest) {
    Content::onStop(stack, rest);
    stack_.reset();
}

void Prompt::finish(std::function<void()> callback) {
    deactivate();
    if (auto stack = stack_.lock()) NKTouchLocker::lockGlobalTouch(*stack, kTouchLockMargin);
    nk::TransitionParams shrink;
    shrink.set("xScale", 0.001).set("yScale", 0.001);
    shrink.time = kCloseScaleTime;
    NKCompatibleTransition::performTransition(gameObject(), boxGroup_, std::move(shrink), "scaleTransition");
    // Shared through a pointer because the closure is copied into both onComplete and onCancel; a
    // flag captured by value would exist once per copy and could not stop a second run.
    auto done = std::make_shared<bool>(false);
    // The stack of this close, kept when a stop forgets it first.
    std::weak_ptr<NKContentStack::ContentStack> closing = stack_;
    auto closed = [this, closing, done, callback = std::move(callback)] {
        if (*done) return;
        *done = true;
        // The pop may release the content: it stays alive to the end of this step.
        auto keep = self();
        setVisible(false);
        if (auto stack = closing.lock()) {
            NKTouchLocker::unlockTouch(*stack);
            stack->popOrStopContent(keep);
        }
        // Runs last, when touch is unlocked and the content has left the stack, so the callback
        // can open another content.
        if (callback) callback();
    };
    nk::TransitionParams fadeOut;
    fadeOut.set("alpha", 0);
    fadeOut.time = kFadeTime;
    // The fade starts as the shrink ends, so closing takes 150 + 200 = 350 ms in all.
    fadeOut.delay = kCloseScaleTime;
    fadeOut.onComplete = closed;
    fadeOut.onCancel = closed;
    NKCompatibleTransition::performTransition(gameObject(), self(), std::move(fadeOut), "alphaTransition");
}

}  // namespace NKPromptContent
