#pragma once
// The one interface of an ad network wrapper, whatever kinds it serves
// (banners, interstitials, rewarded videos, more-games screens). A wrapper is
// a module of the registry whose value is an `NKAdNetwork::Module`; each
// mediation finds it by the module path of its network table and asks it for
// the network of a key (a module may give each key, "adx-1" and "adx-2", an
// instance of its own). Operations a network does not serve keep the harmless
// defaults below. A wrapper answers on the main thread, at once or later.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Value.hpp"

namespace NKAdNetwork {

// One loaded interstitial ad, made by the network that loaded it.
struct InterstitialObject {
    virtual ~InterstitialObject() = default;
    // The key of the network that delivered it (written by the mediation).
    std::string network;
    // Set by a network whose ad belongs to one screen; else the ad serves every
    // screen whose network list holds its network.
    std::optional<std::string> screen;
};
using InterstitialPtr = std::shared_ptr<InterstitialObject>;

// What a mediation hands a network at `init`; each mediation fills its own.
struct Callbacks {
    std::function<void()> interstitialClose;                               // a shown ad closed
    std::function<void(const InterstitialPtr&)> interstitialInvalidate;    // an ad handed over can no longer show
    std::function<void()> bannerBlockUI;                                   // a banner's touch opens a full-screen view
};

// The fraction of the banner's width and height by which it moves left and up.
struct Anchor {
    double dx = 0, dy = 0;
};

class Network {
public:
    virtual ~Network() = default;

    // Throws to refuse; the answer matters only to the more-games mediation.
    virtual bool init(const nk::Value& networkParams, const Callbacks& callbacks) = 0;

    // Banners: loads and shows one whose anchor stands at (x, y); reports once
    // with whether it loaded and its key (empty: the current network).
    using BannerReport = std::function<void(bool loaded, const std::string& networkName)>;
    virtual void showBanner(double x, double y, const std::optional<Anchor>& anchor, BannerReport report);
    virtual void hideBanner() {}

    // Interstitials: `callback(success, ad)` once or more, at once or later.
    using PrepareCallback = std::function<void(bool success, const InterstitialPtr& ad)>;
    virtual void prepareInterstitial(const std::string& screen, PrepareCallback callback);
    virtual void displayInterstitial(const InterstitialPtr& ad, const std::string& screen);
    // An ad the network holds ready outside the mediation's caches; null: none.
    virtual InterstitialPtr getPreparedInterstitial(const std::string& screen);
    // False when the ad can no longer be shown.
    virtual bool validateCache(const InterstitialPtr& ad);

    // Rewarded videos: `callback(reward)` once when the video ends.
    virtual void additionalIncentivizedSetup(const nk::Value& incentivizedParams) { (void)incentivizedParams; }
    virtual bool hasOfferAvailable() { return false; }
    virtual void showIncentivizedInterstitial(std::function<void(bool reward)> callback, bool showCloseButton);

    // More-games screens.
    virtual void registerMoreGamesClosedListener(std::function<void()> listener) { (void)listener; }
    virtual void showMoreGames() {}
};
using NetworkPtr = std::shared_ptr<Network>;

// A wrapper module: the network of each key, made once per key and runtime
// (the runtime keeps them, so they go before its timers and display).
class Module : public nk::Object {
public:
    using Factory = std::function<NetworkPtr(const std::string& key)>;
    explicit Module(Factory factory) : factory_(std::move(factory)) {}
    std::string typeName() const override { return "NKAdNetwork.Module"; }
    // Throws what the factory throws; null when it makes none.
    NetworkPtr instance(const std::string& key);

private:
    Factory factory_;
};

// The module value of a wrapper.
nk::Value moduleValue(Module::Factory factory);
// The network of `key` from the wrapper module at `modulePath`; null when no
// such module loads or it is no wrapper. Throws what the wrapper throws.
NetworkPtr load(const std::string& modulePath, const std::string& key);
// `load`, then the network's `init` with the entry's "networkParams" and
// `callbacks`, then `setup` when given; null after the warning "NKAds ::
// Warning :: Network '<key>': Couldn't load module or failed to initialize."
// when any of it fails (`where` names the step in the error's report).
NetworkPtr loadInitialised(const std::string& modulePath, const std::string& key, const nk::Value& info,
                           const Callbacks& callbacks, const char* where,
                           const std::function<void(Network&)>& setup = {});

// A network table: key to wrapper module path (under "nkquarnlibrary.").
using NetworkTable = std::map<std::string, std::string>;
// The module path of a key: its own entry, else, for a key made of a base
// key, a hyphen and digits, the base key's ("adx-1" -> "adx"); else none.
std::optional<std::string> modulePathOf(const NetworkTable& table, const std::string& key, bool numberedInstances);

}  // namespace NKAdNetwork
