/*
 * Builds the nested table of display strings, and gives other code one way to reach it. texts()
 * asks NKRequire for the module and uses what comes back if it is a table, otherwise it builds a
 * new record on the spot. ItemData takes each item's shown name from here, so an id it lists must
 * have its lines under `itemNames`.
 */
#include "Configs/ConfigTexts.hpp"

#include "nkquarnlibrary/NKRequire.hpp"

namespace ConfigTexts {

namespace {

using Lines = std::initializer_list<nk::Value>;

// Wraps even a single line in a list, so a reader can count and loop over every entry alike:
// kVehiclePlayer becomes a list of length 1 holding "Armor".
nk::TablePtr linesById(std::initializer_list<std::pair<const char*, Lines>> entries) {
    auto t = nk::Table::make();
    for (const auto& [id, lines] : entries) t->set(id, nk::Table::list(lines));
    return t;
}

}  // namespace

// ItemData's name lookup goes by the exact item id and does not turn to the `default` entry, so a
// new item needs its own `itemNames` line or building the catalogue stops.
nk::TablePtr build() {
    // Shared by the four pick-up weapons below, so a change here changes the description of all
    // four.
    const char* special = "A special weapon from the pick-ups";
    return nk::Table::record(
        {{"creditNames", nk::Table::record({{"kCreditSoftCurrency", "coins"}, {"kCreditHardCurrency", "gems"}})},
         {"itemNames", linesById({{"kVehiclePlayer", {"Armor"}},
                                  {"kWeaponMachineGun", {"Main Gun"}},
                                  {"kSideWeaponDrones", {"Drones"}},
                                  {"kPowerupMagnet", {"Magnet"}},
                                  {"kPowerupRepair", {"Repair"}},
                                  {"kWeaponMissile", {"Missile"}},
                                  {"kWeaponLaser", {"Laser"}},
                                  {"kWeaponFlame", {"Flame"}},
                                  {"kWeaponSingularity", {"Plasma"}},
                                  {"kPlayer", {""}},
                                  {"default", {" "}}})},
         {"itemDescriptions", linesById({{"kVehiclePlayer", {"Heavier plating:", "more hits before you fall"}},
                                         {"kWeaponMachineGun", {"Your helicopter's own gun:", "faster, harder shots"}},
                                         {"kSideWeaponDrones", {"Escort drones fly beside you", "and fire on their own"}},
                                         {"kWeaponFlame", {special}},
                                         {"kWeaponMissile", {special}},
                                         {"kWeaponLaser", {special}},
                                         {"kWeaponSingularity", {special}},
                                         {"kPowerupMagnet", {"Pulls coins and gems to you"}},
                                         {"kPowerupRepair", {"Mends your helicopter"}},
                                         {"default", {" "}}})},
         {"upgradeDescriptions", linesById({{"kPlayer", {" "}}})}});
}

// When the module gives no table, each call returns a separate new record, and a change made to
// one is not seen in the next.
nk::TablePtr texts() {
    nk::Value module = NKRequire::require(kModulePath);
    return module.isTable() ? module.asTable() : build();
}

}  // namespace ConfigTexts
