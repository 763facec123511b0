/*
 * Keeps a Box2D world and the display objects in step. Box2D's bodies and joints carry raw
 * pointers to their handles as user data, while the world's lists own those handles; each removal
 * therefore cuts the link on both sides before the handle is let go. Each step copies moved
 * objects in, simulates, copies moved bodies out and only then delivers the contacts recorded on
 * the way. Listeners can change the world during that delivery, so the loops there and in the
 * frame hook look at the current state again on every pass.
 */
#include "engine/physics/World.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Error.hpp"
#include "engine/core/SlotPool.hpp"
#include "engine/physics/Box2DBridge.hpp"

namespace nk::physics {

static_assert(World::kFarthestStepPoints == b2_maxTranslation * kPointsPerMetre,
              "kFarthestStepPoints is the simulation's translation limit");
// `addBody` copies vertices into an array of b2_maxPolygonVertices entries; a larger part limit
// would let it write past the end.
static_assert(kMaxPolygonVertices == b2_maxPolygonVertices, "a part holds no more vertices than Box2D takes");

namespace {
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// Steps due within a quarter step are taken now, so a frame clock that jitters
// around 1/60 s still gives one step a frame.
constexpr double kStepTolerance = 0.25;

// The pointer is the one `addBody` stored in the body definition.
Body* bodyOfFixture(b2Fixture* f) { return reinterpret_cast<Body*>(f->GetBody()->GetUserData().pointer); }

}  // namespace

// Records contacts during the step; nothing else may run inside it.
class World::Contacts : public b2ContactListener {
public:
    explicit Contacts(World& w) : world_(w) {}
    void BeginContact(b2Contact* c) override {
        world_.record(CollisionPhase::Began, c->GetFixtureA(), c->GetFixtureB());
    }
    void EndContact(b2Contact* c) override {
        world_.record(CollisionPhase::Ended, c->GetFixtureA(), c->GetFixtureB());
    }

private:
    World& world_;
};

// Joints that Box2D removes together with one of their bodies.
class World::Goodbyes : public b2DestructionListener {
public:
    explicit Goodbyes(World& w) : world_(w) {}
    // Box2D calls this for joints that fall with a body, not for those passed to DestroyJoint,
    // which is why `removeJoint` calls `jointGone` itself.
    void SayGoodbye(b2Joint* joint) override { world_.jointGone(joint); }
    // Fixtures have no handles of their own, so there is nothing to clear.
    void SayGoodbye(b2Fixture*) override {}

private:
    World& world_;
};

World::World(Runtime& runtime) : runtime_(runtime) {}

World::~World() {
    // The bodies' listeners and the frame hook both capture `this`, so both must be gone before
    // the world is.
    stop();
    if (hook_) runtime_.removeFrameHook(hook_);
}

void World::start() {
    // After a pause the world is still there and simply resumes; after a stop a new one is made
    // with the gravity last set.
    if (!b2_) {
        b2_ = std::make_unique<b2World>(b2Vec2(static_cast<float>(gravity_.x), static_cast<float>(gravity_.y)));
        contacts_ = std::make_unique<Contacts>(*this);
        goodbyes_ = std::make_unique<Goodbyes>(*this);
        b2_->SetContactListener(contacts_.get());
        b2_->SetDestructionListener(goodbyes_.get());
        b2BodyDef ground;
        // A default definition makes a static body at the origin. It gets no fixtures, so nothing
        // can collide with it.
        ground_ = b2_->CreateBody(&ground);
    }
    // The hook survives a stop and is added only once; a second one would step the world twice a
    // frame.
    if (!hook_) hook_ = runtime_.addFrameHook(FramePhase::Physics, [this](const FrameInfo& f) { onFrame(f); });
    running_ = true;
}

void World::pause() { running_ = false; }

void World::stop() {
    running_ = false;
    pendingSeconds_ = 0;
    events_.clear();
    // Handles held elsewhere must read as removed before the Box2D objects they point to are
    // destroyed.
    for (auto& j : joints_) {
        j->b2_ = nullptr;
        j->world_ = nullptr;
    }
    for (auto& b : bodies_) {
        b->b2_ = nullptr;
        b->world_ = nullptr;
        // `display_` is a plain pointer, usable only while the weak reference shows that the
        // object lives.
        if (!b->object_.expired()) b->display_->removeEventListener(b->removalListener_);
    }
    // Handles may outlive the lists; they are all marked removed by now.
    auto joints = std::move(joints_);
    // The local lists hold the handles until the function returns, so whatever their release sets
    // off finds the world already emptied.
    auto bodies = std::move(bodies_);
    joints_.clear();
    bodies_.clear();
    byObject_.clear();
    if (b2_) {
        b2_->SetContactListener(nullptr);
        b2_->SetDestructionListener(nullptr);
    }
    b2_.reset();
    ground_ = nullptr;
}

void World::setGravity(double gx, double gy) {
    gravity_ = {gx, gy};
    if (b2_) b2_->SetGravity(b2Vec2(static_cast<float>(gx), static_cast<float>(gy)));
}

std::shared_ptr<Body> World::addBody(const DisplayObjectPtr& object, BodyType type, const Values& partRecords) {
    std::vector<BodyPart> parts;
    parts.reserve(partRecords.size());
    // All records are read before the other overload runs, so a bad one stops the call with no
    // body made or replaced.
    for (const Value& r : partRecords) parts.push_back(bodyPartFromRecord(r));
    return addBody(object, type, parts);
}

std::shared_ptr<Body> World::addBody(const DisplayObjectPtr& object, BodyType type,
                                     const std::vector<BodyPart>& parts) {
    if (!b2_) nk::stop("physics", "addBody", "the physics world is not started");
    if (!object) nk::stop("physics", "addBody", "a body needs an object");
    if (object->removed()) nk::stop("physics", "addBody", "the object has been removed");
    if (parts.empty()) nk::stop("physics", "addBody", "a body needs at least one part");
    for (const BodyPart& p : parts) checkBodyPart(p);
    // Comes after all the checks, so a refused call leaves the object's present body in place.
    removeBody(*object);

    auto body = makePooled<Body>(*this, object);
    body->x_ = object->x();
    body->y_ = object->y();
    body->rotation_ = object->rotation();
    // A "finalize" listener of its own rather than `onRemoved`: a capture this small stays inside the listener.
    body->removalListener_ = object->addEventListener("finalize", [this](DisplayEvent& e) {
        removeBody(*e.target);
        return false;
    });

    b2BodyDef def;
    def.type = toB2(type);
    def.position = metres(body->x_, body->y_);
    def.angle = toRadians(body->rotation_);
    // Contacts find their way back to the handle through this address. It stays valid because
    // `removeBody` holds the handle until the Box2D body is destroyed.
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(body.get());
    body->b2_ = b2_->CreateBody(&def);

    for (std::size_t i = 0; i < parts.size(); ++i) {
        const BodyPart& p = parts[i];
        // Both shapes are declared outside the branches because `fd.shape` points at one of them
        // until CreateFixture has made its own copy.
        b2PolygonShape polygon;
        b2CircleShape circle;
        b2FixtureDef fd;
        if (!p.shape.empty()) {
            b2Vec2 vertices[b2_maxPolygonVertices];
            std::size_t n = p.shape.size() / 2;
            for (std::size_t v = 0; v < n; ++v) vertices[v] = metres(p.shape[2 * v], p.shape[2 * v + 1]);
            polygon.Set(vertices, static_cast<int32>(n));
            fd.shape = &polygon;
        } else {
            circle.m_radius = toMetres(p.radius);
            fd.shape = &circle;
        }
        fd.density = static_cast<float>(p.density);
        fd.friction = static_cast<float>(p.friction);
        fd.restitution = static_cast<float>(p.bounce);
        fd.isSensor = p.isSensor;
        fd.filter.categoryBits = p.filter.categoryBits;
        fd.filter.maskBits = p.filter.maskBits;
        fd.filter.groupIndex = p.filter.groupIndex;
        // Part numbers start at 1, and this is the number that collision events report.
        fd.userData.pointer = i + 1;
        body->b2_->CreateFixture(&fd);
    }
    body->partCount_ = parts.size();
    // Remembers the place in `bodies_`, so that removal needs no search.
    body->index_ = bodies_.size();
    bodies_.push_back(body);
    byObject_[object.get()] = body.get();
    return body;
}

std::shared_ptr<Body> World::bodyOf(const DisplayObject& object) const {
    auto it = byObject_.find(&object);
    // The map is keyed by address, and a new object may sit where a dead one was. An entry whose
    // own object has expired does not belong to the object asked about.
    if (it == byObject_.end() || it->second->object_.expired()) return nullptr;
    return std::static_pointer_cast<Body>(it->second->shared_from_this());
}

bool World::removeBody(const DisplayObject& object) {
    auto it = byObject_.find(&object);
    if (it == byObject_.end()) return false;
    removeBody(*it->second);
    return true;
}

void World::removeBody(Body& body) {
    if (body.removed() || body.world_ != this) return;
    // `forget` drops the world's reference, which may be the last, while `body` is still in use.
    std::shared_ptr<Body> keep = bodies_[body.index_];
    b2Body* b = body.b2_;
    body.b2_ = nullptr;  // removed from here on: it hears nothing more
    // Box2D ends the body's contacts (recorded as "ended" for the other
    // bodies) and says goodbye to its joints.
    b2_->DestroyBody(b);
    forget(body);
}

void World::forget(Body& body) {
    std::size_t i = body.index_;
    // The last body fills the gap and takes over its index: removing A from [A, B, C] gives [C,
    // B], with C now at 0. The order of bodies is therefore not stable.
    if (i + 1 != bodies_.size()) {
        bodies_[i] = std::move(bodies_.back());
        bodies_[i]->index_ = i;
    }
    bodies_.pop_back();
    // The entry is erased only if it still names this body, so another body's entry under the same
    // address is kept.
    if (auto it = byObject_.find(body.display_); it != byObject_.end() && it->second == &body) byObject_.erase(it);
    // The body no longer goes with its object.
    if (!body.object_.expired()) body.display_->removeEventListener(body.removalListener_);
    body.world_ = nullptr;
}

Body& World::checkedBody(Body& body, const char* function) const {
    if (body.removed() || body.world_ != this) nk::stop("physics", function, "the body has been removed");
    return body;
}

Body& World::jointBody(Body& body) {
    checkedBody(body, "newJoint");
    // A joint holds its bodies where they stand: an object moved since the last step is taken where it is now.
    followObject(body);
    return body;
}

template <class J>
std::shared_ptr<J> World::keepJoint(std::shared_ptr<J> joint) {
    // Cast to Joint first, because `jointGone` turns the number back into a Joint pointer; a
    // pointer to the derived class need not have the same address.
    joint->b2_->GetUserData().pointer = reinterpret_cast<std::uintptr_t>(static_cast<Joint*>(joint.get()));
    joints_.push_back(joint);
    return joint;
}

std::shared_ptr<TouchJoint> World::newTouchJoint(Body& body, double x, double y) {
    jointBody(body);
    b2MouseJointDef def;
    def.bodyA = ground_;
    def.bodyB = body.b2_;
    def.target = metres(x, y);
    // The limit scales with the mass, so heavy and light bodies can be pulled alike: a 2 kg body
    // gets 2000 newtons.
    def.maxForce = 1000.0f * body.b2_->GetMass();
    b2Joint* j = b2_->CreateJoint(&def);
    // Creating a joint does not wake a body, and a sleeping one would ignore the pull.
    body.b2_->SetAwake(true);
    return keepJoint(makePooled<TouchJoint>(JointKey{}, *this, j, 5.0, 0.7));
}

std::shared_ptr<PistonJoint> World::newPistonJoint(Body& a, Body& b, double x, double y, double axisX,
                                                   double axisY) {
    jointBody(a);
    jointBody(b);
    if (&a == &b) nk::stop("physics", "newJoint", "a joint needs two different bodies");
    double length = std::hypot(axisX, axisY);
    // Written as a negation so that a NaN length is refused along with zero.
    if (!(length > 0)) nk::stop("physics", "newJoint", "a piston joint needs an axis");
    b2PrismaticJointDef def;
    // The axis is a direction, so it is scaled to length 1 and not converted to metres: (3, 4)
    // becomes (0.6, 0.8).
    def.Initialize(a.b2_, b.b2_, metres(x, y),
                   b2Vec2(static_cast<float>(axisX / length), static_cast<float>(axisY / length)));
    return keepJoint(makePooled<PistonJoint>(JointKey{}, *this, b2_->CreateJoint(&def)));
}

std::shared_ptr<PivotJoint> World::newPivotJoint(Body& a, Body& b, double x, double y) {
    jointBody(a);
    jointBody(b);
    if (&a == &b) nk::stop("physics", "newJoint", "a joint needs two different bodies");
    b2RevoluteJointDef def;
    // Initialize derives the local anchors from where the bodies stand now, so both must have
    // followed their objects first.
    def.Initialize(a.b2_, b.b2_, metres(x, y));
    return keepJoint(makePooled<PivotJoint>(JointKey{}, *this, b2_->CreateJoint(&def)));
}

void World::removeJoint(Joint& joint) {
    if (joint.removed() || joint.world_ != this) return;
    b2Joint* j = joint.b2_;
    // Must come first: it reads the handle from the Box2D joint, which DestroyJoint frees.
    jointGone(j);
    b2_->DestroyJoint(j);
}

void World::jointGone(b2Joint* j) {
    auto* joint = reinterpret_cast<Joint*>(j->GetUserData().pointer);
    if (!joint) return;
    // With the link cleared, a second call for the same joint returns early.
    j->GetUserData().pointer = 0;
    joint->b2_ = nullptr;
    joint->world_ = nullptr;
    // The world's reference may be the last one: let it go after the search.
    std::shared_ptr<Joint> keep;
    for (auto& held : joints_) {
        if (held.get() == joint) {
            keep = std::move(held);
            // The last joint fills the gap. If the one removed is itself last, its emptied entry
            // is simply popped.
            held = std::move(joints_.back());
            joints_.pop_back();
            break;
        }
    }
}

void World::onFrame(const FrameInfo& frame) {
    // Time that passes while paused is not counted, so resuming brings no burst of steps.
    if (!running_) return;
    pendingSeconds_ += frame.delta / 1000.0;
    // A 16 ms frame is 0.96 of a step; with the tolerance that makes 1.21, so one step is taken
    // and the time left goes slightly negative. The next frames pay that back. A 12 ms frame gives
    // 0.97 and waits.
    int steps = static_cast<int>(std::floor(pendingSeconds_ / kStepSeconds + kStepTolerance));
    if (steps > kMaxStepsPerFrame) {
        steps = kMaxStepsPerFrame;
        // Drops the excess: a 500 ms frame calls for 30 steps, 8 are taken, and the subtraction
        // below leaves nothing pending.
        pendingSeconds_ = steps * kStepSeconds;
    }
    pendingSeconds_ -= steps * kStepSeconds;
    // A listener may pause or stop the world during a step, so `running_` is tested before each
    // one.
    for (int i = 0; i < steps && running_; ++i) step();
}

void World::step() {
    if (!b2_) return;
    readMovedObjects();
    b2_->Step(static_cast<float>(kStepSeconds), kVelocityIterations, kPositionIterations);
    writeMovedBodies();
    dispatchEvents();
}

void World::readMovedObjects() {
    // Backwards, so that removing a body (its object is gone) moves only
    // bodies already seen.
    for (std::size_t i = bodies_.size(); i-- > 0;) {
        Body& body = *bodies_[i];
        if (body.object_.expired()) {
            removeBody(body);
            continue;
        }
        followObject(body);
    }
}

void World::followObject(Body& body) {
    if (body.object_.expired()) return;
    const DisplayObject& o = *body.display_;
    double x = o.x(), y = o.y(), rotation = o.rotation();
    // Compared with the numbers of the last exchange. `writeMovedBodies` stores the same value it
    // hands to the object, so the world's own writes do not count as moves as long as the object
    // returns them unchanged.
    if (x != body.x_ || y != body.y_ || rotation != body.rotation_) {
        body.x_ = x;
        body.y_ = y;
        body.rotation_ = rotation;
        // Places the body directly and leaves its velocity as it was.
        body.b2_->SetTransform(metres(x, y), toRadians(rotation));
        body.b2_->SetAwake(true);
    }
}

void World::writeMovedBodies() {
    for (auto& held : bodies_) {
        Body& body = *held;
        const b2Body* b = body.b2_;
        // Static, sleeping and disabled bodies are not moved by the simulation, so their objects
        // need no update.
        if (b->GetType() == b2_staticBody || !b->IsAwake() || !b->IsEnabled()) continue;
        // Compared in the simulation's precision, so a body that did not move
        // leaves its object's exact numbers alone.
        const b2Vec2& p = b->GetPosition();
        // Relies on `readMovedObjects` having dropped bodies without an object just before the
        // simulation ran.
        DisplayObject& o = *body.display_;
        // The assignment inside the call records the new number as the last one exchanged; without
        // it the next step would take the change for a move of the object.
        if (p.x != toMetres(body.x_)) o.setX(body.x_ = toPoints(p.x));
        if (p.y != toMetres(body.y_)) o.setY(body.y_ = toPoints(p.y));
        if (float a = b->GetAngle(); a != toRadians(body.rotation_)) o.setRotation(body.rotation_ = toDegrees(a));
    }
}

void World::record(CollisionPhase phase, void* fixtureA, void* fixtureB) {
    auto* fa = static_cast<b2Fixture*>(fixtureA);
    auto* fb = static_cast<b2Fixture*>(fixtureB);
    Body* a = bodyOfFixture(fa);
    Body* b = bodyOfFixture(fb);
    // A pair is recorded if either body listens; `dispatchEvents` sorts out which of them hears
    // it.
    if (!a || !b || (!a->hasCollisionListeners() && !b->hasCollisionListeners())) return;
    // The shared pointers keep both handles alive until delivery, even if a body is removed before
    // then.
    events_.push_back({phase, std::static_pointer_cast<Body>(a->shared_from_this()),
                       std::static_pointer_cast<Body>(b->shared_from_this()),
                       static_cast<int>(fa->GetUserData().pointer), static_cast<int>(fb->GetUserData().pointer)});
}

void World::dispatchEvents() {
    // Listeners may remove bodies, which adds "ended" events to the list.
    for (std::size_t i = 0; i < events_.size(); ++i) {
        // Taken out of the list first, because a listener that removes a body can make the list
        // grow and reallocate, and one that stops the world clears it.
        PendingEvent e = std::move(events_[i]);
        if (!e.a->removed() && e.a->hasCollisionListeners()) {
            e.a->deliver({e.phase, e.a, e.b, e.elementA, e.elementB});
        }
        // Checked only now, since the listener of `a` may just have removed `b`.
        if (!e.b->removed() && e.b->hasCollisionListeners()) {
            // Each body hears the event from its own side: when part 2 of `a` meets part 1 of `b`,
            // `a` is told 2 and 1, `b` is told 1 and 2.
            e.b->deliver({e.phase, e.b, e.a, e.elementB, e.elementA});
        }
    }
    events_.clear();
}

}  // namespace nk::physics
