// The player's controllers on the real runtime and the virtual clock: the
// hover before the first touch, climbing and sinking, the engine's pitch, the
// magnet and multiplier pick-ups and the revive.
#include <gtest/gtest.h>

#include "Constants.hpp"
#include "Screens/ContentGame/PlayerIdleController.hpp"
#include "Screens/ContentGame/PlayerNormalController.hpp"
#include "Screens/ContentGame/PlayerVehicle.hpp"
#include "Screens/ContentGame/SideVehicle.hpp"
#include "Screens/ContentGame/Weapon.hpp"
#include "engine/display/Shapes.hpp"
#include "nkquarnlibrary/NKAudio.hpp"
#include "src/Screens/ContentGame/PlayerFixture.hpp"

namespace {

using namespace ContentGame;
using nk::TouchPhase;

// Sets up a started input manager and a started helicopter in its own layer, but no controller:
// each test creates the idle or the normal one itself, as the order of the two is part of what is
// tested.
class PlayerControllersTest : public playertest::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        input = InputManager::create();
        nk::place(nullptr, input);
        input->gameObject_start();
        layer = nk::place(nullptr, nk::Group::create());
        helicopter = player(layer.get());
        helicopter->gameObject_start();
        auto phase = [this](const char* name) {
            return nk::makeFunction([this, name](const nk::Values& args) {
                // Replaces the leading argument with the phase name and keeps the rest, so a start
                // with factor 2 is stored as {"started", 2.0} and an end as {"ended"} alone.
                nk::Values call{name};
                call.insert(call.end(), args.begin() + 1, args.end());
                multiplier->push_back(call);
                return nk::Values{};
            });
        };
        NKNotification::defaultCenter().registerDefinition(nk::Table::record(
            {{"kIngame", nk::Table::record({{"scoreMultiplier", nk::Table::record({{"started", phase("started")},
                                                                                   {"ended", phase("ended")}})}})}}));
    }
    // What the game content does at the first touch.
    std::shared_ptr<PlayerNormalController> fly() {
        // The controller is attached to the helicopter before it starts. It takes the current
        // input, so a finger already down at this point makes it climb from the start.
        auto controller = PlayerNormalController::create(helicopter, input->currentInput());
        PlayerVehicle::setController(*helicopter, controller);
        controller->start();
        return controller;
    }
    // Sends the signal itself without a touch, which tests the controller's listening apart from
    // the input manager.
    void kInput(const char* phase) {
        NKNotification::defaultCenter().notify(nk::Value(nk::Table::list({"kInput", phase})));
    }
    double gravity() { return helicopter->body()->gravityScale(); }
    double damping() { return helicopter->body()->linearDamping(); }
    // Needs an engine source on the helicopter, so the idle controller must have started with
    // sound on. It can't be used after stopSoundLoopAutoUpdate, which clears the source.
    double pitch() { return PlayerVehicle::chopperLoopSource(*helicopter)->pitch(); }

    std::shared_ptr<InputManager> input;
    nk::GroupPtr layer;
    std::shared_ptr<Vehicle> helicopter;
    // The multiplier's signals, each with its phase first; they hold no run object.
    std::shared_ptr<std::vector<nk::Values>> multiplier = std::make_shared<std::vector<nk::Values>>();
};

TEST_F(PlayerControllersTest, TheHoverBobsFifteenPointsAroundTheCentreLineEveryEightSeconds) {
    // A place far from the start position, so the check on x below proves that the idle controller
    // moves the helicopter there itself.
    helicopter->setPosition(10, 10);
    auto idle = PlayerIdleController::create(helicopter, input->currentInput());
    idle->gameObject_start();
    EXPECT_EQ(helicopter->x(), tunable("kPlayerStartX"));
    const double centre = screen().centerY;
    const struct {
        double at, y;
    } curve[] = {{0, centre}, {2000, centre - 15}, {4000, centre}, {6000, centre + 15}, {8000, centre},
                 {10000, centre - 15}};
    double now = 0;
    for (const auto& point : curve) {
        if (point.at < now) break;
        // Runs only the time from the previous point to this one, as the table holds absolute
        // times: from 2000 to 4000 it runs 2000 ms.
        runtime.runFor(point.at - now);
        now = point.at;
        EXPECT_NEAR(helicopter->y(), point.y, 0.05) << point.at << " ms";
    }
    // An eighth of the cycle in, the sine in-out curve stands at cos(45°) of its swing.
    idle->gameObject_stop();
    idle = PlayerIdleController::create(helicopter, input->currentInput());
    idle->gameObject_start();
    runtime.runFor(1000);
    // The swing from 15 below to 15 above takes 4000 ms and the hover begins halfway through it.
    // After 1000 ms three quarters are done, which puts the helicopter 15 * 0.707, about 10.6
    // points, above the centre.
    EXPECT_NEAR(helicopter->y(), centre - 15 * std::cos(M_PI / 4), 0.05);
    // Fetched before the stop, so that the check at the end looks at the very source that was
    // playing during the hover.
    auto source = PlayerVehicle::chopperLoopSource(*helicopter);
    ASSERT_TRUE(source);
    idle->gameObject_stop();
    double y = helicopter->y();
    runtime.runFor(500);
    EXPECT_EQ(helicopter->y(), y) << "the stop ends the hover";
    EXPECT_TRUE(source->playing()) << "and the engine keeps playing";
}

