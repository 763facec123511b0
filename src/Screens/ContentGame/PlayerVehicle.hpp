#pragma once
// What the run keeps on the player's vehicle, in its record, beside the
// vehicle's own fields: `controller` (the controller that drives it),
// `chopperLoopSource` (the playing engine sound, changed in pitch while it
// plays), `weapon` (its main gun), `sideVehicles` (its drones). The vehicle
// stops its controller and stops and hides its drones through its hooks.
#include <memory>
#include <vector>

#include "Screens/ContentGame/RunObject.hpp"
#include "Screens/ContentGame/SideVehicle.hpp"
#include "Screens/ContentGame/Vehicle.hpp"
#include "Screens/ContentGame/Weapon.hpp"
#include "engine/audio/Mixer.hpp"

namespace ContentGame::PlayerVehicle {

inline constexpr const char* kChopperLoop = "ChopperLoop";

// Makes `controller` the vehicle's `controller`; the vehicle's stop stops it.
void setController(Vehicle& player, const std::shared_ptr<RunObject>& controller);
std::shared_ptr<RunObject> controller(Vehicle& player);

void setWeapon(Vehicle& player, const std::shared_ptr<Weapon>& weapon);
std::shared_ptr<Weapon> weapon(Vehicle& player);

// Makes the drones of `swarm` (a list, as `SideVehicle::newSwarm` gives) the vehicle's `sideVehicles`.
void setSideVehicles(Vehicle& player, const nk::TablePtr& swarm);
std::vector<std::shared_ptr<SideVehicle>> sideVehicles(Vehicle& player);

// Plays the engine loop and keeps its source as the vehicle's `chopperLoopSource`
// (none when the sound was not played, as with effects switched off).
void playChopperLoop(Vehicle& player);
nk::AudioSourcePtr chopperLoopSource(Vehicle& player);
void forgetChopperLoopSource(Vehicle& player);

}  // namespace ContentGame::PlayerVehicle
