/*
 * Connects a network whose ids differ between phones and tablets to the shared wrapper base. Init
 * picks the ids of the device's class and registers the reports; banners then carry their id with
 * each call, while the interstitial id is given once at the start.
 */
#include "nkquarnlibrary/NKNatives/NKMoPub.hpp"

#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKNatives/NKPluginNetwork.hpp"

namespace NKMoPub {

namespace {

class MoPub : public NKPluginNetwork::ClassIdNetwork {
public:
    explicit MoPub(nk::Value plugin) : ClassIdNetwork(std::move(plugin), "mopub") {}

    bool init(const nk::Value& params, const NKAdNetwork::Callbacks& callbacks) override {
        registerMediation(callbacks);
        if (inited_) return true;
        readIds(params, "NKMoPub");
        if (!hasPlugin()) return false;
        // Without an interstitial id for the device's class the network is not started at all.
        if (NKPluginNetwork::present(interstitialId_))
            call("init", {interstitialId_, nk::get(nk::rt().global("configNK"), "appstoreID")});
        call("setAutorefresh", {nk::get(params, "autorefresh").truthy()});
        registerReports(true, true);
        inited_ = true;
        return true;
    }

protected:
    // The base has already refused a missing banner id and applied the anchor, so both the id and
    // the corner are ready here.
    void showBannerOnPlugin(double x, double y) override { call("showBanner", {x, y, bannerId_, phone_}); }
};

}  // namespace

nk::Value moduleValue() { return NKPluginNetwork::moduleOver<MoPub>(kPluginName); }

}  // namespace NKMoPub
