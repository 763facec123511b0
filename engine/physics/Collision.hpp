#pragma once
// Collision events, delivered to a body's listeners after the world step.
#include <memory>
#include <string_view>

#include "engine/display/DisplayObject.hpp"

namespace nk::physics {

class Body;

enum class CollisionPhase { Began, Ended };

inline std::string_view phaseName(CollisionPhase p) { return p == CollisionPhase::Began ? "began" : "ended"; }

struct CollisionEvent {
    CollisionPhase phase;
    std::shared_ptr<Body> body;   // the body whose listener runs
    std::shared_ptr<Body> other;  // the body it met (it may have been removed since)
    int selfElement;              // the part of `body` that met, from 1
    int otherElement;             // the part of `other`, from 1

    // The objects the two bodies are attached to; null once an object is gone.
    DisplayObjectPtr target() const;
    DisplayObjectPtr otherObject() const;
};

}  // namespace nk::physics
