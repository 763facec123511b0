#pragma once
// The power bar (module "nkquarnlibrary.NKPowerBar"): a track image with a
// marker that runs back and forth along it at a constant speed (points per
// ms) for `animationTimes` legs, or settles on a chosen value. The value is
// the marker's place on the track, 0 at the start point, 100 at the end.
// Start, pause, resume and stop are announced as the runtime event
// "powerBar" {phase, target, value}. The bar is no game object: its owner
// pauses, resumes and stops it.
//
// Parameters (completed in place): `backgroundImage`, `markerImage` (sheet
// frames {imageSheet, sheetInfo, name} or image builders), the insets
// `markerInsetLeft/Top/Right/Bottom` (0), `speed` (0.25), `animationTimes`
// (10), `orientation` {x 0, y 1} (only the signs count).
#include <memory>
#include <optional>

#include "engine/display/Group.hpp"
#include "nkquarnlibrary/NKTransitionImproved.hpp"

namespace NKPowerBar {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKPowerBar";
inline constexpr const char* kEventName = "powerBar";

class PowerBar : public nk::Group, public NKTransitionImproved::TweenControls {
  public:
    std::string typeName() const override { return "powerBar"; }

    nk::DisplayObjectPtr marker;
    double initialX = 0, initialY = 0;  // value 0
    double finalX = 0, finalY = 0;      // value 100
    double speed = 0.25;                // read when a leg begins
    int animationTimes = 10;            // read when a run begins

    std::pair<double, double> getMarkerPositionForValue(double value) const;
    void setValue(double value);
    double getValue() const;
    // Moves the marker in a straight line at `speed`, then calls `onComplete`.
    void animateMarker(double x, double y, std::function<void()> onComplete = {});
    // A run of legs; with `finalCount`, it ends when that many legs remain,
    // moving to `finalValue` first when given. A run still going is ended
    // first (its tweens cancelled; it sends no "stop").
    void start(std::optional<int> finalCount = {}, std::optional<double> finalValue = {});
    // `animationCount` legs, then to `value`, and stop.
    void startWithValue(double value, int animationCount = 0);
    void pause();
    void resume();
    // Ends the run where the marker stands.
    void stop();
    void reset();

  private:
    struct Run;
    void step(const std::shared_ptr<Run>& run, bool forth);
    void announce(const char* phase);
};
using PowerBarPtr = std::shared_ptr<PowerBar>;

// Stops naming the key for an image that is no sheet frame or builder, a
// `speed` that is no positive number, and start and end points that coincide.
PowerBarPtr create(nk::TablePtr params = nullptr);

nk::Value moduleValue();

}  // namespace NKPowerBar