// Covers both ways the controller learns of the input: the state it reads at its start and the
// signals that follow. Negative gravity lifts the helicopter, since y grows downward on the
// screen.
TEST_F(PlayerControllersTest, GravityAndDampingSwitchWithTheInputSignals) {
    touch(TouchPhase::Began, 100, 100, 1);  // the first touch finds the finger down
    auto controller = fly();
    EXPECT_FLOAT_EQ(gravity(), tunable("kPlayerUpGravity"));
    EXPECT_FLOAT_EQ(damping(), tunable("kPlayerUpDamping"));
    EXPECT_LT(gravity(), 0) << "climbing is gravity turned upward";
    touch(TouchPhase::Ended, 100, 100, 1);
    EXPECT_FLOAT_EQ(gravity(), tunable("kPlayerDownGravity"));
    EXPECT_FLOAT_EQ(damping(), tunable("kPlayerDownDamping"));
    kInput("began");
    EXPECT_FLOAT_EQ(gravity(), tunable("kPlayerUpGravity"));
    // Climbing moves it up, sinking down.
    double y = helicopter->y();
    step(300);
    EXPECT_LT(helicopter->y(), y - 1);
    kInput("ended");
    y = helicopter->y();
    // Sinking gets twice the time of the climb because the helicopter is still moving up when the
    // signal comes and has to lose that speed first.
    step(600);
    EXPECT_GT(helicopter->y(), y + 1);
    controller->gameObject_stop();
    EXPECT_EQ(gravity(), 0);
    kInput("began");
    EXPECT_EQ(gravity(), 0) << "a stopped controller no longer listens";
}

TEST_F(PlayerControllersTest, AControllerStartedWhileReleasedSinksAndWithoutStateDoesNothing) {
    auto controller = fly();
    EXPECT_FLOAT_EQ(gravity(), tunable("kPlayerDownGravity"));
    controller->gameObject_stop();
    // The controller was stopped first, which brought gravity to 0. With the input manager stopped
    // too there is no state to read, so the new start must leave that 0 alone instead of choosing
    // to sink.
    input->gameObject_stop();
    controller->start();
    EXPECT_EQ(gravity(), 0);
}

TEST_F(PlayerControllersTest, TheControllerFiresTheMainGunAndTheDronesGunsAtOnce) {
    auto bullets = nk::place(nullptr, nk::Group::create());
    auto gun = Weapon::create(bullets, helicopter, levelInfo("kWeaponMachineGun"), true);
    PlayerVehicle::setWeapon(*helicopter, gun);
    nk::TablePtr drones = SideVehicle::newSwarm(bullets, levelInfo("kSideWeaponDrones").asTable());
    PlayerVehicle::setSideVehicles(*helicopter, drones);
    auto swarm = PlayerVehicle::sideVehicles(*helicopter);
    // The end of the test indexes the first drone, so an empty swarm has to stop the test here.
    ASSERT_FALSE(swarm.empty());
    for (const auto& d : swarm) {
        layer->insert(d);
        d->gameObject_start(helicopter);
        // Starting a drone leaves its gun silent; the controller's start is what lets it fire.
        // That is why no bullet exists before it.
        EXPECT_TRUE(d->weapon()->silent());
    }
    EXPECT_EQ(bullets->numChildren(), 0u);
    auto controller = fly();
    EXPECT_TRUE(gun->active());
    EXPECT_FALSE(gun->silent());
    for (const auto& d : swarm) EXPECT_TRUE(d->weapon()->active() && !d->weapon()->silent());
    // No time passes between the controller's start and this count, so each gun must fire its
    // first shot within the start itself: the main gun's one plus one for each drone.
    EXPECT_EQ(bullets->numChildren(), 1 + swarm.size()) << "one shot each, at once";
    controller->gameObject_stop();
    EXPECT_FALSE(gun->active());
    EXPECT_TRUE(swarm[0]->weapon()->active()) << "a drone's gun goes with the drone";
    swarm[0]->gameObject_stop();
    EXPECT_FALSE(swarm[0]->weapon()->active());
}

