/*
 * Connects Vungle videos to the shared plugin wrapper, without banners. One offer of the plugin
 * backs both the rewarded video and the interstitial, so the interstitial held here has to be
 * withdrawn once a rewarded video has used the offer up.
 */
#include "nkquarnlibrary/NKNatives/NKVungle.hpp"

#include "engine/core/Error.hpp"
#include "nkquarnlibrary/NKNatives/NKPluginNetwork.hpp"

namespace NKVungle {

namespace {

class Vungle : public NKPluginNetwork::Wrapper {
public:
    explicit Vungle(nk::Value plugin) : Wrapper(std::move(plugin), "vungle", Banners::None) {}

    bool init(const nk::Value& params, const NKAdNetwork::Callbacks& callbacks) override {
        registerMediation(callbacks);
        // Runs before the inited_ test, so a repeated init can replace the callback; one that
        // brings none keeps the earlier callback.
        if (callbacks.interstitialInvalidate) invalidate_ = callbacks.interstitialInvalidate;
        if (inited_) return true;
        nk::Value appId = nk::get(params, "appId");
        if (!NKPluginNetwork::present(appId)) throw nk::Error("NKVungle - missing app info");
        if (!hasPlugin()) return false;
        call("init", {appId});
        registerReports(false, true);
        call("registerIncentivizedVideoCallback", {rewardReporter()});
        registerVideoNotifications();
        inited_ = true;
        return true;
    }

    // An offer of a video is an interstitial ready to show.
    NKAdNetwork::InterstitialPtr getPreparedInterstitial(const std::string&) override {
        // While an interstitial is held, the same object is returned without asking the plugin
        // again; with no offer the result is null.
        if (!held_ && hasPlugin() && ask("hasOfferAvailable")) held_ = std::make_shared<NKAdNetwork::InterstitialObject>();
        return held_;
    }

    void showIncentivizedInterstitial(std::function<void(bool)> callback, bool showCloseButton) override {
        playBlockingVideo(std::move(callback), showCloseButton);
    }

protected:
    void showOnPlugin(const std::string& screen, const std::optional<std::string>&) override {
        call("showInterstitial", {screen});
    }

    // A video that used up the offer takes the interstitial drawn from it along.
    void afterReward() override {
        if (!held_ || ask("hasOfferAvailable")) return;
        // Taken out of held_ before the callback runs, so a callback that asks for a prepared
        // interstitial is not given the one just withdrawn.
        auto gone = std::move(held_);
        held_.reset();
        if (invalidate_) invalidate_(gone);
    }

private:
    std::function<void(const NKAdNetwork::InterstitialPtr&)> invalidate_;
};

}  // namespace

nk::Value moduleValue() { return NKPluginNetwork::moduleOver<Vungle>(kPluginName); }

}  // namespace NKVungle
