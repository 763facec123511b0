#pragma once
// The physics world of a runtime (a service): Box2D behind content points.
//
// The world is started, paused and stopped; while it runs it takes fixed steps
// of 1/60 s in the frame's physics slot, as many as the frame's time calls
// for. After each step the bodies move their objects and the collisions of the
// step reach the bodies' listeners; nothing is called inside the step, so
// listeners may create and remove bodies and joints. Moving an object moves
// its body before the next step; removing an object removes its body.
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Runtime.hpp"
#include "engine/core/SlotPool.hpp"
#include "engine/physics/Body.hpp"
#include "engine/physics/BodyPart.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/Units.hpp"
#include "engine/physics/Joint.hpp"

class b2Body;
class b2Joint;
class b2World;

namespace nk::physics {

class World {
public:
    static constexpr double kStepSeconds = 1.0 / 60.0;
    static constexpr int kMaxStepsPerFrame = 8;  // a long frame drops the rest
    // The farthest any body moves in one step, in content points (the
    // simulation's translation limit, 2 m). A static body thicker than this
    // cannot be crossed in a step, even without continuous collision.
    static constexpr double kFarthestStepPoints = 2.0 * kPointsPerMetre;

    explicit World(Runtime& runtime);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Creates the world if there is none and runs the simulation.
    void start();
    // Keeps every body where it is and stops stepping.
    void pause();
    // Removes every body and joint and destroys the world.
    void stop();
    bool isStarted() const { return b2_ != nullptr; }
    bool isRunning() const { return running_; }

    // Metres per second squared; y grows downwards.
    void setGravity(double gx, double gy);
    Vec gravity() const { return gravity_; }

    // A body on `object`, placed at its x, y and rotation. The body uses the
    // object's x and y as they are, so bodies that meet should share one
    // coordinate frame. An object has at most one body: adding another
    // replaces it. Stops with a message when the world is not started, the
    // object has been removed or a part is unusable.
    std::shared_ptr<Body> addBody(const DisplayObjectPtr& object, BodyType type, const std::vector<BodyPart>& parts);
    // The same from body-part records.
    std::shared_ptr<Body> addBody(const DisplayObjectPtr& object, BodyType type, const Values& partRecords);
    std::shared_ptr<Body> bodyOf(const DisplayObject& object) const;
    // False when the object has no body.
    bool removeBody(const DisplayObject& object);
    void removeBody(Body& body);
    std::size_t bodyCount() const { return bodies_.size(); }
    const std::vector<std::shared_ptr<Body>>& bodies() const { return bodies_; }

    // A touch joint holding the point (x, y) of `body` and pulling it towards a
    // target that starts there.
    std::shared_ptr<TouchJoint> newTouchJoint(Body& body, double x, double y);
    // `b` slides relative to `a` along (axisX, axisY) through the anchor.
    std::shared_ptr<PistonJoint> newPistonJoint(Body& a, Body& b, double x, double y, double axisX, double axisY);
    // `b` turns relative to `a` about the anchor.
    std::shared_ptr<PivotJoint> newPivotJoint(Body& a, Body& b, double x, double y);
    void removeJoint(Joint& joint);
    std::size_t jointCount() const { return joints_.size(); }

    // One step: objects' moves to bodies, the simulation, bodies' motion to
    // objects, then the collision events. The frame slot calls it.
    void step();

private:
    class Contacts;
    class Goodbyes;
    struct PendingEvent {
        CollisionPhase phase;
        std::shared_ptr<Body> a, b;
        int elementA, elementB;
    };

    void onFrame(const FrameInfo& frame);
    void readMovedObjects();
    void writeMovedBodies();
    void dispatchEvents();
    void record(CollisionPhase phase, void* fixtureA, void* fixtureB);
    void forget(Body& body);
    void jointGone(b2Joint* joint);
    Body& checkedBody(Body& body, const char* function) const;
    // Moves the body to its object when the object moved since the last exchange.
    void followObject(Body& body);
    Body& jointBody(Body& body);
    template <class J>
    std::shared_ptr<J> keepJoint(std::shared_ptr<J> joint);

    Runtime& runtime_;
    Runtime::HookId hook_ = 0;
    std::unique_ptr<b2World> b2_;
    std::unique_ptr<Contacts> contacts_;
    std::unique_ptr<Goodbyes> goodbyes_;
    b2Body* ground_ = nullptr;  // the fixed end of touch joints
    Vec gravity_{0, 9.8};
    bool running_ = false;
    double pendingSeconds_ = 0;

    std::vector<std::shared_ptr<Body>> bodies_;
    // Bodies come and go with every spawn: their entries here take slots, not heap blocks.
    using ObjectMap = std::unordered_map<const DisplayObject*, Body*, std::hash<const DisplayObject*>,
                                         std::equal_to<const DisplayObject*>,
                                         SlotAllocator<std::pair<const DisplayObject* const, Body*>>>;
    ObjectMap byObject_{0, ObjectMap::hasher{}, ObjectMap::key_equal{},
                        ObjectMap::allocator_type(std::make_shared<SlotPool>())};
    std::vector<std::shared_ptr<Joint>> joints_;
    std::vector<PendingEvent> events_;
};

}  // namespace nk::physics
