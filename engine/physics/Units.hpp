#pragma once
// The one scale between content points and the simulation's metres. Every
// length crossing the Box2D bridge goes through these helpers.
#include <numbers>

namespace nk::physics {

// Content points per metre.
inline constexpr double kPointsPerMetre = 30.0;

inline float toMetres(double points) { return static_cast<float>(points / kPointsPerMetre); }
inline double toPoints(float metres) { return static_cast<double>(metres) * kPointsPerMetre; }

inline float toRadians(double degrees) { return static_cast<float>(degrees * std::numbers::pi / 180.0); }
inline double toDegrees(float radians) { return static_cast<double>(radians) * 180.0 / std::numbers::pi; }

// A point or vector in content points (or points per second for velocities).
struct Vec {
    double x = 0;
    double y = 0;
    friend bool operator==(const Vec&, const Vec&) = default;
};

}  // namespace nk::physics
