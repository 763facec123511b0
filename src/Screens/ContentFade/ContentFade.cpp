/*
 * Fades a full-screen overlay in and out and uses it to hide the change from one screen to the
 * next. A Fade has two phases, each ended by a callback: onStart fades in, reports onFadeIn and
 * calls finish, which fades out, removes the fade and reports onFadeOut. A leaving screen pushes a
 * fade whose first callback removes that screen and whose second starts the next one; the new
 * screen then pushes its own fade from black. Touch is locked during each phase.
 */
#include "Screens/ContentFade/ContentFade.hpp"

#include "Constants.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Scope.hpp"
#include "engine/core/SharedFrom.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"
#include "nkquarnlibrary/NKStyle.hpp"
#include "nkquarnlibrary/NKTouchLocker.hpp"

namespace ContentFade {

using NKContentStack::ContentStack;
using NKContentStack::ContentStackPtr;

namespace {

// No value means a phase without a transition, which fade() handles differently from a time of 0.
std::optional<double> duration(const nk::TablePtr& p, const char* key) {
    nk::Value v = p->get(key);
    return v.isNumber() ? std::optional<double>(v.asNumber()) : std::nullopt;
}

void call(const nk::Value& f) {
    if (f.isFunction()) f.call();
}

}  // namespace

// With no params the fade goes from alpha 0 to 1 and back to 0, both phases untimed.
std::shared_ptr<Fade> Fade::create(const nk::TablePtr& given) {
    nk::TablePtr p = given ? given : nk::Table::make();
    auto fade = std::make_shared<Fade>();
    fade->initialAlpha = p->get("initialAlpha").asNumber(0);
    fade->fadeInTime = duration(p, "fadeInTime");
    fade->fadeOutTime = duration(p, "fadeOutTime");
    fade->fadeInAlpha = p->get("fadeInAlpha").asNumber(1);
    fade->fadeOutAlpha = p->get("fadeOutAlpha").asNumber(0);
    fade->onFadeIn = p->get("onFadeIn");
    fade->onFadeOut = p->get("onFadeOut");
    fade->keepAlive = p->get("keepAlive").asBool();

    nk::Value sheet = NKRequire::require(std::string(Constants::fadeContentPath) + "ContentFadeStylesheet");
    const auto& screen = NKScreenDimensions::screen();
    fade->overlay_ = NKStyle::newBackground(nk::Table::record({{"style", sheet["background"]["FadeOverlay"]}}));
    fade->overlay_->setPosition(screen.centerX, screen.centerY);
    fade->insert(fade->overlay_);
    fade->setPosition(0, 0);
    // Set before any phase runs, because the first transition starts from this alpha.
    fade->setAlpha(fade->initialAlpha);
    fade->installLifecycle();
    return fade;
}

Fade::~Fade() {
    // Without a game object or a current runtime there is nothing to silence, so the call is
    // skipped.
    if (gameObjectPtr() && nk::Runtime::hasCurrent()) gameObject().fallSilent();
}

// With no time the alpha is not changed here and the callback comes from a zero-delay timer. The
// callback must therefore set the final alpha itself.
void Fade::fade(std::optional<double> time, double alpha, std::function<void(Fade&)> then) {
    // The fade's own transition and timer end with it and when it leaves the display: they hold it plainly.
    auto done = [this, then] { then(*this); };
    if (time) {
        nk::TransitionParams params;
        params.set("alpha", alpha);
        params.time = *time;
        params.onComplete = done;
        gameObject().transitionTo(self(), std::move(params));
    } else {
        gameObject().startTimer(0, [done](const NKPausableTimer::TimerEvent&) { done(); });
    }
}

void Fade::onStart(const ContentStackPtr& stack, const nk::Values& rest) {
    Content::onStart(stack, rest);
    // Weak: the stack is not the fade's, and the fade's end still runs without it.
    std::weak_ptr<ContentStack> weakStack = stack;
    if (stack) NKTouchLocker::lockGlobalTouch(*stack, NKContentStack::kTouchLockMargin);
    fade(fadeInTime, fadeInAlpha, [weakStack](Fade& f) {
        // In an untimed phase this is the only step that applies the target alpha.
        f.setAlpha(f.fadeInAlpha);
        auto s = weakStack.lock();
        // Releases the lock taken in onStart before the callback runs; finish takes a new one for
        // the second phase.
        if (s) NKTouchLocker::unlockTouch(*s);
        call(f.onFadeIn);
        // Without a stack the fade stops here and stays at fadeInAlpha.
        if (s) f.finish(*s);
    });
}

void Fade::finish(ContentStack& stack) {
    deactivate();
    NKTouchLocker::lockGlobalTouch(stack, NKContentStack::kTouchLockMargin);
    // Weak: the stack is not the fade's, and the fade's end still runs without it.
    std::weak_ptr<ContentStack> weakStack = nk::sharedFrom(stack);
    fade(fadeOutTime, fadeOutAlpha, [weakStack](Fade& f) {
        auto keep = f.self();  // the pop removes the fade; its callback still runs
        f.setAlpha(f.fadeOutAlpha);
        // Copied before the pop, so the callback does not depend on what stopping the content does
        // to the fade.
        nk::Value onFadeOut = f.onFadeOut;
        auto s = weakStack.lock();
        // A fade with keepAlive stays on the stack after its end.
        if (s && !f.keepAlive) s->popOrStopContent(keep);
        if (s) NKTouchLocker::unlockTouch(*s);
        // Runs last, when the fade is popped and touch is unlocked, so the callback can push new
        // content.
        call(onFadeOut);
    });
}

// Changes the given table in place. The fade-out is forced to alpha 1 with no time, so the screen
// stays black until the fade is popped; a caller's initialAlpha and fadeInAlpha are kept.
nk::TablePtr toBlackParams(nk::TablePtr p) {
    if (!p) p = nk::Table::make();
    if (p->get("initialAlpha").isNil()) p->set("initialAlpha", 0);
    if (p->get("fadeInAlpha").isNil()) p->set("fadeInAlpha", 1);
    p->set("fadeOutAlpha", 1);
    p->set("fadeOutTime", nk::Value());
    return p;
}

// The mirror case: the fade starts black and its first phase is untimed, so only the fade-out
// shows. Any initialAlpha, fadeInAlpha or fadeInTime of the caller is overwritten.
nk::TablePtr fromBlackParams(nk::TablePtr p) {
    if (!p) p = nk::Table::make();
    p->set("initialAlpha", 1);
    p->set("fadeInAlpha", 1);
    p->set("fadeInTime", nk::Value());
    if (p->get("fadeOutAlpha").isNil()) p->set("fadeOutAlpha", 0);
    return p;
}

// fadeParams must not be null, and its onFadeIn and onFadeOut are overwritten. Without a stack
// nothing happens and next is not started.
void leaveUnderFade(const NKContentStack::ContentStackPtr& stack, const nk::DisplayObjectPtr& screen,
                    const char* fadeFile, const nk::TablePtr& fadeParams, std::string next,
                    std::function<nk::Value()> params, std::function<void(nk::DisplayObject&)> whenCovered) {
    if (!stack) return;
    // The fade calls back into a stack and a screen that are not its own, either of which may go first.
    auto covered = nk::whileAlive(stack, nk::whileAlive(screen, [whenCovered](nk::DisplayObject& me, NKContentStack::ContentStack& s) {
        // Runs before the pop, while the screen is still on the stack but already covered.
        if (whenCovered) whenCovered(me);
        s.popOrStopContent(me.self());
    }));
    fadeParams->set("onFadeIn", nk::makeFunction([covered](const nk::Values&) {
        covered();
        return nk::Values{};
    }));
    // Guards only the stack, because the old screen has been popped by now. params is called here
    // and not earlier, so it sees the state after that; a nil result starts next without an
    // argument.
    auto uncovered = nk::whileAlive(stack, [next, params](NKContentStack::ContentStack& s) {
        nk::Value p = params ? params() : nk::Value();
        s.pushContentAndStart(nk::Value(next), p.isNil() ? nk::Values{} : nk::Values{p});
    });
    fadeParams->set("onFadeOut", nk::makeFunction([uncovered](const nk::Values&) {
        uncovered();
        return nk::Values{};
    }));
    // Comes after both callbacks are set, since Fade::create reads them from the table.
    stack->pushContentAndStart(nk::Value(fadeFile), {nk::Value(fadeParams)});
}

// Call it before onStart, which looks at onFadeOut_ to decide whether the fade gets a callback.
void Screen::enterUnderFade(std::function<void()> onBack, std::function<void()> onFadeOut) {
    NKTouchLocker::lockLocalTouch(*this, NKContentStack::kTouchLockMargin);
    if (onBack) setBackKeyListener(std::move(onBack));
    onFadeOut_ = std::move(onFadeOut);
}

void Screen::onStart(const ContentStackPtr& stack, const nk::Values& rest) {
    Content::onStart(stack, rest);
    // Kept for leaveUnderFade, which has no stack argument.
    contentStack_ = stack;
    if (!stack) return;
    auto params = nk::Table::record({{"fadeOutTime", kScreenFadeTime}});
    if (onFadeOut_) {
        // The fade is another content: a screen that has gone meanwhile starts nothing.
        auto entered = nk::whileAlive(nk::sharedFrom(*this), [](Screen& screen) { screen.onFadeOut_(); });
        params->set("onFadeOut", nk::makeFunction([entered](const nk::Values&) {
            entered();
            return nk::Values{};
        }, "screenEntered"));
    }
    stack->pushContentAndStart(nk::Value(Constants::fadeFromBlackContentScriptFile), {nk::Value(params)});
}

void Screen::onStop(const ContentStackPtr& stack, const nk::Values& rest) {
    // From here on leaveUnderFade finds no stack and only deactivates the screen.
    contentStack_.reset();
    Content::onStop(stack, rest);
}

void Screen::leaveUnderFade(std::string next, std::function<nk::Value()> params,
                            std::function<void(nk::DisplayObject&)> whenCovered) {
    ContentStackPtr stack = contentStack_;
    deactivate();
    ContentFade::leaveUnderFade(stack, self(), Constants::fadeToBlackContentScriptFile,
                                nk::Table::record({{"fadeInTime", kScreenFadeTime}}), std::move(next), std::move(params),
                                std::move(whenCovered));
}

namespace {

// Anything but a table becomes null, which create and both param helpers replace with an empty
// table.
nk::TablePtr paramsArg(const nk::Values& args) {
    const nk::Value& v = nk::arg(args, 0);
    return v.isTable() ? v.asTable() : nullptr;
}

}  // namespace

nk::Value fadeModule() {
    return NKContentStack::contentModule(
        [](ContentStack&, const nk::Values& args) -> nk::DisplayObjectPtr { return Fade::create(paramsArg(args)); });
}

nk::Value toBlackModule() {
    return NKContentStack::contentModule([](ContentStack&, const nk::Values& args) -> nk::DisplayObjectPtr {
        return Fade::create(toBlackParams(paramsArg(args)));
    });
}

nk::Value fromBlackModule() {
    return NKContentStack::contentModule([](ContentStack&, const nk::Values& args) -> nk::DisplayObjectPtr {
        return Fade::create(fromBlackParams(paramsArg(args)));
    });
}

// The colour is opaque black; the visible transparency comes from the alpha of the fade itself.
// Fade::create looks the style up by these two keys.
nk::Value stylesheetModule() {
    const auto& screen = NKScreenDimensions::screen();
    auto overlay = nk::Table::record({{"width", screen.screenWidth},
                                      {"height", screen.screenHeight},
                                      {"color", nk::Table::list({0, 0, 0, 1})}});
    return nk::Value(nk::Table::record({{"background", nk::Table::record({{"FadeOverlay", overlay}})}}));
}

}  // namespace ContentFade
