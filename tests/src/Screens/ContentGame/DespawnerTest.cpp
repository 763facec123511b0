/*
 * Checks that the despawner stops and removes whatever meets one of the four sensor bands it lays
 * around the screen. Probes with a round body are sent across or set down on the bands while the
 * runtime advances, and their counters tell how often they were stopped and removed. Meeting a
 * band merely queues the removal on a timer of the despawner, so the tests have to run further
 * frames before they look.
 */
#include "Screens/ContentGame/Despawner.hpp"

#include <gtest/gtest.h>

#include "Constants.hpp"
#include "engine/display/Shapes.hpp"
#include "src/Screens/ContentGame/BattlefieldFixture.hpp"

namespace {

using ContentGame::Despawner;

// A run object that counts its stops and removals.
class Probe : public ContentGame::RunGroup {
public:
    static std::shared_ptr<Probe> create() {
        auto p = std::make_shared<Probe>();
        p->installGameObject();
        // Captures the raw pointer: a shared one stored in the probe's own handler would keep the
        // probe alive for good.
        p->onRemoved([p = p.get()](nk::DisplayObject&) { ++p->removals; });
        return p;
    }
    int stops = 0, removals = 0;

private:
    void onStop() override { ++stops; }
};

class DespawnerTest : public battlefieldtest::BattlefieldFixture {
protected:
    void SetUp() override {
        BattlefieldFixture::SetUp();
        despawner = Despawner::create();
        despawner->gameObject_start();
    }
    // A moving body of radius 5 in the given category, with the despawner in its mask when `meets`.
    std::shared_ptr<Probe> mover(double x, double y, double vx, double vy, std::uint16_t category,
                                 bool meets = true, double radius = 5) {
        auto p = Probe::create();
        nk::place(nullptr, p);
        p->setPosition(x, y);
        nk::physics::BodyPart part;
        part.radius = radius;
        part.isSensor = true;
        part.filter.categoryBits = category;
        // A body that should not meet the despawner gets the wall bit instead, so its mask is not
        // empty but lacks the bit for the bands.
        part.filter.maskBits = meets ? Constants::kMaskDespawner : Constants::kMaskWall;
        auto body = world().addBody(p, nk::physics::BodyType::Dynamic, {part});
        body->setGravityScale(0);
        body->setLinearVelocity(vx, vy);
        p->gameObject_start();
        return p;
    }
    // Runs until the probe is removed (or `ms` pass); its position then.
    nk::Point runUntilRemoved(const std::shared_ptr<Probe>& p, double ms) {
        nk::Point last{p->x(), p->y()};
        for (double t = 0; t < ms && p->removals == 0; t += 1000.0 / 60) {
            // Taken before the frame runs, so the result is the position one frame ahead of the
            // removal, off by up to a frame's travel.
            last = {p->x(), p->y()};
            runtime.runFor(1000.0 / 60);
        }
        return last;
    }
    std::shared_ptr<Despawner> despawner;
};

TEST_F(DespawnerTest, TheFrameLiesAroundTheScreenWithRoomOnTheRight) {
    const auto& s = screen();
    EXPECT_DOUBLE_EQ(despawner->left, s.screenLeft - 150);
    EXPECT_DOUBLE_EQ(despawner->right, s.screenRight + 600);
    EXPECT_DOUBLE_EQ(despawner->top, s.screenTop - s.screenHeight - 150);
    EXPECT_DOUBLE_EQ(despawner->bot, s.screenBottom + s.screenHeight + 150);
    EXPECT_EQ(despawner->body()->partCount(), 4u);
    EXPECT_TRUE(despawner->body()->isSensor());
}

TEST_F(DespawnerTest, AnObjectWaitingRightOfTheScreenStaysAndOneFromFartherGoesAtTheRightBand) {
    const auto& s = screen();
    // With a radius of 5 this body ends 595 points right of the screen, just short of the band
    // that begins at 600.
    auto waiting = mover(s.screenRight + 590, s.centerY, 0, 0, Constants::kMaskEnemy);
    auto coming = mover(s.screenRight + 800, s.centerY, -300, 0, Constants::kMaskEnemy);
    nk::Point at = runUntilRemoved(coming, 3000);
    EXPECT_EQ(coming->removals, 1);
    EXPECT_GT(at.x - s.screenRight, 600);
    EXPECT_LT(at.x - s.screenRight, 750);
    EXPECT_EQ(waiting->removals, 0);
    EXPECT_EQ(waiting->stops, 0);
}

TEST_F(DespawnerTest, APickupThrownUpGoesOnlyAScreenHeightAndABandAboveTheTop) {
    const auto& s = screen();
    auto pickup = mover(s.centerX, s.screenTop - 10, 0, -600, Constants::kMaskPickup);
    nk::Point at = runUntilRemoved(pickup, 3000);
    EXPECT_EQ(pickup->removals, 1);
    // The 5 is the radius, which touches the band before the centre does, and the 10 is one
    // frame's travel at 600 points per second, as the position returned is a frame old.
    EXPECT_LT(at.y, s.screenTop - s.screenHeight - 150 + 5 + 10);
    EXPECT_GT(at.y, s.screenTop - s.screenHeight - 300);
}

TEST_F(DespawnerTest, AnObjectOnTwoBandsIsStoppedAndRemovedOnce) {
    // Leaving the battlefield is no kill, so no vehicleDestroyed may be sent.
    auto vanished = record("vehicleDestroyed");
    // A radius of 40 around a point 10 beyond both edges overlaps the left and the bottom band
    // together, which gives two contacts for one body.
    auto corner = mover(despawner->left - 10, despawner->bot + 10, 0, 0, Constants::kMaskEnemy, true, 40);
    runtime.runFor(200);
    EXPECT_EQ(corner->stops, 1);
    EXPECT_EQ(corner->removals, 1);
    EXPECT_TRUE(vanished->empty());
}

TEST_F(DespawnerTest, WhatLacksTheDespawnerInItsMaskCrossesTheFrame) {
    const auto& s = screen();
    auto player = mover(s.centerX, s.screenTop - 10, 0, -900, Constants::kMaskHero, false);
    // Two seconds at 900 points per second are 1800 points, enough to carry it through the top
    // band and out beyond.
    runtime.runFor(2000);
    EXPECT_LT(player->y(), despawner->top - 150);
    EXPECT_EQ(player->removals, 0);
    EXPECT_EQ(player->stops, 0);
}

TEST_F(DespawnerTest, AStoppedDespawnerRemovesNothingAndDropsWhatWasPending) {
    auto first = mover(despawner->left - 10, screen().centerY, 0, 0, Constants::kMaskEnemy);
    runtime.runFor(1000.0 / 60);  // the contact is met; its removal waits for a timer
    // Stopping has to cancel the timer already waiting for the first body and to ignore the
    // second, which arrives on the band afterwards.
    despawner->gameObject_stop();
    auto second = mover(despawner->left - 10, screen().centerY + 50, 0, 0, Constants::kMaskEnemy);
    runtime.runFor(500);
    EXPECT_EQ(first->removals + second->removals, 0);
}

}  // namespace
