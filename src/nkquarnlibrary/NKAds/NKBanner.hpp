#pragma once
// The banner mediation (module "nkquarnlibrary.NKAds.NKBanner"): one banner
// at a time at a stored position, drawn by weight among the banner networks,
// falling back by backfill priority when a network fails, reloaded with a
// fresh draw every cycling period. One load runs at a time: the network being
// loaded holds the lock, and show requests meanwhile wait as one pending
// request (the latest wins).
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Scope.hpp"
#include "engine/core/Value.hpp"
#include "nkquarnlibrary/NKAds/NKAdNetwork.hpp"
#include "nkquarnlibrary/NKAds/NKAdsTimers.hpp"

namespace NKBanner {

inline constexpr double kBannerLoadTimeoutTime = 15000;
inline constexpr double kDefaultCycleInterval = 30;  // s
inline constexpr double kFailureHideDelay = 1;
inline constexpr const char* kDebugNetwork = "dummyBanner";

enum class Lock { Waiting, Canceled };

class Mediation {
public:
    Mediation() = default;
    Mediation(const Mediation&) = delete;
    Mediation& operator=(const Mediation&) = delete;

    void addNetwork(const nk::Value& networkInfo);
    // Empty: a drawn network.
    void showBanner(const std::string& networkName = "");
    void hideBanner();
    void setBannerPosition(double x, double y) {
        x_ = x;
        y_ = y;
    }
    void setAnchorPoint(std::optional<NKAdNetwork::Anchor> anchor) { anchor_ = anchor; }
    void setConfiguration(const nk::Value& config) { cycleInterval_ = config["cyclingPeriod"].asNumber(kDefaultCycleInterval); }
    void setDebugMode(bool enabled);
    static std::vector<std::string> getAvailableNetworks();
    static std::optional<std::string> getNetworkModule(const std::string& network);

    bool hasNetwork(const std::string& key) const { return networks_.count(key) > 0; }
    bool hasActiveBanner() const { return hasActiveBanner_; }
    const std::string& currentNetwork() const { return currentNetwork_; }
    bool cycling() const { return cycleTimer_ != 0; }

private:
    struct LoadedNetwork {
        NKAdNetwork::NetworkPtr network;
        double weight = 0;
        double priority = 1;
    };
    std::string drawNetwork();
    void bannerLoadedCallback(bool loaded, const std::string& networkName);
    void displayBackFillNetwork();
    void blockUI();

    nk::Scope scope_;
    NKAds::Timers timers_{scope_};
    std::shared_ptr<Mediation*> self_ = std::make_shared<Mediation*>(this);
    std::map<std::string, LoadedNetwork> networks_;
    std::vector<std::string> order_;
    std::map<std::string, Lock> locks_;
    std::optional<std::string> nextRequest_;
    std::vector<std::string> usedBackfill_;
    std::string currentNetwork_;
    bool hasActiveBanner_ = false;
    double cycleInterval_ = kDefaultCycleInterval;
    nk::TimerId cycleTimer_ = 0, timeoutTimer_ = 0;
    double x_ = 0, y_ = 0;
    std::optional<NKAdNetwork::Anchor> anchor_;
    bool debugMode_ = false;
};

Mediation& mediation();

}  // namespace NKBanner
