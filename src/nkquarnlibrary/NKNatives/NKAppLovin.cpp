/*
 * Runs banners, interstitials and rewarded videos through one native plugin. The first init() does
 * the whole setup, including the reward callback and video notifications; later calls only
 * register their mediation callbacks and repeat the first result.
 */
#include "nkquarnlibrary/NKNatives/NKAppLovin.hpp"

#include "nkquarnlibrary/NKNatives/NKPluginNetwork.hpp"

namespace NKAppLovin {

namespace {

class AppLovin : public NKPluginNetwork::Wrapper {
public:
    explicit AppLovin(nk::Value plugin) : Wrapper(std::move(plugin), "applovin") {}

    bool init(const nk::Value& params, const NKAdNetwork::Callbacks& callbacks) override {
        registerMediation(callbacks);
        // started_ differs from inited_ when there is no plugin: the setup is not tried again, and
        // every later init() still answers false.
        if (started_) return inited_;
        started_ = true;
        // The same banner on phones and tablets.
        setExtent({320, 50});
        if (!hasPlugin()) return false;
        call("init");
        call("setAutorefresh", {nk::get(params, "autorefresh").truthy()});
        registerReports(true, true);
        call("registerIncentivizedVideoCallback", {rewardReporter()});
        registerVideoNotifications();
        inited_ = true;
        return true;
    }

    void additionalIncentivizedSetup(const nk::Value&) override { call("setupIncentivizedVideo"); }

    void showIncentivizedInterstitial(std::function<void(bool)> callback, bool showCloseButton) override {
        playBlockingVideo(std::move(callback), showCloseButton);
    }

protected:
    // The plugin gets the point alone, without a device flag or size name, since the banner has
    // one size.
    void showBannerOnPlugin(double x, double y) override { call("showBanner", {x, y}); }

private:
    bool started_ = false;
};

}  // namespace

nk::Value moduleValue() { return NKPluginNetwork::moduleOver<AppLovin>(kPluginName); }

}  // namespace NKAppLovin
