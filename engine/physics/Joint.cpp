/*
 * Gives joints handles that may outlive the Box2D joints behind them. The world clears a handle's
 * pointers when its joint goes; from then on the target and force read as zero and setters no
 * longer reach Box2D. A touch joint stores its own frequency and damping ratio, because Box2D is
 * given only the stiffness and damping worked out from them.
 */
#include "engine/physics/Joint.hpp"

#include "engine/physics/Box2DBridge.hpp"
#include "engine/physics/World.hpp"

namespace nk::physics {

Joint::Joint(JointKey, World& world, b2Joint* joint) : world_(&world), b2_(joint) {}

Joint::~Joint() = default;

void Joint::removeSelf() {
    // A second call does nothing, since the first removal cleared both pointers.
    if (world_ && b2_) world_->removeJoint(*this);
}

TouchJoint::TouchJoint(JointKey key, World& world, b2Joint* joint, double frequency, double dampingRatio)
    : Joint(key, world, joint), frequency_(frequency), dampingRatio_(dampingRatio) {
    updateSpring();
}

// The cast holds because `World::newTouchJoint` builds this class only around a joint made from a
// b2MouseJointDef.
b2MouseJoint* TouchJoint::mouse() const { return static_cast<b2MouseJoint*>(b2_); }

Vec TouchJoint::target() const {
    if (!b2_) return {};
    return points(mouse()->GetTarget());
}

void TouchJoint::setTarget(double x, double y) {
    if (b2_) mouse()->SetTarget(metres(x, y));
}

double TouchJoint::maxForce() const { return b2_ ? mouse()->GetMaxForce() : 0; }

void TouchJoint::setMaxForce(double newtons) {
    if (b2_) mouse()->SetMaxForce(static_cast<float>(newtons));
}

void TouchJoint::setFrequency(double hertz) {
    frequency_ = hertz;
    updateSpring();
}

void TouchJoint::setDampingRatio(double ratio) {
    dampingRatio_ = ratio;
    updateSpring();
}

// Box2D takes a spring's stiffness and damping; the frequency and damping
// ratio are turned into them for the masses of the joined bodies.
void TouchJoint::updateSpring() {
    if (!b2_) return;
    float stiffness = 0, damping = 0;
    b2LinearStiffness(stiffness, damping, static_cast<float>(frequency_), static_cast<float>(dampingRatio_),
                      b2_->GetBodyA(), b2_->GetBodyB());
    mouse()->SetStiffness(stiffness);
    mouse()->SetDamping(damping);
}

bool TouchJoint::getNumber(std::string_view name, double& out) const {
    if (name != "targetX" && name != "targetY") return false;
    Vec t = target();
    out = name == "targetX" ? t.x : t.y;
    return true;
}

bool TouchJoint::setNumber(std::string_view name, double value) {
    if (name != "targetX" && name != "targetY") return false;
    // Box2D takes the target as a whole point, so the other coordinate is read back and passed
    // along unchanged.
    Vec t = target();
    if (name == "targetX") {
        setTarget(value, t.y);
    } else {
        setTarget(t.x, value);
    }
    // True means the name is known, even when the joint is gone and nothing was set.
    return true;
}

}  // namespace nk::physics
