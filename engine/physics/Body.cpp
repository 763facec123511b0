/*
 * Gives a display object's physics body an interface in content points and degrees over a Box2D
 * body that works in metres and radians. The Box2D pointer decides everything: while it is null,
 * queries return neutral values and commands do nothing, so callers may keep a Body after its
 * removal. Removal goes through the world, which as a friend also reaches the private state and
 * deliver.
 */
#include "engine/physics/Body.hpp"

#include <algorithm>

#include "engine/physics/Box2DBridge.hpp"
#include "engine/physics/World.hpp"

namespace nk::physics {

// Null in two cases: the event has no such body, or the body's object is already gone.
DisplayObjectPtr CollisionEvent::target() const { return body ? body->object() : nullptr; }
DisplayObjectPtr CollisionEvent::otherObject() const { return other ? other->object() : nullptr; }

// The object is held weakly, so a body does not keep it alive. The Box2D pointer starts null, so a
// new body counts as removed until it is set.
Body::Body(World& world, const DisplayObjectPtr& object)
    : world_(&world), object_(object), display_(object.get()) {}

Body::~Body() = default;

std::vector<BodyPart> Body::parts() const {
    std::vector<BodyPart> out(b2_ ? partCount_ : 0);
    // Box2D puts new fixtures at the head of its list, so the walk does not follow the order
    // given. The stored index restores it: a fixture marked 2 fills out[1].
    for (b2Fixture* f = b2_ ? b2_->GetFixtureList() : nullptr; f; f = f->GetNext()) {
        std::size_t index = f->GetUserData().pointer;  // its position among the parts given, from 1
        if (index == 0 || index > out.size()) continue;
        BodyPart& p = out[index - 1];
        // A polygon's corners are flattened to x, y, x, y. Its m_radius is only Box2D's collision
        // skin, so the radius is read for other shapes alone.
        if (f->GetType() == b2Shape::e_polygon) {
            const auto* polygon = static_cast<const b2PolygonShape*>(f->GetShape());
            for (int i = 0; i < polygon->m_count; ++i) {
                p.shape.push_back(toPoints(polygon->m_vertices[i].x));
                p.shape.push_back(toPoints(polygon->m_vertices[i].y));
            }
        } else {
            p.radius = toPoints(f->GetShape()->m_radius);
        }
        p.density = f->GetDensity();
        p.friction = f->GetFriction();
        p.bounce = f->GetRestitution();
        const b2Filter& filter = f->GetFilterData();
        p.filter = {filter.categoryBits, filter.maskBits, filter.groupIndex};
        p.isSensor = f->IsSensor();
    }
    return out;
}

void Body::removeSelf() {
    if (world_ && b2_) world_->removeBody(*this);
}

BodyType Body::bodyType() const {
    if (!b2_) return BodyType::Static;
    switch (b2_->GetType()) {
        case b2_staticBody: return BodyType::Static;
        case b2_kinematicBody: return BodyType::Kinematic;
        case b2_dynamicBody: break;
    }
    return BodyType::Dynamic;
}

void Body::setBodyType(BodyType type) {
    if (b2_) b2_->SetType(toB2(type));
}

bool Body::isActive() const { return b2_ && b2_->IsEnabled(); }
void Body::setActive(bool active) {
    if (b2_) b2_->SetEnabled(active);
}

bool Body::isAwake() const { return b2_ && b2_->IsAwake(); }
// Putting a body to sleep also makes Box2D zero its velocities and pending forces, so waking it
// later does not resume the motion.
void Body::setAwake(bool awake) {
    if (b2_) b2_->SetAwake(awake);
}

bool Body::isSensor() const {
    // A body without fixtures is not a sensor; the loop alone would answer true for it.
    if (!b2_ || !b2_->GetFixtureList()) return false;
    for (const b2Fixture* f = b2_->GetFixtureList(); f; f = f->GetNext()) {
        if (!f->IsSensor()) return false;
    }
    return true;
}

void Body::setSensor(bool sensor) {
    if (!b2_) return;
    for (b2Fixture* f = b2_->GetFixtureList(); f; f = f->GetNext()) f->SetSensor(sensor);
}

bool Body::isFixedRotation() const { return b2_ && b2_->IsFixedRotation(); }
// A change of this setting also makes Box2D zero the angular velocity and recompute the mass data.
void Body::setFixedRotation(bool fixed) {
    if (b2_) b2_->SetFixedRotation(fixed);
}

double Body::gravityScale() const { return b2_ ? b2_->GetGravityScale() : 0; }
void Body::setGravityScale(double scale) {
    if (!b2_) return;
    b2_->SetGravityScale(static_cast<float>(scale));
    b2_->SetAwake(true);  // a resting body starts to fall
}

double Body::linearDamping() const { return b2_ ? b2_->GetLinearDamping() : 0; }
void Body::setLinearDamping(double damping) {
    if (b2_) b2_->SetLinearDamping(static_cast<float>(damping));
}

double Body::angularDamping() const { return b2_ ? b2_->GetAngularDamping() : 0; }
void Body::setAngularDamping(double damping) {
    if (b2_) b2_->SetAngularDamping(static_cast<float>(damping));
}

double Body::mass() const { return b2_ ? b2_->GetMass() : 0; }

Vec Body::linearVelocity() const {
    if (!b2_) return {};
    return points(b2_->GetLinearVelocity());
}

void Body::setLinearVelocity(double vx, double vy) {
    if (b2_) b2_->SetLinearVelocity(metres(vx, vy));
}

double Body::angularVelocity() const { return b2_ ? toDegrees(b2_->GetAngularVelocity()) : 0; }
void Body::setAngularVelocity(double degreesPerSecond) {
    if (b2_) b2_->SetAngularVelocity(toRadians(degreesPerSecond));
}

// The force is passed on in newtons and only the point is converted to metres. Away from the
// centre of mass it also turns the body. The last argument wakes a sleeping body; Box2D ignores
// the call unless the body is dynamic.
void Body::applyForce(double fx, double fy, double x, double y) {
    if (b2_) {
        b2_->ApplyForce(b2Vec2(static_cast<float>(fx), static_cast<float>(fy)), metres(x, y), true);
    }
}

// Unlike a force, which acts over the next step's time, an impulse changes the velocity at once.
void Body::applyLinearImpulse(double ix, double iy, double x, double y) {
    if (b2_) {
        b2_->ApplyLinearImpulse(b2Vec2(static_cast<float>(ix), static_cast<float>(iy)), metres(x, y), true);
    }
}

void Body::applyTorque(double newtonMetres) {
    if (b2_) b2_->ApplyTorque(static_cast<float>(newtonMetres), true);
}

void Body::applyAngularImpulse(double impulse) {
    if (b2_) b2_->ApplyAngularImpulse(static_cast<float>(impulse), true);
}

Body::ListenerId Body::addCollisionListener(CollisionListener listener) { return listeners_.add(std::move(listener)); }

void Body::removeCollisionListener(ListenerId id) { listeners_.remove(id); }

void Body::deliver(const CollisionEvent& event) {
    // A listener that removes the body ends the delivery: a removed body is never called back.
    listeners_.walk([&](CollisionListener& fn) {
        // Tested before each listener, so a body already removed when delivery begins calls none.
        if (removed()) return true;
        fn(event);
        return false;
    });
}

bool Body::getNumber(std::string_view name, double& out) const {
    // False means the name is not handled here, and out is left untouched.
    if (name != "vx" && name != "vy") return false;
    Vec v = linearVelocity();
    out = name == "vx" ? v.x : v.y;
    return true;
}

bool Body::setNumber(std::string_view name, double value) {
    if (name != "vx" && name != "vy") return false;
    // The velocity is set as a pair, so the other component is read first and written back: at
    // (30, 40), setting "vx" to 100 gives (100, 40). On a removed body the name is still accepted,
    // but nothing changes.
    Vec v = linearVelocity();
    if (name == "vx") {
        setLinearVelocity(value, v.y);
    } else {
        setLinearVelocity(v.x, value);
    }
    return true;
}

}  // namespace nk::physics
