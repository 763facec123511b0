/*
 * Shows a simple labelled panel as a content of a stack and lets a touch dismiss it. create()
 * builds it hidden, onStart() fades it in and listens for a touch, and finish() fades it out and
 * then takes it off the stack. Touch is locked when either fade starts and unlocked from the
 * callback that ends it. Stack and content are held weakly in the callbacks, so a pending fade or
 * listener keeps neither alive.
 */
#include "nkquarnlibrary/NKDefaultContent.hpp"

#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"
#include "nkquarnlibrary/NKTouchLocker.hpp"

namespace NKDefaultContent {

using NKContentStack::ContentStack;
using NKContentStack::ContentStackPtr;

namespace {

struct ModuleState {
    // Extra arguments of the module's `new` are ignored; the stack alone is enough to build this
    // content.
    nk::Value module = NKContentStack::contentModule(
        [](ContentStack& stack, const nk::Values&) -> nk::DisplayObjectPtr { return DefaultContent::create(stack); });
};

}  // namespace

const nk::Value& moduleValue() { return nk::rt().service<ModuleState>().module; }

std::shared_ptr<DefaultContent> DefaultContent::create(ContentStack& stack) {
    auto c = std::make_shared<DefaultContent>();
    c->stack_ = std::static_pointer_cast<ContentStack>(stack.self());
    const auto& screen = NKScreenDimensions::screen();
    double cx = screen.centerX, cy = screen.centerY;

    c->panel_ = nk::Rect::create(100, 100);
    c->panel_->setFillColor(nk::Color{0.75f, 0.25f, 1, 0.75f});
    c->panel_->setPosition(cx, cy);
    c->insert(c->panel_);

    nk::TextOptions text;
    text.text = "ContentStack\nDefault Content";
    text.font = "Helvetica";
    text.fontSize = 10;
    text.width = 100;
    text.align = nk::TextAlign::Center;
    c->label_ = nk::Text::create(text);
    c->label_->setPosition(cx, cy);
    c->insert(c->label_);

    c->setVisible(false);
    c->setAlpha(0);
    c->setPosition(0, 0);
    c->installLifecycle();
    return c;
}

void DefaultContent::fadeTo(double alpha, std::function<void(DefaultContent&)> then) {
    std::weak_ptr<DefaultContent> weak = std::static_pointer_cast<DefaultContent>(self());
    auto done = [weak, then] {
        if (auto c = weak.lock()) then(*c);
    };
    nk::TransitionParams params;
    params.set("alpha", alpha);
    // Cancelling counts as an end too, because callers release the touch lock and leave the stack
    // in `then`; an interrupted fade would otherwise skip both.
    params.onComplete = done;
    params.onCancel = done;
    gameObject().transitionTo(self(), std::move(params));
}

void DefaultContent::onStart(const ContentStackPtr& stack, const nk::Values& rest) {
    Content::onStart(stack, rest);
    std::weak_ptr<ContentStack> weakStack = stack;
    // Without a stack nothing is locked, and the fade's callback then finds no stack to unlock, so
    // the two stay paired.
    if (stack) NKTouchLocker::lockGlobalTouch(*stack, NKContentStack::kTouchLockMargin);
    // create() left the group invisible with alpha 0, so it has to be made visible before the fade
    // can be seen.
    setVisible(true);
    fadeTo(1, [weakStack](DefaultContent&) {
        if (auto s = weakStack.lock()) NKTouchLocker::unlockTouch(*s);
    });
    std::weak_ptr<DefaultContent> weak = std::static_pointer_cast<DefaultContent>(self());
    touchListener_ = addEventListener("touch", [weak](nk::DisplayEvent& e) {
        auto c = weak.lock();
        if (c && e.phase == "began") {
            if (auto s = c->stack_.lock()) c->finish(*s);
        }
        return false;
    });
}

void DefaultContent::withdraw() {
    if (touchListener_) removeEventListener(touchListener_);
    // Clearing the id lets withdraw() run again without removing a listener twice.
    touchListener_ = 0;
}

void DefaultContent::finish(ContentStack& stack) {
    deactivate();
    NKTouchLocker::lockGlobalTouch(stack, NKContentStack::kTouchLockMargin);
    std::weak_ptr<ContentStack> weakStack = std::static_pointer_cast<ContentStack>(stack.self());
    fadeTo(0, [weakStack](DefaultContent& c) {
        c.setVisible(false);
        if (auto s = weakStack.lock()) {
            NKTouchLocker::unlockTouch(*s);
            // Leaving the stack waits for the fade's end, so the content is still in place while
            // it disappears. If the stack is gone by then, the content is only hidden.
            s->popOrStopContent(c.self());
        }
    });
}

}  // namespace NKDefaultContent
