// The player flying over the battlefield, headless, from a scripted touch:
// the helicopter hovers, a finger goes down and is held for a second, then
// lifted. Screenshots half a second into the climb and half a second into the
// fall are kept ($TMPDIR/player-climbing.png, $TMPDIR/player-sinking.png).
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "Screens/ContentGame/Despawner.hpp"
#include "Screens/ContentGame/Obstacle.hpp"
#include "Screens/ContentGame/PlayerIdleController.hpp"
#include "Screens/ContentGame/PlayerNormalController.hpp"
#include "Screens/ContentGame/PlayerVehicle.hpp"
#include "Screens/ContentGame/ScrollingBackground.hpp"
#include "Screens/ContentGame/SideVehicle.hpp"
#include "Screens/ContentGame/Weapon.hpp"
#include "engine/input/InputScript.hpp"
#include "engine/render/Renderer.hpp"
#include "nkquarnlibrary/NKTable.hpp"
#include "src/Screens/ContentGame/PlayerFixture.hpp"

namespace {

using namespace ContentGame;

// The members outlive build() because its touch listener and the test body both use them. Call
// build() first: until then every pointer here is null.
class PlayerScene : public playertest::PlayerFixture {
protected:
    // What the game content builds and starts before the first touch.
    void build() {
        input = nk::place(nullptr, InputManager::create());
        background = nk::place(nullptr, ScrollingBackground::create("Desert"));
        despawner = Despawner::create();
        wall = Wall::create();
        playerLayer = nk::place(nullptr, nk::Group::create());
        bulletLayer = nk::place(nullptr, nk::Group::create());
        helicopter = player(playerLayer.get());
        // The gun and the drones are both given bulletLayer, so one count of its children covers
        // the shots of all three.
        PlayerVehicle::setWeapon(*helicopter, Weapon::create(bulletLayer, helicopter, levelInfo("kWeaponMachineGun"), true));
        // The amount is set on a copy, not on the table that levelInfo returns.
        auto drones = NKTable::copy(levelInfo("kSideWeaponDrones").asTable());
        drones->set("amount", 2);
        PlayerVehicle::setSideVehicles(*helicopter, SideVehicle::newSwarm(bulletLayer, drones));
        for (const auto& d : PlayerVehicle::sideVehicles(*helicopter)) playerLayer->insertAt(playerLayer->numChildren(), d);
        // The list's type is spelled out because the four pointers have different types and a bare
        // braced list could not settle on one. The drones start afterwards, in a loop of their
        // own, since their start takes the helicopter.
        for (RunGroup* o : std::initializer_list<RunGroup*>{background.get(), despawner.get(), wall.get(), helicopter.get()}) o->gameObject_start();
        for (const auto& d : PlayerVehicle::sideVehicles(*helicopter)) d->gameObject_start(helicopter);
        auto idle = PlayerIdleController::create(helicopter, input->currentInput());
        // Setting the idle controller on the helicopter is what lets the touch listener below find
        // it again and stop it.
        PlayerVehicle::setController(*helicopter, idle);
        idle->gameObject_start();
        notifyIngame("scrollTimeChanged", {10000.0});
        // The first touch hands the helicopter to the normal controller.
        auto start = nk::makeFunction([this](const nk::Values&) {
            // Later touches find normal set and leave at once, so the hand-over happens once and
            // the running controller is not replaced.
            if (normal) return nk::Values{};
            PlayerVehicle::controller(*helicopter)->gameObject_stop();
            normal = PlayerNormalController::create(helicopter, input->currentInput());
            PlayerVehicle::setController(*helicopter, normal);
            normal->start();
            return nk::Values{};
        });
        // The listener is registered before the input manager starts, so it is in place for the
        // first touch.
        NKNotification::defaultCenter().registerDefinition(
            nk::Table::record({{"kInput", nk::Table::record({{"began", start}})}}));
        input->gameObject_start();
    }
    // Counts bullets ahead of x. Hidden ones are left out, as a bullet that has gone back to its
    // weapon's pool is not in flight. Child indices start at 1.
    std::size_t bulletsRightOf(double x) {
        std::size_t n = 0;
        for (std::size_t i = 1; i <= bulletLayer->numChildren(); ++i) {
            auto b = bulletLayer->childAt(i);
            if (b->isVisible() && b->x() > x) ++n;
        }
        return n;
    }

