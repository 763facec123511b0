#pragma once
// A body part: one fixture of a body, as the body-part records give it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Value.hpp"

namespace nk::physics {

// What a part may be, so that Box2D never sees a number it cannot take.
inline constexpr std::size_t kMaxPolygonVertices = 8;  // Box2D's b2_maxPolygonVertices
inline constexpr double kMaxPartReach = 10000;         // content points from the body's origin
inline constexpr double kMinVertexDistance = 0.1;      // content points between two vertices
inline constexpr double kMinRadius = 0.01;             // content points
inline constexpr double kMinArea = 0.01;               // square content points
// A polygon encloses at least this share of the square of its reach (its
// farthest vertex from the origin), so single-precision rounding in Box2D's
// area and inertia sums cannot reach zero.
inline constexpr double kMinAreaShareOfReach = 1e-4;
inline constexpr double kMinDensity = 1e-12, kMaxDensity = 1e9;  // or exactly 0
inline constexpr double kMaxFriction = 100;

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
// the defaults above, other fields are ignored. Stops with a message naming
// the field when a field is of the wrong kind or out of range, or the part
// fails `bodyPartFault`.
BodyPart bodyPartFromRecord(const Value& record);

// Why the record cannot become a part ("'maskBits' must be a whole number
// from 0 to 65535, not 1e+20"), or nothing when it can; the fields read are
// set in `part`.
std::optional<std::string> readBodyPart(const Value& record, BodyPart& part);

// Why the part cannot become a fixture, or nothing when it can: a convex
// polygon of 3 to kMaxPolygonVertices vertices at least kMinVertexDistance
// apart, every coordinate finite and within kMaxPartReach, enclosing at least
// kMinArea and kMinAreaShareOfReach of its reach squared; or a circle of a
// radius from kMinRadius to kMaxPartReach. Density is 0 or from kMinDensity to
// kMaxDensity, friction from 0 to kMaxFriction, bounce from 0 to 1.
std::optional<std::string> bodyPartFault(const BodyPart& part);

// Stops with a message unless the part can become a fixture (`bodyPartFault`).
void checkBodyPart(const BodyPart& part);

}  // namespace nk::physics
