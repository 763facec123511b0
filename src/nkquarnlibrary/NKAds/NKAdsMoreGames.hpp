#pragma once
// The more-games mediation (module "nkquarnlibrary.NKAds.NKAdsMoreGames"):
// opens an ad network's own more-games screen, drawn by `moreGamesWeight`;
// when that screen closes it posts kMoreGamesClosedNotification.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Value.hpp"
#include "nkquarnlibrary/NKAds/NKAdNetwork.hpp"

namespace NKAdsMoreGames {

class Mediation {
public:
    void addNetwork(const nk::Value& networkInfo);
    void showMoreGames();
    bool hasMoreGamesNetwork() const;
    static std::vector<std::string> getAvailableNetworks() { return {"chartboost"}; }

private:
    struct LoadedNetwork {
        NKAdNetwork::NetworkPtr network;
        double weight = 1;
        bool cache = false;
    };
    std::map<std::string, LoadedNetwork> networks_;
};

Mediation& mediation();

}  // namespace NKAdsMoreGames
