/*
 * Builds collision parts and attaches them to plain display objects, so that a test can set up a
 * body in one line. circle and box fill in a BodyPart, and addThing places an object before giving
 * it a body made of such parts.
 */
#pragma once
// Helpers to build bodies on bare display objects in tests.
#include <memory>
#include <vector>

#include "engine/display/DisplayObject.hpp"
#include "engine/physics/World.hpp"

namespace physics_test {

inline nk::physics::BodyPart circle(double radius, std::uint16_t category = 1, std::uint16_t mask = 0xFFFF,
                                    bool sensor = false) {
    nk::physics::BodyPart p;
    p.radius = radius;
    p.filter.categoryBits = category;
    p.filter.maskBits = mask;
    p.isSensor = sensor;
    return p;
}

inline nk::physics::BodyPart box(double halfWidth, double halfHeight, double dx = 0, double dy = 0) {
    nk::physics::BodyPart p;
    // Corners as x, y pairs, going round the outline: box(5, 5, 35, 0) gives (30, -5), (40, -5),
    // (40, 5), (30, 5).
    p.shape = {dx - halfWidth, dy - halfHeight, dx + halfWidth, dy - halfHeight,
               dx + halfWidth, dy + halfHeight, dx - halfWidth, dy + halfHeight};
    return p;
}

// An object and its body, kept together for the test.
struct Thing {
    nk::DisplayObjectPtr object;
    std::shared_ptr<nk::physics::Body> body;
};

inline Thing addThing(nk::physics::World& world, double x, double y, nk::physics::BodyType type,
                      std::vector<nk::physics::BodyPart> parts) {
    auto object = std::make_shared<nk::DisplayObject>();
    // Set before addBody, so the body starts at this position.
    object->setPosition(x, y);
    auto body = world.addBody(object, type, parts);
    return {object, body};
}

}  // namespace physics_test
