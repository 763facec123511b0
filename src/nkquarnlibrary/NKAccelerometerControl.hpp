#pragma once
// A position inside a box driven by the device's tilt: each accelerometer
// reading is mapped onto the screen's axes by the device orientation,
// corrected by the calibration offsets, scaled, clamped and turned into a
// point between the box's edges, and passed on as the runtime event
// "accelerometerControl". It also sums the instantaneous accelerations. It
// draws nothing; its listeners are handles held while active, released by
// `deactivate` or when the control goes.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/RuntimeEvents.hpp"
#include "engine/core/Value.hpp"

namespace NKAccelerometerControl {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKAccelerometerControl";
inline constexpr const char* kAccelerometerControlEvent = "accelerometerControl";
inline constexpr const char* kEmptyOrientations =
    "ERROR : GameControl : addAccelerometerControl - Suported orientations is empty!";

class AccelerometerControl : public nk::Object {
public:
    // `params` completed in place with the module's defaults; stops when
    // `suportedOrientations` is empty.
    explicit AccelerometerControl(const nk::TablePtr& params);
    ~AccelerometerControl() override;
    std::string typeName() const override { return "accelerometerControl"; }

    double xMin, xMax, yMin, yMax;
    double xAcceleration, yAcceleration;
    double xGravityMin, xGravityMax, yGravityMin, yGravityMax;
    double xGravityScale, yGravityScale;
    std::vector<std::string> suportedOrientations;

    double x = 0, y = 0;
    double xGravity = 0, yGravity = 0, xInstant = 0, yInstant = 0;
    double xGravityTotal = 0, yGravityTotal = 0;
    double xGravityOffset = 0, yGravityOffset = 0, xInstantOffset = 0, yInstantOffset = 0;
    double accelerometerXGravity = 0, accelerometerYGravity = 0, accelerometerXInstant = 0, accelerometerYInstant = 0;
    std::string horizontalAxis = "x", verticalAxis = "y";
    double xOrientation = 1, yOrientation = 1;

    struct Mapped {
        double xGravity, yGravity, xInstant, yInstant;
    };
    // The mapped gravity and instant values of a reading (not clamped).
    Mapped getGravityForEvent(const nk::TablePtr& reading);
    // Applies the orientation's row when the control supports it.
    void setOrientation(const std::string& orientation);
    void onChangeOrientation(const nk::TablePtr& event);
    // Handles one reading and sends it on as "accelerometerControl".
    void onAccelerate(const nk::TablePtr& reading);
    void initialize();
    void calibrate();
    void activate();
    void deactivate();
    bool active() const { return readings_ != 0; }

private:
    nk::RuntimeEvents::Id readings_ = 0, orientations_ = 0;
};
using AccelerometerControlPtr = std::shared_ptr<AccelerometerControl>;

AccelerometerControlPtr newAccelerometerControl(const nk::TablePtr& params = nullptr);

// The module record {new}; loading fixes the defaults from the screen edges.
nk::Value moduleValue();

}  // namespace NKAccelerometerControl
