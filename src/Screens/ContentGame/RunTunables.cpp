/*
 * Copies constants out of two module records into one struct kept per runtime. The first call of
 * runTunables() fills it and later calls return the same object, while readRunTunables() refills
 * it in place, so a reference taken earlier shows the new values.
 */
#include "Screens/ContentGame/RunTunables.hpp"

#include "Configs/ConfigConstants.hpp"
#include "Screens/ContentGame/ScreenGameConstants.hpp"
#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKRequire.hpp"

namespace ContentGame {

namespace {

struct Held {
    RunTunables tunables;
    bool read = false;
};

nk::TablePtr tableOr(const nk::Value& v) { return v.isTable() ? v.asTable() : nk::Table::make(); }

void read(Held& held) {
    nk::Value game = NKRequire::require(ScreenGameConstants::kModulePath);
    nk::Value config = NKRequire::require(ConfigConstants::kModulePath);
    RunTunables& t = held.tunables;
    t.enemyDamping = game["kEnemyDamping"].asNumber(0);
    t.gemSpawnChance = game["kGemSpawnChance"].asNumber(0);
    t.playerStartX = game["kPlayerStartX"].asNumber(0);
    t.survivorScore = game["kSurvivorScore"].asNumber(0);
    // The four coin bounds stay as Values, so unlike the numbers above they get no fallback of 0
    // here.
    t.coinColumnsMin = game["kCoinColumnsMin"];
    t.coinColumnsMax = game["kCoinColumnsMax"];
    t.coinRowsMin = game["kCoinRowsMin"];
    t.coinRowsMax = game["kCoinRowsMax"];
    t.playerAssets = tableOr(config["playerValidAssets"]);
    t.deathSounds = tableOr(config["vehicleDeathSounds"]);
    held.read = true;
}

}  // namespace

const RunTunables& runTunables() {
    auto& held = nk::rt().service<Held>();
    if (!held.read) read(held);
    return held.tunables;
}

void readRunTunables() { read(nk::rt().service<Held>()); }

}  // namespace ContentGame