    std::shared_ptr<InputManager> input;
    std::shared_ptr<ScrollingBackground> background;
    std::shared_ptr<Despawner> despawner;
    std::shared_ptr<Wall> wall;
    nk::GroupPtr playerLayer, bulletLayer;
    std::shared_ptr<Vehicle> helicopter;
    // Null until the first touch; both the listener's guard and the test's ASSERT_TRUE depend on
    // that.
    std::shared_ptr<PlayerNormalController> normal;
};

TEST_F(PlayerScene, AHeldTouchClimbsAndFiresAndTheLiftSinks) {
    build();
    runtime.runFor(1000);  // hovering
    const double start = helicopter->y();
    EXPECT_NEAR(start, screen().centerY, 15.1);
    EXPECT_EQ(bulletLayer->numChildren(), 0u) << "no shot before the first touch";

    // Script times are absolute, so each is offset from the clock after the hover. If t0 were
    // 1000, the touch would begin at 1000, the pictures fall at 1500 and 2500, and the lift at
    // 2000.
    const double t0 = runtime.now();
    auto climbing = std::filesystem::path(::testing::TempDir()) / "player-climbing.png";
    auto sinking = std::filesystem::path(::testing::TempDir()) / "player-sinking.png";
    std::ostringstream script;
    script << t0 << " touch began 300 200 1\n"
           << t0 + 500 << " screenshot " << climbing.string() << "\n"
           << t0 + 1000 << " touch ended 300 200 1\n"
           << t0 + 1500 << " screenshot " << sinking.string() << "\n";
    // Each screenshot overwrites these three. The checks after the first runFor(500) therefore
    // read the climb, and those after the third read the fall.
    double yAtShot = 0, vyAtShot = 0;
    std::size_t bulletsAtShot = 0;
    nk::InputScriptPlayer replay(runtime, nk::parseInputScript(script.str(), "scene"), [&](const std::string& file) {
        EXPECT_TRUE(renderer().saveScreenshot(file));
        yAtShot = helicopter->y();
        vyAtShot = helicopter->body()->linearVelocity().y;
        bulletsAtShot = bulletsRightOf(helicopter->x());
    });

    runtime.runFor(500);
    // Without the normal controller the touch never arrived, and the checks below would mean
    // nothing, so the test stops here.
    ASSERT_TRUE(normal);
    // y grows downwards: climbing means a smaller y and a negative vertical velocity.
    EXPECT_LT(yAtShot, start - 20) << "half a second into the climb";
    EXPECT_LT(vyAtShot, -50);
    // One shot from the gun and one from each of the two drones make three.
    EXPECT_GE(bulletsAtShot, 3u) << "the gun and both drones fire";
    runtime.runFor(500);
    // The clock is now at t0 + 1000, the moment of the lift, so this is the height at release.
    const double released = helicopter->y();
    EXPECT_EQ(input->currentInput()->get("input"), nk::Value("isReleased"));
    runtime.runFor(500);
    // Its climb carries it on a little, then it turns and sinks.
    EXPECT_LT(yAtShot, released);
    // A positive velocity points down, though the helicopter is still higher than where it was
    // released.
    EXPECT_GT(vyAtShot, 0) << "half a second after the lift it sinks";
    runtime.runFor(500);
    // No screenshot follows the second one, so yAtShot still holds the height half a second
    // earlier.
    EXPECT_GT(helicopter->y(), yAtShot + 5);
    for (const auto& d : PlayerVehicle::sideVehicles(*helicopter))
        EXPECT_NEAR(d->y(), helicopter->y(), 75) << "the drones keep up";
    // The sizes only show that real pictures were written; what they show is not compared.
    EXPECT_GT(std::filesystem::file_size(climbing), 1000u);
    EXPECT_GT(std::filesystem::file_size(sinking), 1000u);
}

}  // namespace
