#pragma once
// The fade contents (modules "Screens.ContentFade.ContentFade",
// "...ContentFadeToBlack", "...ContentFadeFromBlack"): a screen-sized black
// overlay whose opacity fades in, calls back, fades out, calls back, and
// leaves the stack. Screens push the to-black fade when they leave and the
// from-black fade when they enter; each blocks touches on the stack while it
// animates.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "nkquarnlibrary/NKContentStack.hpp"

namespace ContentFade {

// How long a screen's entering and leaving fades last.
inline constexpr double kScreenFadeTime = 200;

class Fade : public NKContentStack::Content {
public:
    // `new(contentStack, params)`: the general fade, built at `initialAlpha`, not started.
    static std::shared_ptr<Fade> create(const nk::TablePtr& params);
    std::string typeName() const override { return "contentFade"; }
    // Ends the game object's timers and transitions, which hold the fade plainly
    // (its game object may outlive it).
    ~Fade() override;

    // Fades out, then (unless keepAlive) pops itself and calls onFadeOut.
    void finish(NKContentStack::ContentStack& stack);

    double initialAlpha = 0, fadeInAlpha = 1, fadeOutAlpha = 0;
    std::optional<double> fadeInTime, fadeOutTime;  // none: a 0 ms timer instead of a tween
    nk::Value onFadeIn, onFadeOut;
    bool keepAlive = false;
    const nk::DisplayObjectPtr& overlay() const { return overlay_; }

protected:
    void onStart(const NKContentStack::ContentStackPtr& stack, const nk::Values& rest) override;

private:
    // Tweens the opacity over `time` or, without a time, waits for a 0 ms timer; then `then`.
    void fade(std::optional<double> time, double alpha, std::function<void(Fade&)> then);

    nk::DisplayObjectPtr overlay_;
};

// The variants change the caller's record (making one when absent).
nk::TablePtr toBlackParams(nk::TablePtr params);
nk::TablePtr fromBlackParams(nk::TablePtr params);

// How a screen leaves for the next one: pushes the fade at `fadeFile` with
// `fadeParams` (its onFadeIn and onFadeOut set here); once the screen is covered,
// `whenCovered` runs (when given) and the screen is popped or stopped; when the
// fade ends, the content at `next` is pushed and started with what `params` gives
// then (nil: no parameters), so it may read what the screen left behind.
void leaveUnderFade(const NKContentStack::ContentStackPtr& stack, const nk::DisplayObjectPtr& screen,
                    const char* fadeFile, const nk::TablePtr& fadeParams, std::string next,
                    std::function<nk::Value()> params, std::function<void(nk::DisplayObject&)> whenCovered = {});

// A screen of the game flow (map, hangar, briefing, debriefing ...), entering
// under the fade from black and leaving under the fade to black, one call each.
class Screen : public NKContentStack::Content {
public:
    // The stack from start to stop.
    const NKContentStack::ContentStackPtr& contentStack() const { return contentStack_; }

protected:
    // The entering half, called once while building, before anything is added:
    // the screen's own blocker (margin 8) goes in first, so it lies under all
    // its controls and swallows every touch meant for the content below;
    // `onBack` answers the back key while the screen is active (none: the
    // screen has no handler). On start the screen is active, its handler goes
    // to the front of the back-key list and the 200 ms fade from black is
    // pushed over it; `onFadeOut` runs once that fade has cleared.
    void enterUnderFade(std::function<void()> onBack = {}, std::function<void()> onFadeOut = {});
    // The leaving half: deactivates the screen, then leaveUnderFade with the
    // to-black fade of `fadeInTime` 200 and the content at `next`.
    void leaveUnderFade(std::string next, std::function<nk::Value()> params = {},
                        std::function<void(nk::DisplayObject&)> whenCovered = {});

    // Derived screens call these first.
    void onStart(const NKContentStack::ContentStackPtr& stack, const nk::Values& rest) override;
    void onStop(const NKContentStack::ContentStackPtr& stack, const nk::Values& rest) override;

private:
    NKContentStack::ContentStackPtr contentStack_;
    std::function<void()> onFadeOut_;
};

// The module values ({new}).
nk::Value fadeModule();
nk::Value toBlackModule();
nk::Value fromBlackModule();
// The stylesheet module's value: {background = {FadeOverlay}} sized to the screen.
nk::Value stylesheetModule();

}  // namespace ContentFade
