/*
 * Connects one banner and interstitial network to the shared wrapper base. Its own part is init,
 * which checks the parameters, picks a banner size and starts the plugin; showing, caching and
 * reporting then run in the base class. The size name goes to the plugin with showBanner, while
 * its extent serves the anchor step.
 */
#include "nkquarnlibrary/NKNatives/NKInMobi.hpp"

#include "engine/core/Error.hpp"
#include "nkquarnlibrary/NKDevices.hpp"
#include "nkquarnlibrary/NKNatives/NKPluginNetwork.hpp"

namespace NKInMobi {

namespace {

using NKPluginNetwork::Size;

class InMobi : public NKPluginNetwork::Wrapper {
public:
    explicit InMobi(nk::Value plugin) : Wrapper(std::move(plugin), "inmobi") {}

    bool init(const nk::Value& params, const NKAdNetwork::Callbacks& callbacks) override {
        registerMediation(callbacks);
        // The mediation callbacks above are registered again on repeated calls; the rest runs
        // once.
        if (inited_ || !hasPlugin()) return inited_;
        nk::Value appId = nk::get(params, "appId");
        if (!NKPluginNetwork::present(appId)) throw nk::Error("NKAds :: Error :: NKInMobi requires appId");
        bool tablet = NKDevices::platform().tablet;
        nk::Value configured = nk::get(params, "tabletBannerSize");
        // A phone ignores the configured name; a tablet with largeBanner gets 728 x 90. An unknown
        // name throws before the plugin starts, so init can be tried again.
        std::string size = !tablet ? "phone" : configured.isNil() ? "smallBanner" : configured.toString();
        auto nominal = NKPluginNetwork::nominalSize(
            {{"phone", {320, 50}}, {"smallBanner", {468, 60}}, {"largeBanner", {728, 90}}}, size);
        if (!nominal) {
            throw nk::Error("NKAds :: Error :: NKInMobi received unknown bannerSize: " + size + " (tablet: " +
                            (tablet ? "true" : "false") + ", info.tabletBannerSize: " + NKPluginNetwork::shown(configured) +
                            ")");
        }
        bannerSize_ = size;
        setExtent(*nominal);
        call("init", {appId});
        call("setAutorefresh", {nk::get(params, "autorefresh").truthy()});
        registerReports(true, true);
        inited_ = true;
        return true;
    }
};

}  // namespace

nk::Value moduleValue() { return NKPluginNetwork::moduleOver<InMobi>(kPluginName); }

}  // namespace NKInMobi
