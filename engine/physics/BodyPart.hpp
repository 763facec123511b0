#pragma once
// A body part: one fixture of a body, as the body-part records give it.
#include <cstdint>
#include <vector>

#include "engine/core/Value.hpp"

namespace nk::physics {

struct CollisionFilter {
    std::uint16_t categoryBits = 0x0001;  // the categories the part belongs to
    std::uint16_t maskBits = 0xFFFF;      // the categories it collides with
    std::int16_t groupIndex = 0;          // equal positive: always collide; equal negative: never
};

struct BodyPart {
    std::vector<double> shape;  // x1, y1, x2, y2, ... in content points about the body's origin
    double radius = 0;          // content points; a circle about the origin when `shape` is empty
    double density = 1;         // kilograms per square metre (a square of 30 x 30 points)
    double friction = 0.3;      // Coulomb friction coefficient
    double bounce = 0.2;        // restitution, 0 (no bounce) to 1
    CollisionFilter filter;
    bool isSensor = false;      // reports contacts without a collision response
};

// Reads `shape`, `radius`, `density`, `friction`, `bounce`, `filter`
// {`categoryBits`, `maskBits`, `groupIndex`} and `isSensor`; absent fields keep
// the defaults above, other fields are ignored.
BodyPart bodyPartFromRecord(const Value& record);

// Stops with a message unless the part can become a fixture: a convex polygon
// of 3 to 8 vertices at least 0.1 points apart, with an area, or a circle of
// positive radius.
void checkBodyPart(const BodyPart& part);

}  // namespace nk::physics
