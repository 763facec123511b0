/*
 * Gives each body its kind as a number, reading the text id from the object's record when the body
 * has none yet.
 */
#include "Screens/ContentGame/BodyKind.hpp"

#include <string_view>

namespace ContentGame {

namespace {

// Indexed by BodyKind, so the order must follow the enum: "kBodyBullet" at index 2 becomes
// BodyKind::Bullet.
constexpr std::string_view kIds[] = {"", "kBodyVehicle", "kBodyBullet", "kBodyObstacle", "kBodyWall", "kBodyMagnet"};

BodyKind fromId(const nk::Value& id) {
    if (!id.isString()) return BodyKind::None;
    for (int k = 1; k < static_cast<int>(std::size(kIds)); ++k)
        if (id.asString() == kIds[k]) return static_cast<BodyKind>(k);
    return BodyKind::None;
}

}  // namespace

BodyKind kindOf(const std::shared_ptr<nk::physics::Body>& body, nk::DisplayObject& object) {
    if (!body) return BodyKind::None;
    if (body->kind() == 0) setKind(*body, fromId(object.record().get("bodyId")));
    return static_cast<BodyKind>(body->kind());
}

}  // namespace ContentGame
