/*
 * Offers one network's banners and interstitials through the older ad interfaces. init() registers
 * the click and close callbacks, checks the ids and starts the plugin; each show then stores its
 * callback, which report() calls when the plugin says whether an ad loaded. A show without the
 * matching id is answered with false at once. Without a plugin, shows return without a report.
 */
#include "nkquarnlibrary/NKNatives/NKFlurryAds.hpp"

#include "engine/core/Error.hpp"
#include "nkquarnlibrary/NKAds/NKInterstitial/NKOlderInterstitial.hpp"
#include "nkquarnlibrary/NKDevices.hpp"
#include "nkquarnlibrary/NKNatives/NKOlderInterface.hpp"
#include "nkquarnlibrary/NKNatives/NKPluginNetwork.hpp"

namespace NKFlurryAds {

namespace {

class FlurryAds : public NKOlderInterstitial::Module, public NKOlderInterface::Banner {
public:
    explicit FlurryAds(nk::Value plugin) : plugin_(std::move(plugin)), tablet_(NKDevices::platform().tablet) {}
    std::string typeName() const override { return "NKFlurryAds"; }

    void init(const nk::Value& params, std::function<void()> didClick, std::function<void()> didClose) override {
        if (plugin_.isTable()) {
            // Click and close callbacks are registered on every init(), ahead of the inited_ test,
            // so a later caller can replace them.
            if (didClick) call("registerDidClickCallback", {plain(std::move(didClick))});
            if (didClose) call("registerDidCloseCallback", {plain(std::move(didClose))});
        }
        if (inited_) return;
        // One id is enough. The throw comes before inited_ is set, so a later init() with an id
        // can still succeed.
        if (!NKPluginNetwork::present(nk::get(params, "bannerId")) &&
            !NKPluginNetwork::present(nk::get(params, "interstitialId")))
            throw nk::Error("NKAds :: Error :: NKFlurryAds requires at least a bannerId or an interstitialId");
        inited_ = true;
        if (tablet_) {
            double c = NKNativeInfo::contentScaleFactor();
            // A tablet banner is 90 native units high, kept in content units: c = 0.5 gives 45,
            // and a dense iPad with c = 0.25 also gives 45 through the doubling. Phones keep 50.
            bannerHeight_ = 90 * c * (NKDevices::platform().iPad && c < 0.3 ? 2 : 1);
        }
        // Comes after the height, so bannerHeight() is right even without a plugin.
        if (!plugin_.isTable()) return;
        bannerId_ = nk::get(params, "bannerId");
        interstitialId_ = nk::get(params, "interstitialId");
        bannerPosition_ = nk::get(params, "bannerPosition").asString("TopBanner");
        call("init", {bannerId_, interstitialId_, nk::get(params, "testMode").truthy()});
        // The callback holds a bare `this`, so the module must live as long as the plugin can
        // report.
        call("registerAdsLoadedCallback", {nk::makeFunction([this](const nk::Values& a) {
                 // Only a boolean true counts as loaded; nil or a number counts as a failure.
                 report(nk::arg(a, 0).isBoolean() && nk::arg(a, 0).asBool(), nk::arg(a, 1).asString(""));
                 return nk::Values{};
             })});
        call("setAutorefresh", {nk::get(params, "autorefresh").truthy()});
    }

    void showInterstitial(const std::string&, Loaded callback) override {
        if (!plugin_.isTable()) return;
        // Replaces the earlier callback even when the new one is empty, unlike showBanner().
        pendingInterstitial_ = std::move(callback);
        if (NKPluginNetwork::present(interstitialId_)) {
            call("showInterstitial");
        } else if (pendingInterstitial_) {
            // No request goes to the plugin without an id, so the failure is told here.
            pendingInterstitial_(false);
        }
    }

    void interstitialEnabled(bool enabled) { call("interstitialEnabled", {enabled}); }

    void cacheScreen(const std::string&) override {
        if (NKPluginNetwork::present(interstitialId_)) call("cacheInterstitial");
    }

    // Only y moves with the anchor, and the plugin always gets 0 as x.
    void showBanner(double x, double y, const std::optional<NKAdNetwork::Anchor>& anchor, Report callback) override {
        // With dy = 0.5 and a height of 50, y = 100 becomes 75. This must precede the conversion,
        // since the height is in content units.
        if (anchor) y -= anchor->dy * bannerHeight_;
        auto native = NKOlderInterface::nativePoint(x, y);
        if (!plugin_.isTable()) return;
        // A show without a callback leaves the earlier one in place to receive the reports.
        if (callback) pendingBanner_ = std::move(callback);
        if (NKPluginNetwork::present(bannerId_)) {
            call("showBanner", {0, native.y, bannerPosition_});
        } else if (pendingBanner_) {
            pendingBanner_(false, "flurryads");
        }
    }

    void hideBanner() override { call("hideBanner"); }

    double bannerHeight() const { return bannerHeight_; }

private:
    static nk::Value plain(std::function<void()> fn) {
        return nk::makeFunction([fn = std::move(fn)](const nk::Values&) {
            fn();
            return nk::Values{};
        });
    }
    void call(const char* function, const nk::Values& args = {}) {
        nk::Value fn = nk::get(plugin_, function);
        // An operation the plugin lacks is skipped silently.
        if (fn.isFunction()) fn.call(args);
    }
    void report(bool loaded, const std::string& kind) {
        // The callbacks are not cleared after a report, so when the plugin reports again, as it
        // may with autorefresh, the latest one hears it too.
        if (kind == "banner" && pendingBanner_) pendingBanner_(loaded, "flurryads");
        if (kind == "interstitial" && pendingInterstitial_) pendingInterstitial_(loaded);
    }

    nk::Value plugin_;
    bool tablet_;
    bool inited_ = false;
    nk::Value bannerId_, interstitialId_;
    std::string bannerPosition_ = "TopBanner";
    double bannerHeight_ = 50;
    Report pendingBanner_;
    Loaded pendingInterstitial_;
};

}  // namespace

nk::Value moduleValue() { return nk::Value(std::make_shared<FlurryAds>(NKPluginNetwork::takePlugin(kPluginName))); }

}  // namespace NKFlurryAds
