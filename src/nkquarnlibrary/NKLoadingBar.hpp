#pragma once
// The loading bar (module "nkquarnlibrary.NKLoadingBar"): an optional
// background, fill images in a masked group and an optional foreground. A
// value between `minValue` and `maxValue` becomes a fraction that each fill
// shows by its place ("kLoadingBarAnimationMove") or its scale
// ("kLoadingBarAnimationScale"), at once or animated at (bar speed x fill
// speed) points per ms; a completion routine hears when every fill has
// arrived. The bar is no game object: its owner pauses, resumes and stops it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "nkquarnlibrary/NKTransitionImproved.hpp"

namespace NKLoadingBar {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKLoadingBar";
inline constexpr const char* kLoadingBarAnimationMove = "kLoadingBarAnimationMove";
inline constexpr const char* kLoadingBarAnimationScale = "kLoadingBarAnimationScale";

struct Fill {
    nk::DisplayObjectPtr image;
    double initialX = 0, finalX = 0, initialY = 0, finalY = 0;
    double initialXScale = 1, finalXScale = 1, initialYScale = 1, finalYScale = 1;
    nk::Value speed;      // the entry's own; a positive number for animated changes
    nk::Value animation;  // a built-in name or a function value
};

class LoadingBar;
// Shows `fraction` on one fill, at once or animated, and calls `arrived` once.
using Animation = std::function<void(LoadingBar& bar, Fill& fill, double fraction, bool animated,
                                     std::function<void()> arrived)>;

class LoadingBar : public nk::Group, public NKTransitionImproved::TweenControls {
  public:
    std::string typeName() const override { return "loadingBar"; }

    nk::DisplayObjectPtr background, foreground;
    nk::GroupPtr fillGroup, fillImagesGroup;
    std::vector<Fill> fillImages;
    double minValue = 0, maxValue = 100;
    double value = 0, percent = 0;
    double fillAnchorX = 0.5, fillAnchorY = 0.5;
    double speed = 1;
    std::string transition = "linear";
    double orientationX = 1, orientationY = 0;

    void setValue(double value, bool animated = false, std::function<void()> onComplete = {});
    // Cancels the running change first; `onComplete` runs once every fill has arrived.
    void setPercent(double percent, bool animated = false, std::function<void()> onComplete = {});
    // Cancels the tweens where they stand; the pending completion never comes.
    void stop();
    void pause() { pauseAllTransitions(); }
    void resume() { resumeAllTransitions(); }

    // Starts a tween of the bar's easing and keeps it in the bar's controls.
    void tween(const nk::DisplayObjectPtr& target, NKTransitionImproved::TweenParams params,
               std::function<void()> arrived);

  private:
    unsigned generation_ = 0;  // a change's completions count only while it is the latest
};
using LoadingBarPtr = std::shared_ptr<LoadingBar>;

// The built-in animation of that name; null for any other.
Animation animationKind(const std::string& name);

// `params` is completed in place; stops without `fillImages` (a list), with a
// fill entry without an image, or with an unknown `fillReferencePoint`.
LoadingBarPtr create(nk::TablePtr params);

// {new, animationMove, animationScale}; loading sets the two animation globals.
nk::Value moduleValue();

}  // namespace NKLoadingBar
