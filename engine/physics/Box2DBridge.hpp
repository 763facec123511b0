#pragma once
// Conversions between this layer's types and Box2D's, for the physics sources.
#include <box2d/box2d.h>

#include "engine/physics/Body.hpp"
#include "engine/physics/Units.hpp"

namespace nk::physics {

inline b2BodyType toB2(BodyType t) {
    switch (t) {
        case BodyType::Static: return b2_staticBody;
        case BodyType::Kinematic: return b2_kinematicBody;
        case BodyType::Dynamic: break;
    }
    return b2_dynamicBody;
}

inline b2Vec2 metres(double x, double y) { return b2Vec2(toMetres(x), toMetres(y)); }

inline Vec points(const b2Vec2& v) { return {toPoints(v.x), toPoints(v.y)}; }

}  // namespace nk::physics
