#pragma once
// The kinds of the run's bodies, stored with each body (nk::physics::Body::kind)
// so that a contact switches on a number; the record of the body's object
// keeps the text form (`bodyId`) for lookups by field.
#include <memory>

#include "engine/display/DisplayObject.hpp"
#include "engine/physics/Body.hpp"

namespace ContentGame {

enum class BodyKind { None, Vehicle, Bullet, Obstacle, Wall, Magnet };

inline void setKind(nk::physics::Body& body, BodyKind kind) { body.setKind(static_cast<int>(kind)); }

// The body's kind; a body whose builder named none (one made from a script)
// takes it from its object's `bodyId` once, and keeps it.
BodyKind kindOf(const std::shared_ptr<nk::physics::Body>& body, nk::DisplayObject& object);

}  // namespace ContentGame
