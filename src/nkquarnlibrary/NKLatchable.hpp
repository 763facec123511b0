#pragma once
// A physics-driven game object that a finger drags and that, let go, travels
// by itself onto the nearest suitable latch: an object of an accepted
// `latchType` (read from its record, like `latchFull`) that its body
// overlaps, or back to the latch it came from. Dragging and travelling are
// touch joints, so the object moves with the engine's spring; the owner learns
// of every step through the callbacks of its configuration. Positions are
// read as they are: the object and its latches live in a layer whose
// coordinates are content coordinates.
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "engine/physics/Joint.hpp"
#include "engine/physics/Units.hpp"
#include "nkquarnlibrary/NKGameObject.hpp"

namespace nk::physics {
class Body;
struct CollisionEvent;
}  // namespace nk::physics

namespace NKLatchable {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKLatchable";
inline constexpr double kPhysicsTimeScale = 450;
inline constexpr double kVelocityEpsilon = 100;
inline constexpr const char* kLatchTravel = "kLatchTravel";

// Ms until the next arrival check, from the body's velocity (points per
// second) and the distances still to go on each axis: along the axis with
// more to go, 0 (the next frame) when the speed along it is kVelocityEpsilon
// or less.
double arrivalWait(nk::physics::Vec velocity, double dX, double dY);

class Latchable : public nk::Group {
public:
    std::string typeName() const override { return "latchable"; }

    nk::TablePtr config;
    nk::DisplayObjectPtr baseRect;
    bool latchControlsActive = false;
    nk::TablePtr latchesTo;     // kind -> true
    nk::TablePtr latches;       // latch -> number of contacts, latches held weakly
    nk::TablePtr currentLatch;  // {latch = true} or empty, held weakly
    std::optional<nk::TouchId> isFocused;
    std::shared_ptr<nk::physics::TouchJoint> dragJoint, latchJoint;

    const NKGameObject::GameObjectPtr& gameObject() const { return gameObject_; }
    std::shared_ptr<nk::physics::Body> body() const;
    // The centre of the base rectangle in the parent's coordinates.
    nk::Point referencePoint() const;

    // Only true switches the controls on.
    void setLatchControlsActive(const nk::Value& active);
    void finishTouch();
    nk::DisplayObjectPtr getPreferredLatch() const;
    nk::DisplayObjectPtr current() const;
    void latchTo(const nk::DisplayObjectPtr& latch);
    void setCurrentLatch(const nk::DisplayObjectPtr& latch);
    void cleanLatches();
    void setLatchReferenceCount(const nk::DisplayObjectPtr& latch, double count);
    void incrementLatchReferenceCount(const nk::DisplayObjectPtr& latch, double increment);
    double latchReferenceCount(const nk::DisplayObjectPtr& latch) const;
    // The listeners: touch answers true while the controls are active.
    bool touch(const nk::TablePtr& event, const nk::Values& rest = {});
    void collision(const nk::physics::CollisionEvent& event);

private:
    friend std::shared_ptr<Latchable> newLatchable(const nk::TablePtr& config);
    void startStep(const nk::Value& active);
    void stopStep();
    void listenTouches(bool on);
    void removeLatchJoint();
    void configure(const std::shared_ptr<nk::physics::TouchJoint>& joint);
    void check(const std::weak_ptr<nk::DisplayObject>& latch, int number);
    void finishTravel(const std::weak_ptr<nk::DisplayObject>& latch, bool hadLatch);
    void call(const char* callback, const nk::Values& args);
    bool accepts(const nk::Value& kind) const;

    NKGameObject::GameObjectPtr gameObject_;
    nk::Value touchListener_;
    std::uint64_t collisionListener_ = 0;
};
using LatchablePtr = std::shared_ptr<Latchable>;

// Builds the latchable, not started. Stops with "ERROR : NKLatchable : new -
// ..." when the default body would have no area (no `shape` and a `width` or
// `height` of 0), and with the physics layer's message when the world is not
// started.
LatchablePtr newLatchable(const nk::TablePtr& config = nullptr);

// The module record {new}.
nk::Value moduleValue();

}  // namespace NKLatchable
