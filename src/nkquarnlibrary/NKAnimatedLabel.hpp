#pragma once
// The animated label (module "nkquarnlibrary.NKAnimatedLabel"): a styled text,
// with an optional shadow behind it, that on `play` rises 20 points, grows to
// 1.2 times its size and fades out in 500 ms ("inQuad"), then calls back once.
// It stays where the animation left it. Its owner pauses, resumes and stops it;
// removed from the display, it drops its tween and calls nothing.
//
// Parameters (completed in place): `label` (""), `defaultStyle` (1),
// `shadowStyle` (none), `shadowOffset` {x -1, y 1}, `x`/`y` (the content
// centre when the module loads).
#include <functional>
#include <memory>

#include "engine/display/Group.hpp"
#include "nkquarnlibrary/NKTransitionImproved.hpp"

namespace NKAnimatedLabel {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKAnimatedLabel";

class AnimatedLabel : public nk::Group, public NKTransitionImproved::TweenControls {
public:
    const nk::DisplayObjectPtr& text() const { return text_; }
    const nk::DisplayObjectPtr& shadow() const { return shadow_; }
    bool waiting() const { return static_cast<bool>(callback_); }

    // Replaces a waiting callback (which is then never called) and a running animation.
    void play(std::function<void()> callback = {});
    void pause() { pauseAllTransitions(); }
    void resume() { resumeAllTransitions(); }
    // Cancels the animation where it stands and calls the waiting callback.
    void stop();
    void onCompleteAnimation();

private:
    friend std::shared_ptr<AnimatedLabel> create(nk::TablePtr params);
    nk::DisplayObjectPtr text_, shadow_;
    std::function<void()> callback_;
};
using AnimatedLabelPtr = std::shared_ptr<AnimatedLabel>;

AnimatedLabelPtr create(nk::TablePtr params = nullptr);

nk::Value moduleValue();

}  // namespace NKAnimatedLabel
