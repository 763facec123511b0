/*
 * Surrounds the play area with one static sensor body made of four bands, and clears away what
 * touches them. The body exists from creation but senses only between start and stop. A contact is
 * not acted on at once: the removal is queued together with the object's start number, so that an
 * object reused in the meantime is spared. The free stopAndRemove() then picks the way that suits
 * the object.
 */
#include "Screens/ContentGame/Despawner.hpp"

#include "Constants.hpp"
#include "engine/core/Scope.hpp"
#include "engine/display/Stage.hpp"
#include "engine/physics/World.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"

namespace ContentGame {

std::shared_ptr<Despawner> Despawner::create(nk::Group* parent) {
    auto d = std::make_shared<Despawner>();
    d->installGameObject();
    nk::place(parent, d);
    const auto& s = NKScreenDimensions::screen();
    d->left = s.screenLeft - kBand;
    // The right edge lies 600 beyond the screen, 450 of it for objects waiting to enter; the left
    // edge lies only 150 beyond. Top and bottom lie a full screen height plus 150 away.
    d->right = s.screenRight + kSpawnArea + kBand;
    d->top = s.screenTop - (s.screenHeight + kBand);
    d->bot = s.screenBottom + s.screenHeight + kBand;
    const double l = d->left, r = d->right, t = d->top, b = d->bot, w = kBand;
    // Each band is a trapezoid given as x, y pairs, its outer side 150 beyond the inner one.
    // Neighbours share their slanted ends, so the ring has no gap at the corners.
    std::vector<std::vector<double>> bands = {
        {l - w, t - w, l, t, l, b, l - w, b + w},
        {l - w, t - w, r + w, t - w, r, t, l, t},
        {r, t, r + w, t - w, r + w, b + w, r, b},
        {l, b, r, b, r + w, b + w, l - w, b + w},
    };
    std::vector<nk::physics::BodyPart> parts;
    for (auto& corners : bands) {
        nk::physics::BodyPart part;
        part.shape = std::move(corners);
        part.isSensor = true;
        part.filter.categoryBits = Constants::kMaskDespawner;
        part.filter.maskBits = Constants::kMaskObstacle | Constants::kMaskEnemy | Constants::kMaskHeroBullet |
                               Constants::kMaskEnemyBullet | Constants::kMaskPickup;
        parts.push_back(std::move(part));
    }
    d->body_ = nk::rt().service<nk::physics::World>().addBody(d, nk::physics::BodyType::Static, parts);
    d->body_->setGravityScale(0);
    d->body_->setActive(false);
    return d;
}

void stopAndRemove(const nk::DisplayObjectPtr& object) {
    if (!object) return;
    // Run objects must be asked first, because they may override the removal: a bullet with a pool
    // parks itself, and removing it here would lose it for reuse.
    if (auto run = std::dynamic_pointer_cast<RunGroup>(object)) return run->stopAndRemove();
    if (auto go = NKGameObject::of(nk::Value(object))) go->gameObject_stop();
    if (!object->removed()) object->removeSelf();
}

void Despawner::onStart() {
    body_->setActive(true);
    listener_ = body_->addCollisionListener([this](const nk::physics::CollisionEvent& e) {
        if (e.phase != nk::physics::CollisionPhase::Began) return;
        auto object = e.otherObject();
        if (!object) return;
        // A pooled object may start again before this runs: only the start that came here goes.
        auto run = std::dynamic_pointer_cast<RunGroup>(object);
        std::uint64_t start = run ? run->starts() : 0;
        // The object met is not the despawner's and may go before its removal runs.
        soon(nk::whileAlive(object, [start](nk::DisplayObject& o) {
            auto* r = dynamic_cast<RunGroup*>(&o);
            // If the object touched the band in its third start and is already in its fourth, 4
            // differs from 3 and it stays. Objects that are no RunGroup compare 0 with 0 and
            // always go. The call is qualified because the member of the same name would hide the
            // free function.
            if ((r ? r->starts() : 0) == start) ContentGame::stopAndRemove(o.self());
        }));
    });
}

void Despawner::onStop() {
    body_->removeCollisionListener(listener_);
    listener_ = 0;
    body_->setActive(false);
}

nk::Value Despawner::moduleValue() {
    return nk::Value(nk::Table::record({{"new", nk::makeFunction1([](const nk::Values&) {
        return nk::Value(create());
    }, "new")}}));
}

}  // namespace ContentGame
