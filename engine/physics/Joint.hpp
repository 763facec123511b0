#pragma once
// Joints between bodies: touch (a spring pulling a point of a body towards a
// movable target), piston (sliding along an axis) and pivot (turning about a
// point). The world creates them; a joint goes when it is removed or when one
// of its bodies goes.
#include <memory>

#include "engine/core/Properties.hpp"
#include "engine/core/Value.hpp"
#include "engine/physics/Units.hpp"

class b2Joint;
class b2MouseJoint;

namespace nk::physics {

class Body;
class World;

// Only the world makes joints; the key lets it make them in its pool's slots.
class JointKey {
    friend class World;
    JointKey() = default;
};

class Joint : public Object {
public:
    Joint(JointKey, World& world, b2Joint* joint);
    ~Joint() override;
    Joint(const Joint&) = delete;
    Joint& operator=(const Joint&) = delete;

    bool removed() const { return b2_ == nullptr; }
    void removeSelf();

protected:
    friend class World;
    World* world_;
    b2Joint* b2_;
};

class TouchJoint : public Joint, public PropertyTarget {
public:
    TouchJoint(JointKey key, World& world, b2Joint* joint, double frequency, double dampingRatio);
    std::string typeName() const override { return "touchJoint"; }

    Vec target() const;
    void setTarget(double x, double y);
    double maxForce() const;  // newtons
    void setMaxForce(double newtons);
    double frequency() const { return frequency_; }  // hertz
    void setFrequency(double hertz);
    double dampingRatio() const { return dampingRatio_; }  // 0 none, 1 critical
    void setDampingRatio(double ratio);

    // "targetX" and "targetY": the target point, for transitions.
    bool getNumber(std::string_view name, double& out) const override;
    bool setNumber(std::string_view name, double value) override;

private:
    b2MouseJoint* mouse() const;
    void updateSpring();
    double frequency_;
    double dampingRatio_;
};

class PistonJoint : public Joint {
public:
    using Joint::Joint;
    std::string typeName() const override { return "pistonJoint"; }
};

class PivotJoint : public Joint {
public:
    using Joint::Joint;
    std::string typeName() const override { return "pivotJoint"; }
};

}  // namespace nk::physics
