#pragma once
// A physics body attached to a display object. The world creates and removes
// bodies; a body goes when its object is removed from the display. A removed
// body answers its queries with neutral values and ignores its commands.
//
// Units: content points, points per second, degrees, degrees per second;
// forces in newtons and impulses in newton seconds, applied at points given in
// content points.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/ListenerList.hpp"
#include "engine/core/Properties.hpp"
#include "engine/core/Value.hpp"
#include "engine/display/DisplayObject.hpp"
#include "engine/physics/BodyPart.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/Units.hpp"

class b2Body;

namespace nk::physics {

class World;

enum class BodyType { Static, Dynamic, Kinematic };

class Body : public Object, public PropertyTarget {
public:
    Body(World& world, const DisplayObjectPtr& object);
    ~Body() override;
    Body(const Body&) = delete;
    Body& operator=(const Body&) = delete;

    std::string typeName() const override { return "body"; }

    bool removed() const { return b2_ == nullptr; }
    // Removes the body (and its joints) from the world.
    void removeSelf();
    // The object the body is attached to; null once it is gone.
    DisplayObjectPtr object() const { return object_.lock(); }
    std::size_t partCount() const { return partCount_; }
    // The parts as the world made them, in the order they were given (none once removed).
    std::vector<BodyPart> parts() const;

    BodyType bodyType() const;
    void setBodyType(BodyType type);
    bool isActive() const;
    void setActive(bool active);
    bool isAwake() const;
    void setAwake(bool awake);
    // True when every part is a sensor; setting it changes every part.
    bool isSensor() const;
    void setSensor(bool sensor);
    bool isFixedRotation() const;
    void setFixedRotation(bool fixed);
    double gravityScale() const;
    void setGravityScale(double scale);
    double linearDamping() const;
    void setLinearDamping(double damping);
    double angularDamping() const;
    void setAngularDamping(double damping);
    double mass() const;  // kilograms

    Vec linearVelocity() const;
    void setLinearVelocity(double vx, double vy);
    double angularVelocity() const;
    void setAngularVelocity(double degreesPerSecond);
    void applyForce(double fx, double fy, double x, double y);
    void applyLinearImpulse(double ix, double iy, double x, double y);
    void applyTorque(double newtonMetres);
    void applyAngularImpulse(double impulse);

    // What the body is to the game that made it (the game numbers its kinds;
    // 0 until it says), so that contact handlers switch on a number.
    int kind() const { return kind_; }
    void setKind(int kind) { kind_ = kind; }

    using CollisionListener = std::function<void(const CollisionEvent&)>;
    using ListenerId = std::uint64_t;
    ListenerId addCollisionListener(CollisionListener listener);
    void removeCollisionListener(ListenerId id);
    bool hasCollisionListeners() const { return !listeners_.empty(); }
    // Room for `n` listeners, made ahead: a body that listens at each start of its object.
    void reserveCollisionListeners(std::size_t n) { listeners_.reserve(n); }

    // "vx" and "vy": the linear velocity, for transitions.
    bool getNumber(std::string_view name, double& out) const override;
    bool setNumber(std::string_view name, double value) override;

private:
    friend class World;
    void deliver(const CollisionEvent& event);

    World* world_;
    b2Body* b2_ = nullptr;
    std::weak_ptr<DisplayObject> object_;
    DisplayObject* display_;      // the same, for the world's walks: valid while it lives
    nk::ListenerId removalListener_ = 0;  // the object's "finalize" listener that removes the body
    std::size_t index_ = 0;       // position in the world's list
    std::size_t partCount_ = 0;
    int kind_ = 0;
    // The object's transform as last exchanged with the body, to see moves.
    double x_ = 0, y_ = 0, rotation_ = 0;

    nk::ListenerList<CollisionListener> listeners_;
};

}  // namespace nk::physics
