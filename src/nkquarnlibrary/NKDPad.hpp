#pragma once
// An on-screen four-way pad: up to four image buttons (left, up, right, down)
// around an optional centre image, under one invisible touch area. A touch
// points at the direction of the triangle it falls in (corners at the pad's
// origin and the touch area's corners); every change goes out as the runtime
// event "dPad" (phase "pressed", "moved" or "released", `button` the button's
// id). With `holdDelayTime` a held button repeats "pressed" every
// `holdRefreshTime` ms once the delay is over. Removing the pad releases its
// buttons and stops its timers.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Value.hpp"
#include "nkquarnlibrary/AnchoredGroup.hpp"
#include "nkquarnlibrary/NKTimer.hpp"

namespace NKDPad {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKDPad";
inline constexpr const char* kDPadEvent = "dPad";
inline constexpr const char* kDPadLeft = "kDPadLeft";
inline constexpr const char* kDPadUp = "kDPadUp";
inline constexpr const char* kDPadRight = "kDPadRight";
inline constexpr const char* kDPadDown = "kDPadDown";

class Button : public AnchoredGroup {
public:
    std::string typeName() const override { return "dPadButton"; }
    nk::Value id;
    std::optional<bool> pressed;  // absent until first set
    nk::DisplayObjectPtr defaultImage, overImage;
    // True shows the over image, false the default one.
    void setPressed(bool pressed);
};
using ButtonPtr = std::shared_ptr<Button>;

class DPad : public AnchoredGroup, public NKTimer::TimerControls {
public:
    static constexpr const char* holdDelayTimerID = "holdDelayTimerID";
    static constexpr const char* holdRefreshTimerID = "holdRefreshTimerID";

    std::string typeName() const override { return "dPad"; }

    // Direction constant (kDPadLeft ...) -> its button; absent directions have none.
    std::map<std::string, ButtonPtr> buttons;
    nk::Value pressedButton;  // id of the pressed button, nil when none
    std::optional<double> holdDelayTime;
    std::optional<double> holdRefreshTime;  // absent: no repeat
    nk::Value onButtonTouchClosure;

    void pressButton(const ButtonPtr& button, nk::TouchId touchId = 0);
    void releaseAllButtons();
    // The button under a content point, or null.
    ButtonPtr buttonAt(double x, double y) const;
    bool onButtonTouch(const nk::TablePtr& event);
    void startHoldDelay();
    void stopHoldDelay();
    void resetHoldDelay();
    void startHoldRefresh();
    void stopHoldRefresh();
    // Sends "pressed" for the held button, with the button as target.
    void refresh();

private:
    void send(const char* phase, const nk::Value& target);
};
using DPadPtr = std::shared_ptr<DPad>;

// Builds the pad from `params`, completed in place with the defaults. Stops
// with "ERROR : NKDPad : new - ..." for a direction without its sheet, its
// descriptor or a frame name, a frame the sheet lacks, or an unknown reference point.
DPadPtr newDPad(const nk::TablePtr& params = nullptr);

// The module record {new}; loading sets kDPadEvent and the direction globals.
nk::Value load();

}  // namespace NKDPad
