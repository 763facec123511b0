#pragma once
// A minimal object with a position for bodies to attach to, and helpers to
// build bodies in tests.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Properties.hpp"
#include "engine/core/Value.hpp"
#include "engine/physics/World.hpp"

namespace physics_test {

struct Marker : nk::Object, nk::PropertyTarget {
    double x = 0, y = 0, rotation = 0;
    Marker(double x0, double y0) : x(x0), y(y0) {}
    bool getNumber(std::string_view name, double& out) const override {
        if (name == "x") out = x;
        else if (name == "y") out = y;
        else if (name == "rotation") out = rotation;
        else return false;
        return true;
    }
    bool setNumber(std::string_view name, double value) override {
        if (name == "x") x = value;
        else if (name == "y") y = value;
        else if (name == "rotation") rotation = value;
        else return false;
        return true;
    }
};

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
    p.shape = {dx - halfWidth, dy - halfHeight, dx + halfWidth, dy - halfHeight,
               dx + halfWidth, dy + halfHeight, dx - halfWidth, dy + halfHeight};
    return p;
}

// An object and its body, kept together for the test.
struct Thing {
    std::shared_ptr<Marker> object;
    std::shared_ptr<nk::physics::Body> body;
};

inline Thing addThing(nk::physics::World& world, double x, double y, nk::physics::BodyType type,
                      std::vector<nk::physics::BodyPart> parts) {
    auto object = std::make_shared<Marker>(x, y);
    auto body = world.addBody(object, type, parts);
    return {object, body};
}

}  // namespace physics_test