TEST_F(PlayerControllersTest, TheEnginePitchFollowsTheHeightFiveTimesASecond) {
    // Without gravity the helicopter stays where setY puts it, so the height at each update is
    // known.
    world().setGravity(0, 0);
    PlayerIdleController::create(helicopter, input->currentInput())->gameObject_start();
    auto controller = fly();
    const auto& s = screen();
    ASSERT_EQ(pitch(), 1);
    helicopter->setY(s.screenBottom);
    step(199);
    EXPECT_EQ(pitch(), 1) << "no update before 200 ms";
    step(1);
    EXPECT_NEAR(pitch(), 0.9, 1e-6);
    helicopter->setY(s.screenTop);
    // This reaches 300 ms, halfway between two updates, so the pitch still belongs to the bottom.
    // The next 100 ms bring the update at 400 ms.
    step(100);
    EXPECT_NEAR(pitch(), 0.9, 1e-6);
    step(100);
    EXPECT_NEAR(pitch(), 1.2, 1e-6);
    helicopter->setY(s.centerY);
    step(200);
    EXPECT_NEAR(pitch(), 1.05, 1e-6);
    // The win stops the updates and forgets the source.
    auto source = PlayerVehicle::chopperLoopSource(*helicopter);
    // The source is kept in a local above because this call clears it on the helicopter. The 400
    // ms after it would hold two updates, and either would raise the pitch to 1.2 at the top.
    controller->stopSoundLoopAutoUpdate();
    EXPECT_FALSE(PlayerVehicle::chopperLoopSource(*helicopter));
    helicopter->setY(s.screenTop);
    step(400);
    EXPECT_NEAR(source->pitch(), 1.05, 1e-6);
}

TEST_F(PlayerControllersTest, WithoutAnEngineSoundThePitchUpdatesDoNothing) {
    // Sound goes off before the idle controller starts, as that start would otherwise create the
    // engine source. The 1000 ms below span five update times with no source to set.
    NKAudio::setEnableSfx(false);
    PlayerIdleController::create(helicopter, input->currentInput())->gameObject_start();
    EXPECT_FALSE(PlayerVehicle::chopperLoopSource(*helicopter));
    fly();
    step(1000);
    EXPECT_FALSE(PlayerVehicle::chopperLoopSource(*helicopter));
}

TEST_F(PlayerControllersTest, ASecondMagnetUsesTheDoubleRadiusAndLastsFromItsPickUp) {
    auto controller = fly();
    const double base = helicopter->config()->get("magnetRadius").asNumber();
    nk::Value magnet = levelInfo("kPowerupMagnet");
    controller->startMagnetSpecial();
    EXPECT_EQ(helicopter->activeMagnet(), base + magnet["radius"].asNumber());
    // The second pick-up comes 4000 ms after the first. If the first one's timer still counted,
    // the magnet would end during the next long step, which stops 100 ms short of a full duration.
    step(4000);
    controller->startMagnetSpecial();
    EXPECT_EQ(controller->magnetAmount(), 2);
    EXPECT_EQ(helicopter->activeMagnet(), base + magnet["radius2x"].asNumber());
    step(tunable("kMagnetSpecialTime") - 100);
    EXPECT_EQ(helicopter->activeMagnet(), base + magnet["radius2x"].asNumber());
    step(200);
    // When the time is up both magnets go at once, from 2 straight to 0, not down to a single one.
    EXPECT_EQ(controller->magnetAmount(), 0);
    // What remains is the helicopter's own radius; with a radius of 0 no magnet is active at all,
    // which is an empty optional rather than 0.
    EXPECT_EQ(helicopter->activeMagnet(), base > 0 ? std::optional<double>(base) : std::nullopt);
    controller->startMagnetSpecial();
    EXPECT_EQ(helicopter->activeMagnet(), base + magnet["radius"].asNumber()) << "a new magnet starts single again";
}

