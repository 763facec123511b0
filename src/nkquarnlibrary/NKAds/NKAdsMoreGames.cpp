/*
 * Registers the networks that have a more-games screen and opens one of them by weighted draw.
 * addNetwork fills networks_, and both the query and the draw read it with the same test on the
 * weight. With no entry of positive weight, a request to show does nothing.
 */
#include "nkquarnlibrary/NKAds/NKAdsMoreGames.hpp"

#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKMath.hpp"
#include "nkquarnlibrary/NKMoreGames.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "nkquarnlibrary/NKUtil.hpp"

namespace NKAdsMoreGames {

void Mediation::addNetwork(const nk::Value& info) {
    const std::string key = info["name"].asString("");
    if (!info["enabled"].truthy() || key != "chartboost") return;
    LoadedNetwork loaded;
    bool initialised = false;
    // If loading or init fails, `initialised` stays false and the network is dropped before its
    // closed listener is registered.
    NKUtil::safeCall(
        [&] {
            loaded.network = NKAdNetwork::load("nkquarnlibrary.NKNatives.NKChartboost", key);
            initialised = loaded.network && loaded.network->init(info["networkParams"], {});
        },
        "NKAdsMoreGames.addNetwork");
    if (!initialised) return;
    // The closed listener is held by a network we do not own: it posts on the
    // default center only, which outlives every network.
    loaded.network->registerMoreGamesClosedListener(
        [] { NKNotification::defaultCenter().notify(nk::Value(NKMoreGames::kMoreGamesClosedNotification)); });
    nk::Value weight = info["moreGamesWeight"];
    // A missing or non-numeric weight counts as 1, so the network takes part in the draw; an
    // explicit 0 keeps it loaded but undrawn.
    loaded.weight = weight.isNumber() ? weight.asNumber() : 1;
    loaded.cache = info["cache"].truthy();
    networks_[key] = std::move(loaded);
}

void Mediation::showMoreGames() {
    std::vector<NKMath::WeightedEntry> weighted;
    for (const auto& [key, n] : networks_) {
        if (n.weight > 0) weighted.push_back({nk::Value(key), n.weight});
    }
    nk::Value drawn = NKMath::drawNumberFromDistribution(weighted);
    if (!drawn.isString()) return;
    networks_.at(drawn.asString()).network->showMoreGames();
}

bool Mediation::hasMoreGamesNetwork() const {
    for (const auto& [key, n] : networks_) {
        if (n.weight > 0) return true;
    }
    return false;
}

Mediation& mediation() { return nk::rt().service<Mediation>(); }

}  // namespace NKAdsMoreGames
