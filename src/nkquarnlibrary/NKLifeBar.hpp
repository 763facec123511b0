#pragma once
// A bar that shows a value as the filled part of a track. The value may span
// several segments of `barValue` each, one fill image per segment, filled one
// after another. Five kinds of animation show the fill (moving the fill
// images or the fill group's mask, scaling either, or rotating the fill
// images), or a routine of the caller's. Every animation runs through the
// tween engine and the bar's own tween controls: the bar is no game object,
// so its owner pauses, resumes and stops it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/Group.hpp"
#include "nkquarnlibrary/NKTransitionImproved.hpp"

namespace NKLifeBar {

inline constexpr const char* kLifeBarAnimationMove = "kLifeBarAnimationMove";
inline constexpr const char* kLifeBarAnimationMoveMask = "kLifeBarAnimationMoveMask";
inline constexpr const char* kLifeBarAnimationScaleFill = "kLifeBarAnimationScaleFill";
inline constexpr const char* kLifeBarAnimationScaleMask = "kLifeBarAnimationScaleMask";
inline constexpr const char* kLifeBarAnimationRotate = "kLifeBarAnimationRotate";

class LifeBar;
// Shows segment `segment` (from 1) at `fraction`; animated or at once, then
// calls `completion` (at once when not animated).
using Animation = std::function<void(LifeBar& bar, int segment, double fraction, bool animated,
                                     std::function<void()> completion)>;
// The kind of that name; null for any other name.
Animation animationKind(const std::string& name);

class LifeBar : public nk::Group, public NKTransitionImproved::TweenControls {
public:
    std::string typeName() const override { return "lifeBar"; }

    std::vector<nk::DisplayObjectPtr> fillImages;
    nk::GroupPtr fillGroup;
    double fillXScale = 1, fillYScale = 1;
    double fillGroupMaskScaleX = 1, fillGroupMaskScaleY = 1;  // only with a mask
    bool hasMask = false;
    double xOrientation = 1, yOrientation = 0;
    double barValue = 0;
    nk::Value totalValue;
    double initialX = 0, finalX = 0, initialY = 0, finalY = 0;
    double initialAngle = 0, finalAngle = 0;
    double fillAnchorX = 0.5, fillAnchorY = 0.5;
    double speed = 1;
    Animation animation;
    std::string transition = "linear";
    double value = 0;  // the last value set

    virtual void setValue(double value, bool animated = false, std::function<void()> onComplete = {});
    virtual void pause() { pauseAllTransitions(); }
    virtual void resume() { resumeAllTransitions(); }
    // Cancels the running tweens: a pending onComplete never runs.
    virtual void stop() { cancelAllTransitions(); }

    // Starts a tween of the bar's curve and keeps it in the bar's controls;
    // `completion` runs when it arrives (one tween of the bar at a time calls back).
    void tween(const nk::DisplayObjectPtr& target, NKTransitionImproved::TweenParams params,
               std::function<void()> completion);
    ~LifeBar() override;

private:
    void showNextStep();
    // The chain of an animated value, kept between values: a bar is set again and again.
    std::vector<std::pair<int, double>> steps_;
    std::size_t nextStep_ = 0;
    bool stepsAnimated_ = false;
    std::function<void()> stepsDone_, tweenDone_;
};
using LifeBarPtr = std::shared_ptr<LifeBar>;

// A life bar with a counting label showing "value/total".
class LabeledLifeBar : public LifeBar {
public:
    nk::DisplayObjectPtr label;
    std::string labelFormat;

    // The label counts to the value; the bar takes no completion routine.
    void setValue(double value, bool animated = false, std::function<void()> onComplete = {}) override;
    void pause() override;
    void resume() override;
    void stop() override;
};
using LabeledLifeBarPtr = std::shared_ptr<LabeledLifeBar>;

// `params` (an absent record: a new one) is completed in place with the defaults.
LifeBarPtr newBar(nk::TablePtr params);
LabeledLifeBarPtr newLabeled(nk::TablePtr params);

// The module's value: loading it defines the five kind names as globals.
nk::Value load();

}  // namespace NKLifeBar