TEST_F(PlayerControllersTest, AMultiplierShowsTheBannerAndEndsWhenItHasFadedOut) {
    auto controller = fly();
    auto banner = controller->score2xBanner();
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->alpha(), 0);
    EXPECT_EQ(banner->parent(), layer.get());
    EXPECT_EQ(banner->x(), helicopter->x() - 60);
    controller->startScoreMultiplierSpecial(2);
    ASSERT_EQ(multiplier->size(), 1u);
    EXPECT_EQ((*multiplier)[0], (nk::Values{"started", 2.0}));
    step(300);
    EXPECT_EQ(banner->alpha(), 1);
    // The banner follows the helicopter on its joint.
    touch(TouchPhase::Began, 100, 100, 1);
    step(500);
    EXPECT_NEAR(banner->y(), helicopter->y(), 0.5);
    EXPECT_NEAR(banner->x(), helicopter->x() - 60, 0.5);
    // A second multiplier restarts the time.
    controller->startScoreMultiplierSpecial(2);
    EXPECT_EQ(multiplier->size(), 2u);
    // The end is signalled only after the fade-out, so it falls between 200 and 400 ms past the
    // full time. Since the time is counted from the second start, an "ended" from the first would
    // already make the size 3.
    step(tunable("kScoreMultiplierSpecialTime") + 200);
    EXPECT_EQ(multiplier->size(), 2u) << "still fading out";
    step(200);
    ASSERT_EQ(multiplier->size(), 3u);
    EXPECT_EQ((*multiplier)[2], (nk::Values{"ended"}));
    EXPECT_EQ(banner->alpha(), 0);
    EXPECT_FALSE(controller->multiplierActive());
}

TEST_F(PlayerControllersTest, AReviveEndsTheMultiplierBlocksHitsForAWhileAndPlaysTheEngineAgain) {
    PlayerIdleController::create(helicopter, input->currentInput())->gameObject_start();
    auto controller = fly();
    controller->startScoreMultiplierSpecial(2);
    controller->startMagnetSpecial();
    auto engine = PlayerVehicle::chopperLoopSource(*helicopter);
    ASSERT_TRUE(engine && engine->playing());
    // Destroying the helicopter stops the controller through it, with no call from the test. That
    // stop also ends the multiplier, silences the engine and removes the banner.
    helicopter->die();
    EXPECT_FALSE(controller->isAlive()) << "the helicopter's destruction stops its controller";
    EXPECT_TRUE(controller->stoppedPlayingChopperLoop());
    EXPECT_FALSE(engine->playing());
    ASSERT_EQ(multiplier->size(), 2u);
    EXPECT_EQ((*multiplier)[1], (nk::Values{"ended"})) << "the multiplier ends with the helicopter";
    EXPECT_FALSE(controller->score2xBanner());

    // The paid revive: the helicopter again, its controller invulnerable.
    world().setGravity(0, 0);
    // The helicopter is shown and started before its controller, which acts on a live helicopter.
    // Passing true to the controller's start asks for the time of invulnerability.
    helicopter->setVisible(true);
    helicopter->gameObject_start();
    controller->start(true);
    EXPECT_TRUE(helicopter->invulnerable);
    auto again = PlayerVehicle::chopperLoopSource(*helicopter);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->playing()) << "the engine plays again";
    EXPECT_EQ(controller->magnetAmount(), 0);
    EXPECT_EQ(helicopter->activeMagnet(), helicopter->config()->get("magnetRadius").asNumber());
    EXPECT_EQ(controller->score2xBanner()->alpha(), 0);

    // A bullet during the invulnerability does nothing; once it is over, one hurts.
    auto bullet = [&](double damage) {
        auto b = nk::place(layer.get(), nk::Rect::create(4, 4));
        b->setPosition(helicopter->x(), helicopter->y());
        b->record().set("bodyId", "kBodyBullet");
        b->record().set("damage", damage);
        nk::physics::BodyPart part;
        part.radius = 2;
        part.isSensor = true;
        part.filter.categoryBits = Constants::kMaskEnemyBullet;
        part.filter.maskBits = Constants::kMaskHero;
        world().addBody(b, nk::physics::BodyType::Dynamic, {part})->setGravityScale(0);
    };
    const double full = helicopter->normalHp();
    bullet(1);
    step(100);
    EXPECT_EQ(helicopter->normalHp(), full);
    // With the 100 ms already run this ends 100 ms before the invulnerability does; the next 200
    // ms pass its end by 100 ms.
    step(tunable("kPlayerInvulnerabilityTime") - 200);
    EXPECT_TRUE(helicopter->invulnerable);
    step(200);
    EXPECT_FALSE(helicopter->invulnerable);
    bullet(1);
    step(100);
    EXPECT_EQ(helicopter->normalHp(), full - 1);
    // Runs a whole multiplier duration, so that a timer left over from before the destruction
    // would have fired and added a second "ended" signal.
    step(tunable("kScoreMultiplierSpecialTime"));
    EXPECT_EQ(multiplier->size(), 2u) << "no second end";
}

}  // namespace
