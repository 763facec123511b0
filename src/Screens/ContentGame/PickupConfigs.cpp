/*
 * Turns seven plain records into pick-up tables, each pairing a sprite frame with a collect action
 * that carries its own copy of the record. On collection the action plays the sound, runs the
 * `before` hook, shows the effects and then either leaves the pick-up to the `after` hook or ends
 * it itself. `list` fetches the built list through the module registry and `drop` picks an entry
 * by place, so the order inside `build` matters to callers.
 */
#include "Screens/ContentGame/PickupConfigs.hpp"

#include <functional>

#include "NKConfig/NKAudioConfig.hpp"
#include "Screens/ContentGame/Pickup.hpp"
#include "Screens/ContentGame/PlayerNormalController.hpp"
#include "Screens/ContentGame/Vehicle.hpp"
#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKAudio.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKUpgradables.hpp"

namespace ContentGame::PickupConfigs {

namespace {

using nk::Value;
constexpr double kLabelRise = 10;  // the label shows this far above the player

// What a drop does besides its sound and effects; `after` runs once the effects are shown.
struct Drop {
    const char* frame;
    const char* sound;
    // The effects' names, made once: most are too long to copy for free.
    Value label;  // nil: no label
    Value smoke;
    std::function<void(Vehicle& player)> before;
    // When set, it takes over the ending of the pick-up: the action no longer calls `die`, so the
    // hook must. Its player may be null, unlike in `before`.
    std::function<void(Pickup& pickup, const std::shared_ptr<Vehicle>& player)> after;
};

// Read again at each collection, so the upgrade level of that moment counts; 0 when the item has
// no upgradable.
double repairFactor() {
    Value item = nk::rt().global("GameItemsData")["allItems"]["kPowerupRepair"];
    auto upgrade = item["upgradable"].as<NKUpgradables::Upgradable>();
    return upgrade ? upgrade->getLevelInfo()["hpFactor"].asNumber(0) : 0;
}

void repair(Vehicle& player) { player.modifyNormalHp(player.config()->get("normalHp").asNumber(0) * repairFactor()); }

void magnetAfter(Pickup& pickup, const std::shared_ptr<Vehicle>& player) {
    // The pick-up's own timer holds it plainly; the player is not the pick-up's: held by handle.
    nk::Handle<Vehicle> who = player ? player->handle() : nk::Handle<Vehicle>();
    pickup.gameObject().startTimer(Value("collect"), 0, [&pickup, who](const NKPausableTimer::TimerEvent&) {
        // A vehicle gone by now, or one under another kind of controller, gets no magnet, but the
        // pick-up still dies.
        if (Vehicle* v = who.get()) {
            if (auto c = PlayerNormalController::of(*v)) c->startMagnetSpecial();
        }
        pickup.die();
    });
}

void multiplierAfter(Pickup& pickup, const std::shared_ptr<Vehicle>& player) {
    if (auto c = player ? PlayerNormalController::of(*player) : nullptr) c->startScoreMultiplierSpecial(2);
    pickup.die();
}

nk::TablePtr configOf(const Drop& drop) {
    // The record is captured by copy because the array in `build` is gone by the time a drop is
    // collected.
    auto action = nk::makeFunction([drop](const nk::Values& args) {
        auto pickup = nk::arg(args, 0).as<Pickup>();
        auto player = std::dynamic_pointer_cast<Vehicle>(nk::arg(args, 1).as<nk::DisplayObject>());
        if (!pickup) return nk::Values{};
        NKAudio::playSound(NKAudioConfig::sound(drop.sound));
        if (player && drop.before) drop.before(*player);
        // y grows downwards: a player at y 200 gets the label at y 190.
        if (player && !drop.label.isNil()) hudEffect(drop.label, player->x(), player->y() - kLabelRise);
        hudEffect("kDebris", pickup->x(), pickup->y());
        hudEffect(drop.smoke, pickup->x(), pickup->y());
        if (drop.after) drop.after(*pickup, player);
        else pickup->die();
        return nk::Values{};
    }, "collectAction");
    return nk::Table::record({{"frames", drop.frame}, {"collectAction", action}});
}

}  // namespace

nk::TablePtr build() {
    // `drop` counts from 1: place 1 is the flamethrower, 5 the repair and 7 the multiplier.
    const Drop drops[kDropCount] = {
        {"pickup_flamethrower", "PickupSpecialWeapon", "kPickupFlamethrowerCollected", "kSmokeFlamethrower", {}, {}},
        {"pickup_laser", "PickupSpecialWeapon", "kPickupLaserCollected", "kSmokeLaser", {}, {}},
        {"pickup_missile", "PickupSpecialWeapon", "kPickupMissileCollected", "kSmokeMissile", {}, {}},
        {"pickup_singularity", "PickupSpecialWeapon", "kPickupSingularityCollected", "kSmokeSingularity", {}, {}},
        {"pickup_repair", "PickupRepair", "kPickupRepairCollected", "kSmokeRepair", repair, {}},
        {"pickup_magnet", "PickupMagnet", "kPickupMagnetCollected", "kSmokeMagnet", {}, magnetAfter},
        {"pickup_2x", "Pickup2x", nullptr, "kSmoke2x", {}, multiplierAfter},
    };
    auto list = nk::Table::make();
    for (const Drop& d : drops) list->append(Value(configOf(d)));
    return list;
}

nk::TablePtr list() {
    static const nk::Value path(kModulePath);  // made once: a drop reads the list
    return NKRequire::require(path).asTable();
}

nk::TablePtr drop(std::size_t position) { return list()->get(static_cast<double>(position)).asTable(); }

}  // namespace ContentGame::PickupConfigs
