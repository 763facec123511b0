/*
 * Builds obstacle columns and the walls around the player's area and checks their shape, movement
 * and collisions in a running world. A column is laid out right of the screen with its body
 * inactive; once started it travels towards the despawner's left edge at the speed of the
 * scrolling background, which the tests set through in-game notifications. Speed changes, pauses
 * and stops are checked by comparing positions after measured stretches of time. The wall tests
 * push plain boxes with chosen collision filters instead of real vehicles.
 */
#include "Screens/ContentGame/Obstacle.hpp"

#include <gtest/gtest.h>

#include "Constants.hpp"
#include "Screens/ContentGame/Despawner.hpp"
#include "Screens/ContentGame/ScrollingBackground.hpp"
#include "src/Screens/ContentGame/BattlefieldFixture.hpp"

namespace {

using ContentGame::Obstacle;
using ContentGame::Wall;

// The background is started because it supplies the ground speed. The despawner is only created,
// as most tests need just its left edge; the test of the despawning starts it.
class ObstacleTest : public battlefieldtest::BattlefieldFixture {
protected:
    void SetUp() override {
        BattlefieldFixture::SetUp();
        despawner = ContentGame::Despawner::create();
        background = ContentGame::ScrollingBackground::create("Desert");
        nk::place(nullptr, background);
        background->gameObject_start();
    }
    // The column comes back unstarted, so a test can check its resting state or record its
    // position before calling gameObject_start.
    std::shared_ptr<Obstacle> column(double gap, std::optional<bool> hanging = false) {
        return Obstacle::create({gap, despawner, background, hanging});
    }
    // The tiles' frames, untrimmed: the column as laid out.
    static nk::Bounds tiles(const Obstacle& o) {
        nk::Bounds b;
        for (std::size_t i = 1; i <= o.numChildren(); ++i) b.add(o.childAt(i)->contentBounds());
        return b;
    }
    std::shared_ptr<ContentGame::Despawner> despawner;
    std::shared_ptr<ContentGame::ScrollingBackground> background;
};

// The blocks are those between the fixed end pieces, and height is that of the whole column.
struct ColumnCase {
    bool hanging;
    double gap;
    int blocks;
    double height;
    const char* name;
};

class ColumnShapes : public ObstacleTest, public ::testing::WithParamInterface<ColumnCase> {};

TEST_P(ColumnShapes, BuildTheBudgetOfTheScreenLessTheGap) {
    // The expected block counts and heights hold only for a screen 320 points high, so another
    // height stops the test here.
    ASSERT_EQ(screen().screenHeight, 320);
    const ColumnCase& c = GetParam();
    auto o = column(c.gap, c.hanging);
    nk::Bounds b = tiles(*o);
    EXPECT_EQ(o->blockCount(), c.blocks);
    EXPECT_NEAR(b.height(), c.height, 1e-9);
    // Standing on the ground or hanging from the top; the rest of the screen is free.
    EXPECT_DOUBLE_EQ(c.hanging ? b.yMin : b.yMax, c.hanging ? screen().screenTop : screen().screenBottom);
    // Waiting just right of the visible area.
    EXPECT_NEAR(o->contentBounds().xMin, screen().screenRight + 1, 1e-9);
    EXPECT_EQ(o->record().get("bodyId").asString(), "kBodyObstacle");
    EXPECT_FALSE(o->body()->isActive());
}

// A gap of 60 leaves 260 points: base and cap take 98.25 and three blocks of 44 bring it to
// 230.25, while a fourth would make 274.25. A gap of 200 leaves 120, too little for a standing
// block (142.25) but enough for one hanging block (95). A gap of 300 leaves 20, and the end pieces
// are built all the same.
INSTANTIATE_TEST_SUITE_P(Gaps, ColumnShapes,
                         ::testing::Values(ColumnCase{false, 200, 0, 98.25, "StandingBaseAndCapOnly"},
                                           ColumnCase{true, 200, 1, 95, "HangingOneBlockAndCap"},
                                           ColumnCase{false, 300, 0, 98.25, "GapLargerThanTheBudgetStillHasBaseAndCap"},
                                           ColumnCase{false, 60, 3, 98.25 + 3 * 44, "StandingThreeBlocks"}),
                         [](const auto& info) { return std::string(info.param.name); });

// For a distance of 512 points, total is 2000 ms. The first 1000 ms cover 256 points, the next
// 1000 ms at half speed cover 128, and the last 128 take another 1000 ms. The new speed must
// therefore apply to the distance left, not to the whole path.
TEST_F(ObstacleTest, ScrollsAtTheGroundSpeedAndAHalfSpeedHalfwayDoublesTheRemainingTime) {
    ContentGame::notifyIngame("scrollTimeChanged", {1000.0});  // 0.256 points per ms
    auto o = column(200);
    o->gameObject_start();
    double start = o->x(), distance = start - despawner->left;
    double total = distance / 0.256;
    runtime.runFor(total / 2);
    double halfway = o->x();
    EXPECT_NEAR(halfway, start - distance / 2, 5);
    ContentGame::notifyIngame("scrollingBackgroundSpeedChanged", {0.128});
    runtime.runFor(total / 2);  // at half speed, half of the rest
    EXPECT_NEAR(o->x(), (halfway + despawner->left) / 2, 5);
    runtime.runFor(total / 2);
    EXPECT_NEAR(o->x(), despawner->left, 1);
}

TEST_F(ObstacleTest, ASpeedOfZeroTakesTheLongTimeWhateverTheDistance) {
    auto o = column(200);
    o->gameObject_start();  // no scroll time yet: the background has no speed
    double start = o->x(), distance = start - despawner->left;
    runtime.runFor(1000);
    // At speed zero the whole distance takes kStillTime, so no division by the speed is involved.
    // The tolerance is 20 ms of that slow travel.
    EXPECT_NEAR(start - o->x(), distance * 1000 / Obstacle::kStillTime, distance * 20 / Obstacle::kStillTime);
}

TEST_F(ObstacleTest, PausesWithTheRunAndStopsForGood) {
    ContentGame::notifyIngame("scrollTimeChanged", {1000.0});
    auto o = column(200);
    o->gameObject_start();
    runtime.runFor(500);
    broadcast("kPauseGameObjects");
    double paused = o->x();
    runtime.runFor(500);
    EXPECT_DOUBLE_EQ(o->x(), paused);
    broadcast("kResumeGameObjects");
    runtime.runFor(500);
    // 500 ms at 0.256 points per ms is 128 points, so 100 leaves room for frame timing.
    EXPECT_LT(o->x(), paused - 100);
    o->gameObject_stop();
    double stopped = o->x();
    // A speed change normally sets a column's travel anew; after a stop it must not set it moving
    // again.
    ContentGame::notifyIngame("scrollingBackgroundSpeedChanged", {1.0});
    runtime.runFor(500);
    EXPECT_DOUBLE_EQ(o->x(), stopped);
    EXPECT_FALSE(o->body()->isActive());
}

TEST_F(ObstacleTest, TheDespawnerTakesAColumnAtItsLeftEdge) {
    despawner->gameObject_start();
    ContentGame::notifyIngame("scrollTimeChanged", {100.0});  // 2.56 points per ms
    auto o = column(200);
    o->gameObject_start();
    // At 2.56 points per ms this is time for 3840 points of travel, ample to reach the left edge.
    runtime.runFor(1500);
    EXPECT_TRUE(o->removed());
}

class WallTest : public battlefieldtest::BattlefieldFixture {
protected:
    // A solid box of the given category pushed at `vy` points per second.
    std::shared_ptr<nk::DisplayObject> box(double x, double y, double vy, std::uint16_t category, std::uint16_t mask) {
        auto r = nk::place(nullptr, nk::Rect::create(20, 20));
        r->setPosition(x, y);
        nk::physics::BodyPart part;
        // The corners lie around the centre, matching the 20 by 20 rectangle.
        part.shape = {-10, -10, 10, -10, 10, 10, -10, 10};
        part.filter.categoryBits = category;
        part.filter.maskBits = mask;
        auto body = world().addBody(r, nk::physics::BodyType::Dynamic, {part});
        // Without gravity a free box keeps the speed it was given, so only a contact can hold it
        // back.
        body->setGravityScale(0);
        body->setLinearVelocity(0, vy);
        return r;
    }
};

TEST_F(WallTest, ThePlayerStaysOnTheScreenInTheLeftHalfAndAPickupPassesThrough) {
    auto wall = Wall::create();
    wall->gameObject_start();
    EXPECT_EQ(wall->record().get("bodyId").asString(), "kBodyWall");
    const auto& s = screen();
    const std::uint16_t playerMask = 214;
    auto rising = box(s.screenLeft + 60, s.centerY, -600, Constants::kMaskHero, playerMask);
    auto sinking = box(s.screenLeft + 120, s.centerY, 600, Constants::kMaskHero, playerMask);
    auto pickup = box(s.screenLeft + 180, s.centerY, 600, Constants::kMaskPickup,
                      Constants::kMaskMagnet | Constants::kMaskHero | Constants::kMaskDespawner);
    // Hitting a wall would take away the speed, so both hero boxes are pushed again each frame and
    // press on it for a full second. The pick-up is pushed only once: its mask leaves out the
    // wall, and in that second it covers about 600 points.
    for (int i = 0; i < 60; ++i) {
        world().bodyOf(*rising)->setLinearVelocity(0, -600);
        world().bodyOf(*sinking)->setLinearVelocity(0, 600);
        runtime.runFor(1000.0 / 60);
    }
    // One point is allowed for the slight overlap of bodies in contact.
    EXPECT_GE(rising->contentBounds().yMin, s.screenTop - 1);
    EXPECT_LE(sinking->contentBounds().yMax, s.screenBottom + 1);
    EXPECT_GT(pickup->y(), s.screenBottom + 200);
    // The right half is open.
    auto right = box(s.centerX + 60, s.centerY, -600, Constants::kMaskHero, playerMask);
    // One second at 600 points per second would carry the box far above the top edge, so falling
    // short would mean that the wall reaches into the right half.
    runtime.runFor(1000);
    EXPECT_LT(right->y(), s.screenTop - 100);
}

}  // namespace
