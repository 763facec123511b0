/*
 * Runs the tutorial as a content of the stack, from one fade to another. onStart pushes a fade
 * whose black moment calls show, and meanwhile enters the first page. Touches then drive the state
 * machine, whose end calls finish, as the back key does in help mode. finish pushes a second fade
 * and leaves the stack under black. active_ guards the steps that may come late or twice.
 */
#include "Screens/ContentTutorial/ContentTutorial.hpp"

#include "Constants.hpp"
#include "engine/core/Scope.hpp"
#include "engine/core/SharedFrom.hpp"
#include "Screens/ContentTutorial/ContentTutorialData.hpp"
#include "Screens/ContentTutorial/ContentTutorialStylesheet.hpp"
#include "Screens/ScreenParts.hpp"
#include "nkquarnlibrary/NKBackKeyListeners.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"

namespace ContentTutorial {

using NKContentStack::ContentStack;
using NKContentStack::ContentStackPtr;
using nk::Table;
using nk::Value;

// Params that are not a table, or a callback that is not a function, leave callback_ nil and the
// tutorial closes without calling anything. build comes before installLifecycle because onStart
// uses the state machine that build makes.
std::shared_ptr<Tutorial> Tutorial::create(const Value& params) {
    auto t = std::make_shared<Tutorial>();
    Value callback = params.isTable() ? params["callback"] : Value();
    if (callback.isFunction()) t->callback_ = callback;
    t->build();
    t->installLifecycle();
    return t;
}

void Tutorial::build() {
    const auto& screen = NKScreenDimensions::screen();
    setPosition(0, 0);
    setVisible(false);
    // Insertion order is drawing order: backdrop, then box. Pages are inserted later by the
    // machine and so lie on top of both.
    if (auto bg = ContentTutorialStylesheet::background(screen.centerX, screen.centerY)) insert(bg);
    insert(ScreenParts::generalBox(kBoxWidth, kBoxHeight, screen.centerX, screen.centerY));
    // The machine lives as long as the tutorial; its end closes the tutorial.
    stateMachine_ = std::make_unique<TutorialStateMachine::Machine>(TutorialStateMachine::Machine::Params{
        ContentTutorialData::imageNames(), this, [this](TutorialStateMachine::Machine&) { finish(); }});
}

// Pushes a fade that runs atBlack once the screen is covered. Without a stack it does nothing and
// atBlack is not run.
void Tutorial::pushFade(std::function<void(Tutorial&)> atBlack) {
    if (!contentStack_) return;
    // The fade is another content: a tutorial that has gone meanwhile is left alone.
    auto covered = nk::whileAlive(nk::sharedFrom(*this), std::move(atBlack));
    auto params = Table::record({{"fadeInTime", kFadeTime},
                                 {"fadeOutTime", kFadeTime},
                                 {"onFadeIn", nk::makeFunction([covered](const nk::Values&) {
                                      covered();
                                      return nk::Values{};
                                  }, "tutorialCovered")}});
    contentStack_->pushContentAndStart(Value(Constants::fadeContentScriptFile), {Value(params)});
}

void Tutorial::onStart(const ContentStackPtr& stack, const nk::Values& rest) {
    Content::onStart(stack, rest);
    // Has to be set before pushFade, which returns at once while contentStack_ is null.
    contentStack_ = stack;
    pushFade([](Tutorial& t) { t.show(); });
    // The first page is ready, still hidden, when the fade turns black.
    stateMachine_->resetState();
}

void Tutorial::show() {
    // The tutorial may have been closed before the fade reached black; then it must not appear or
    // take touches.
    if (active_ != true) return;
    setVisible(true);
    if (!touchListener_) touchListener_ = addEventListener("touch", [this](nk::DisplayEvent& e) { return touch(e); });
}

bool Tutorial::touch(const nk::DisplayEvent& event) {
    // Only the lifted finger turns the page, so one tap moves one page although it sends several
    // events. Each phase returns true, which keeps the touch from whatever lies below.
    if (event.phase == "ended") stateMachine_->transitionWithInput(Value(TutorialStateMachine::kNext));
    return true;
}

void Tutorial::finish() {
    if (active_ != true) return;
    // The callback below keeps its own copy of the stack, because onStop resets contentStack_.
    ContentStackPtr stack = contentStack_;
    deactivate();
    pushFade([stack](Tutorial& t) {
        t.setVisible(false);
        // Copied before the pop so that it can be called afterwards, when the tutorial is already
        // off the stack.
        Value callback = t.callback_;
        if (stack) stack->popOrStopContent(t.self());
        if (callback.isFunction()) callback.call();
    });
}

void Tutorial::closeOnBackKey() {
    // A second call returns here, so one tutorial registers at most one back key listener.
    if (active_ != true || backKeyClose_) return;
    backKeyClose_ = nk::makeFunction([this](const nk::Values&) {
        finish();
        return nk::Values{};
    }, "tutorialBackKey");
    // Held by the tutorial's scope as well, so no stop leaves it behind.
    NKBackKeyListeners::insertBackKeyListener(gameObject().scope(), backKeyClose_);
}

// Clears each handle after removing its listener, so a repeated call finds nothing left to remove
// and show or closeOnBackKey would register anew.
void Tutorial::withdraw() {
    if (touchListener_) removeEventListener(touchListener_);
    touchListener_ = 0;
    if (backKeyClose_) NKBackKeyListeners::removeBackKeyListener(backKeyClose_);
    backKeyClose_.reset();
}

void Tutorial::onStop(const ContentStackPtr& stack, const nk::Values& rest) {
    Content::onStop(stack, rest);
    contentStack_.reset();
}

std::shared_ptr<Tutorial> openAsHelp(const ContentStackPtr& stack) {
    if (!stack) return nullptr;
    auto tutorial =
        std::dynamic_pointer_cast<Tutorial>(stack->pushContentAndStart(Value(Constants::tutorialContentScriptFile)));
    // The cast gives null when the pushed content is missing or of another type; the caller then
    // gets null as well.
    if (tutorial) tutorial->closeOnBackKey();
    return tutorial;
}

nk::Value moduleValue() {
    return NKContentStack::contentModule([](ContentStack&, const nk::Values& args) -> nk::DisplayObjectPtr {
        return Tutorial::create(nk::arg(args, 0));
    });
}

}  // namespace ContentTutorial
