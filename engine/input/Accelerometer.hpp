#pragma once
// The device's accelerometer and orientation (a service).
//
// Readings: `frequency` times a second of the run's clock the device's gravity
// per axis (units of g; x right, y up the screen, z out of it, so a device
// lying flat reads (0, 0, -1)) and the instantaneous acceleration (the change
// of gravity since the reading before) go out as the runtime event
// "accelerometer" {xGravity, yGravity, zGravity, xInstant, yInstant, zInstant,
// deltaTime}, while anybody listens. The orientation ("portrait",
// "portraitUpsideDown", "landscapeLeft", "landscapeRight", "faceUp",
// "faceDown") starts as "landscapeRight", the game's; each change goes out as
// the runtime event "orientation" with the new name in `type`.
//
// Sources: tests and --script lines set the gravity and the orientation; in a
// window, held arrow keys tilt the device a step at each reading.
#include <string>

#include "engine/core/Runtime.hpp"
#include "engine/time/TimerService.hpp"

namespace nk {

struct AccelerometerReading {
    double xGravity = 0, yGravity = 0, zGravity = -1;
    double xInstant = 0, yInstant = 0, zInstant = 0;
};

class Accelerometer {
public:
    static constexpr const char* kEvent = "accelerometer";
    static constexpr const char* kOrientationEvent = "orientation";
    static constexpr double kDefaultFrequency = 10;
    static constexpr double kMaxFrequency = 100;
    // The arrow keys' tilt: one step a reading while held, up to the limit.
    static constexpr double kKeyStep = 0.25;
    static constexpr double kKeyLimit = 0.5;

    explicit Accelerometer(Runtime& runtime);
    ~Accelerometer();
    Accelerometer(const Accelerometer&) = delete;
    Accelerometer& operator=(const Accelerometer&) = delete;

    // Readings a second, for the whole run; kept within 1..kMaxFrequency (a
    // number that is not finite keeps the rate as it is).
    void setFrequency(double perSecond);
    double frequency() const { return frequency_; }

    // The device's gravity from now on; the next readings report it.
    void setGravity(double x, double y, double z);
    void setGravity(double x, double y) { setGravity(x, y, gravity_.zGravity); }
    const AccelerometerReading& gravity() const { return gravity_; }
    // Sends one reading at once, as given.
    void send(const AccelerometerReading& reading);

    static bool isOrientation(const std::string& name);
    const std::string& orientation() const { return orientation_; }
    // Sends "orientation" when the name differs from the current one; stops
    // with a message for a name that is no orientation.
    void setOrientation(const std::string& name);

    // An arrow key ("left", "right", "up", "down") going "down" or "up"; false
    // for any other key.
    bool arrowKey(const std::string& phase, const std::string& keyName);

private:
    void restart();
    void onReading();
    void stepKeys();

    Runtime& runtime_;
    double frequency_ = kDefaultFrequency;
    TimerId timer_ = 0;
    double lastTime_ = -1;
    AccelerometerReading gravity_;
    AccelerometerReading previous_;
    std::string orientation_ = "landscapeRight";
    // The arrow key held on each axis: -1, 0 or 1.
    int keyX_ = 0, keyY_ = 0;
};

}  // namespace nk
