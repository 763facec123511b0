/*
 * Connects StartApp banners and interstitials to the shared plugin wrapper. Init checks the
 * account ids, settles the banner size by name and records its nominal extent before it starts the
 * plugin, so a bad configuration throws without having touched the plugin.
 */
#include "nkquarnlibrary/NKNatives/NKStartApp.hpp"

#include "engine/core/Error.hpp"
#include "nkquarnlibrary/NKDevices.hpp"
#include "nkquarnlibrary/NKNatives/NKPluginNetwork.hpp"

namespace NKStartApp {

namespace {

class StartApp : public NKPluginNetwork::Wrapper {
public:
    explicit StartApp(nk::Value plugin) : Wrapper(std::move(plugin), "startapp") {}

    bool init(const nk::Value& params, const NKAdNetwork::Callbacks& callbacks) override {
        registerMediation(callbacks);
        // True on a repeated init and false without a plugin; in both cases the ids and the size
        // are not checked.
        if (inited_ || !hasPlugin()) return inited_;
        nk::Value devId = nk::get(params, "devId"), appId = nk::get(params, "appId");
        if (!NKPluginNetwork::present(devId) || !NKPluginNetwork::present(appId))
            throw nk::Error("NKAds :: Error :: NKStartApp requires devId and appId");
        bool tablet = NKDevices::platform().tablet;
        const char* key = tablet ? "tabletBannerSize" : "phoneBannerSize";
        nk::Value configured = nk::get(params, key);
        // A tablet with no tabletBannerSize gets largePortrait, which the table below turns into
        // an extent of 768 by 90.
        std::string size = configured.isNil() ? (tablet ? "largePortrait" : "smallPortrait") : configured.toString();
        auto nominal = NKPluginNetwork::nominalSize({{"smallPortrait", {320, 50}},
                                                     {"smallLandscape", {480, 50}},
                                                     {"largePortrait", {768, 90}},
                                                     {"largeLandscape", {1024, 90}}},
                                                    size);
        // A size the plugin does not know would show a banner of another size than the one placed.
        if (!nominal)
            throw nk::Error("NKAds :: Error :: NKStartApp received unknown " + std::string(key) + ": " + size);
        // Stored after the lookup has succeeded, so an unknown name leaves the earlier size and
        // extent as they were.
        bannerSize_ = size;
        setExtent(*nominal);
        call("init", {devId, appId});
        call("setAutorefresh", {nk::get(params, "autorefresh").truthy()});
        registerReports(true, true);
        inited_ = true;
        return true;
    }
};

}  // namespace

nk::Value moduleValue() { return NKPluginNetwork::moduleOver<StartApp>(kPluginName); }

}  // namespace NKStartApp
