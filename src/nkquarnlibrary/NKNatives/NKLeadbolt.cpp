/*
 * Shows one network's interstitials through the older interface, without the shared wrapper base.
 * After init has handed its functions to the plugin, a show stores the caller's callback and asks
 * the plugin for the ad; the load report then finds that callback in pending_.
 */
#include "nkquarnlibrary/NKNatives/NKLeadbolt.hpp"

#include "engine/core/Error.hpp"
#include "nkquarnlibrary/NKAds/NKInterstitial/NKOlderInterstitial.hpp"
#include "nkquarnlibrary/NKNatives/NKPluginNetwork.hpp"
#include "nkquarnlibrary/NKNotification.hpp"

namespace NKLeadbolt {

namespace {

class Leadbolt : public NKOlderInterstitial::Module {
public:
    explicit Leadbolt(nk::Value plugin) : plugin_(std::move(plugin)) {}
    std::string typeName() const override { return "NKLeadbolt"; }

    // The click and close callbacks are not used. The network starts once,
    // with the first appId; a refused init is refused again next time.
    void init(const nk::Value& params, std::function<void()>, std::function<void()>) override {
        if (inited_ || !plugin_.isTable()) return;
        nk::Value appId = nk::get(params, "appId");
        if (!NKPluginNetwork::present(appId)) throw nk::Error("NKAds :: Error :: NKLeadbolt requires appId");
        inited_ = true;
        call("init", {appId});
        // Reports about another kind of ad are ignored, and a first value other than boolean true
        // counts as a failed load. pending_ is not cleared, so a later report reaches the same
        // callback.
        call("registerAdsLoadedCallback", {nk::makeFunction([this](const nk::Values& a) {
                 if (nk::arg(a, 1).asString("") == "interstitial" && pending_)
                     pending_(nk::arg(a, 0).isBoolean() && nk::arg(a, 0).asBool());
                 return nk::Values{};
             })});
        // The plugin calls this function itself; it passes the event on as the notification that
        // the UI is about to be blocked.
        call("registerFakeSuspend", {nk::makeFunction([](const nk::Values&) {
                 NKNotification::defaultCenter().notify(nk::Value(NKNotification::kNKWillBlockUI));
                 return nk::Values{};
             })});
    }

    void showInterstitial(const std::string&, Loaded callback) override {
        if (!plugin_.isTable()) return;
        // Stored before the call, so a report that comes while the plugin is still inside
        // showInterstitial finds the new callback.
        pending_ = std::move(callback);
        call("showInterstitial");
    }

    void interstitialEnabled(bool enabled) { call("interstitialEnabled", {enabled}); }
    void cacheScreen(const std::string&) override { call("cacheInterstitial"); }

private:
    void call(const char* function, const nk::Values& args = {}) {
        nk::Value fn = nk::get(plugin_, function);
        if (fn.isFunction()) fn.call(args);
    }

    nk::Value plugin_;
    bool inited_ = false;
    Loaded pending_;
};

}  // namespace

nk::Value moduleValue() { return nk::Value(std::make_shared<Leadbolt>(NKPluginNetwork::takePlugin(kPluginName))); }

}  // namespace NKLeadbolt
