#pragma once
// The rewarded-video mediation (module
// "nkquarnlibrary.NKAds.NKIncentivizedInterstitial"): plays a video from a
// network that has one ready, drawn by weight among those with an offer,
// else the lowest positive backfill, and tells the caller whether the reward
// was earned. It and the interstitial mediation keep each other off the
// screen: a request while either shows answers false 10 ms later.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Scope.hpp"
#include "engine/core/Value.hpp"
#include "nkquarnlibrary/NKAds/NKAdNetwork.hpp"
#include "nkquarnlibrary/NKAds/NKAdsTimers.hpp"

namespace NKIncentivizedInterstitial {

inline constexpr double kTimeToAutocancelVideoOnScreen = 60000;
inline constexpr double kBusyAnswerDelay = 10;
inline constexpr const char* kDebugNetwork = "dummyIncentivizedInterstitial";

class Mediation {
public:
    Mediation() = default;
    Mediation(const Mediation&) = delete;
    Mediation& operator=(const Mediation&) = delete;

    void showIncentivizedInterstitial(std::function<void(bool reward)> callback, bool showCloseButton);
    bool hasOfferAvailable();
    bool isOnScreen() const { return videoOnScreen_; }
    void addNetwork(const nk::Value& networkInfo);
    void setConfiguration(const nk::Value& config);
    void setDebugMode(bool enabled);
    static std::vector<std::string> getAvailableNetworks();
    static std::optional<std::string> getNetworkModule(const std::string& network);
    bool hasNetwork(const std::string& key) const { return networks_.count(key) > 0; }

private:
    struct LoadedNetwork {
        NKAdNetwork::NetworkPtr network;
        double weight = 0;
        double backfill = 0;
    };
    // The key of the network to play, or none.
    std::optional<std::string> chooseNetwork();

    nk::Scope scope_;
    NKAds::Timers timers_{scope_};
    std::shared_ptr<Mediation*> self_ = std::make_shared<Mediation*>(this);
    std::map<std::string, LoadedNetwork> networks_;
    std::vector<std::string> order_;  // keys in the order they loaded
    bool videoOnScreen_ = false;
    nk::TimerId autoResetTimer_ = 0;
    bool debugMode_ = false;
};

Mediation& mediation();
nk::Value moduleValue();

}  // namespace NKIncentivizedInterstitial
