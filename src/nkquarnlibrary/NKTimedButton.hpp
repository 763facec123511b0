#pragma once
// The timed button (module "nkquarnlibrary.NKTimedButton"): a two-look state
// button (1 enabled, 2 disabled) under a masked fill. `delay()` starts the
// cool-down: the disabled look shows and the fill slides under its mask from
// the start point to the end point in `delayTime` ms; when the slide ends the
// enabled look returns and the fill hides. The button wires no touch handler
// of its own (owners put theirs into the looks' records) and follows no
// screen broadcasts: its owner pauses, resumes and stops it.
//
// Parameters (completed in place): `enabledButtonParams`,
// `disabledButtonParams` (push-button records), `fillImage` (image params),
// `fillMask` (mask file in the resource directory), all required; the fill's
// `fillInitialOffsetX/Y` (0, -50), `fillFinalOffsetX/Y` (0, -50),
// `fillOffsetX/Y` (0, 0), `delayTime` (1000) and `orientation` {x 0, y -1},
// of which only the signs count: the start is shifted one fill size against
// the slide, so the fill enters the mask from that side.
#include <memory>

#include "engine/display/Group.hpp"
#include "nkquarnlibrary/NKStateButton.hpp"
#include "nkquarnlibrary/NKStateMachine.hpp"
#include "nkquarnlibrary/NKTransitionImproved.hpp"

namespace NKTimedButton {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKTimedButton";
inline constexpr const char* kInputDelay = "kInputDelay";
inline constexpr const char* kInputRestore = "kInputRestore";
inline constexpr int kEnabled = 1;
inline constexpr int kDisabled = 2;

class TimedButton : public nk::Group,
                    public NKStateMachine::Machine,
                    public NKTransitionImproved::TweenControls {
public:
    const NKStateButton::StateButtonPtr& button() const { return button_; }
    const nk::GroupPtr& fillGroup() const { return fillGroup_; }
    const nk::DisplayObjectPtr& fillImage() const { return fillImage_; }
    double initialX() const { return initialX_; }
    double initialY() const { return initialY_; }
    double finalX() const { return finalX_; }
    double finalY() const { return finalY_; }
    double delayTime() const { return delayTime_; }
    bool coolingDown() const { return state() == nk::Value(kDisabled); }

    // Starts the cool-down; ignored during one.
    void delay();
    // Ends a cool-down at once, cancelling its slide, so a later delay() runs its full time.
    void restore();
    // Hold and continue the slide; time paused does not count.
    void pause() { pauseAllTransitions(); }
    void resume() { resumeAllTransitions(); }
    // Cancels the slide where it stands: the button stays disabled until restore().
    void stop() { cancelAllTransitions(); }
    // Puts the fill at the start point and slides it to the end point, then calls onComplete.
    void makeDelayAnimation(std::function<void()> onComplete);

private:
    friend std::shared_ptr<TimedButton> newButton(nk::TablePtr params);
    NKStateButton::StateButtonPtr button_;
    nk::GroupPtr fillGroup_;
    nk::DisplayObjectPtr fillImage_;
    double initialX_ = 0, initialY_ = 0, finalX_ = 0, finalY_ = 0, delayTime_ = 1000;
};
using TimedButtonPtr = std::shared_ptr<TimedButton>;

// Returned enabled with the fill hidden. Stops when a required key is missing
// or the mask does not load.
TimedButtonPtr newButton(nk::TablePtr params);

nk::Value moduleValue();

}  // namespace NKTimedButton
