#include "Screens/ContentGame/PlayerVehicle.hpp"

#include "NKConfig/NKAudioConfig.hpp"
#include "nkquarnlibrary/NKAudio.hpp"

namespace ContentGame::PlayerVehicle {

namespace {
// Made once: a key longer than a short string would be a new allocation at every pitch update.
const nk::Value& sourceKey() {
    static const nk::Value key("chopperLoopSource");
    return key;
}
}  // namespace

void setController(Vehicle& player, const std::shared_ptr<RunObject>& controller) {
    player.record().set("controller", nk::Value(controller));
    // The vehicle's own hook: it stops whichever controller the vehicle holds then.
    player.controllerStop = [&player] {
        if (auto c = ContentGame::PlayerVehicle::controller(player)) c->gameObject_stop();
    };
}

std::shared_ptr<RunObject> controller(Vehicle& player) { return player.record().get("controller").as<RunObject>(); }

void setWeapon(Vehicle& player, const std::shared_ptr<Weapon>& weapon) {
    player.record().set("weapon", nk::Value(weapon));
}

std::shared_ptr<Weapon> weapon(Vehicle& player) { return player.record().get("weapon").as<Weapon>(); }

void setSideVehicles(Vehicle& player, const nk::TablePtr& swarm) {
    player.record().set("sideVehicles", nk::Value(swarm));
    player.sideVehicleStops.clear();
    // The vehicle's own hook over the drones its record still lists.
    player.sideVehicleStops.push_back([&player] {
        for (const auto& d : ContentGame::PlayerVehicle::sideVehicles(player)) {
            d->gameObject_stop();
            d->setVisible(false);
        }
    });
}

std::vector<std::shared_ptr<SideVehicle>> sideVehicles(Vehicle& player) {
    std::vector<std::shared_ptr<SideVehicle>> drones;
    nk::Value list = player.record().get("sideVehicles");
    if (!list.isTable()) return drones;
    for (std::size_t i = 1; i <= list.asTable()->length(); ++i)
        if (auto d = list[static_cast<double>(i)].as<SideVehicle>()) drones.push_back(d);
    return drones;
}

void playChopperLoop(Vehicle& player) {
    auto played = NKAudio::playSound(NKAudioConfig::sound(kChopperLoop));
    if (played && played->source) player.record().set(sourceKey(), nk::Value(played->source));
    else forgetChopperLoopSource(player);
}

nk::AudioSourcePtr chopperLoopSource(Vehicle& player) {
    return player.record().get(sourceKey()).as<nk::AudioSource>();
}

void forgetChopperLoopSource(Vehicle& player) { player.record().set(sourceKey(), nk::Value()); }

}  // namespace ContentGame::PlayerVehicle
