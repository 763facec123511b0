// A flying run in steady state allocates nothing: the helicopter climbing and
// sinking, its engine's pitch, the drones following and bobbing. (The guns'
// bullets are counted by bench/WeaponFireBench.)
#include <gtest/gtest.h>

#include "Screens/ContentGame/PlayerIdleController.hpp"
#include "Screens/ContentGame/PlayerNormalController.hpp"
#include "Screens/ContentGame/PlayerVehicle.hpp"
#include "Screens/ContentGame/SideVehicle.hpp"
#include "Screens/ContentGame/Weapon.hpp"
#include "nkquarnlibrary/NKTable.hpp"
#include "src/Screens/ContentGame/PlayerFixture.hpp"
#include "support/CountingAllocator.hpp"

namespace {

using namespace ContentGame;

class PlayerAllocation : public playertest::PlayerFixture {};

TEST_F(PlayerAllocation, FlyingWithFourDronesAllocatesNothingInSteadyState) {
    auto input = nk::place(nullptr, InputManager::create());
    auto layer = nk::place(nullptr, nk::Group::create());
    auto bullets = nk::place(nullptr, nk::Group::create());
    auto helicopter = player(layer.get());
    PlayerVehicle::setWeapon(*helicopter, Weapon::create(bullets, helicopter, levelInfo("kWeaponMachineGun"), true));
    // The amount is changed on a copy, so the catalogue's own level information keeps its value.
    auto info = NKTable::copy(levelInfo("kSideWeaponDrones").asTable());
    info->set("amount", 4);
    PlayerVehicle::setSideVehicles(*helicopter, SideVehicle::newSwarm(bullets, info));
    auto drones = PlayerVehicle::sideVehicles(*helicopter);
    for (const auto& d : drones) layer->insert(d);
    helicopter->gameObject_start();
    for (const auto& d : drones) d->gameObject_start(helicopter);
    input->gameObject_start();
    PlayerIdleController::create(helicopter, input->currentInput())->gameObject_start();
    auto controller = PlayerNormalController::create(helicopter, input->currentInput());
    PlayerVehicle::setController(*helicopter, controller);
    controller->start();
    // The guns are silenced after the controller's start, because that start is what sets them
    // firing. Silencing them earlier would be undone, and their bullets would then count as
    // allocations.
    PlayerVehicle::weapon(*helicopter)->silence();
    for (const auto& d : drones) d->weapon()->silence();
    // Climb and sink in turns, as a player does.
    auto fly = [&](double ms) {
        // Each round climbs for 250 ms and sinks for 250 ms, so 2000 ms makes four rounds.
        for (double t = 0; t < ms; t += 500) {
            controller->movePlayerUp();
            runtime.runFor(250);
            controller->movePlayerDown();
            runtime.runFor(250);
        }
    };
    // A first flight outside the window absorbs what is allocated once, such as buffers growing to
    // their working size. Only what repeats in steady flight is left to count.
    fly(2000);
    // Counting begins when the window is constructed, so it must come after the warm-up and
    // directly before the measured flight.
    testsupport::AllocationWindow window;
    fly(2000);
    EXPECT_EQ(window.count(), 0);
}

}  // namespace
