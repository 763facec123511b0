/*
 * Shows one network's banners through its native plugin. init() checks the app id, fixes the
 * device kind and banner size, and starts the plugin; each later show sends both along with the
 * unconverted content point. Interstitial requests are refused at once.
 */
#include "nkquarnlibrary/NKNatives/NKAmazonAds.hpp"

#include "engine/core/Error.hpp"
#include "nkquarnlibrary/NKDevices.hpp"
#include "nkquarnlibrary/NKNatives/NKPluginNetwork.hpp"

namespace NKAmazonAds {

namespace {

class AmazonAds : public NKPluginNetwork::Wrapper {
public:
    explicit AmazonAds(nk::Value plugin) : Wrapper(std::move(plugin), "amazon") {}

    bool init(const nk::Value& params, const NKAdNetwork::Callbacks& callbacks) override {
        registerMediation(callbacks, true, false);
        // Answers true for a repeated init and false without a plugin, so a missing appId throws
        // only when there is a plugin to start.
        if (inited_ || !hasPlugin()) return inited_;
        nk::Value appId = nk::get(params, "appId");
        if (!NKPluginNetwork::present(appId)) throw nk::Error("NKAds :: Error :: NKAmazonAds requires appId");
        phone_ = !NKDevices::platform().tablet;
        bannerSize_ = nk::get(params, "tabletBannerSize").asString("smallBanner");
        // Phones ignore the size name and get 320x50; tablets get 600x90 for "smallBanner" and
        // 728x90 for any other name.
        setExtent(phone_ ? NKPluginNetwork::Size{320, 50}
                         : bannerSize_ == "smallBanner" ? NKPluginNetwork::Size{600, 90} : NKPluginNetwork::Size{728, 90});
        call("init", {appId});
        call("setAutorefresh", {nk::get(params, "autorefresh").truthy()});
        registerReports(true, false);
        inited_ = true;
        return true;
    }

    // Banners only.
    void prepareInterstitial(const std::string&, PrepareCallback callback) override {
        // Answering right away keeps the caller from waiting for a report that will not come.
        if (callback) callback(false, nullptr);
    }

protected:
    // The plugin places the banner in content units itself.
    std::pair<double, double> bannerPoint(double x, double y) override { return {x, y}; }
    void showBannerOnPlugin(double x, double y) override { call("showBanner", {x, y, phone_, bannerSize_}); }

private:
    bool phone_ = true;
};

}  // namespace

nk::Value moduleValue() { return NKPluginNetwork::moduleOver<AmazonAds>(kPluginName); }

}  // namespace NKAmazonAds
