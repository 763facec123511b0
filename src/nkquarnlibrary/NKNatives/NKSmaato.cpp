/*
 * Connects Smaato banners and interstitials to the shared class-id wrapper. Init reads the ids
 * from params and the publisher number from the build settings, then starts the plugin; banners
 * are later placed by coordinates together with the wrapper's phone_ value.
 */
#include "nkquarnlibrary/NKNatives/NKSmaato.hpp"

#include "engine/core/Error.hpp"
#include "nkquarnlibrary/NKNatives/NKAdSecrets.hpp"
#include "nkquarnlibrary/NKNatives/NKPluginNetwork.hpp"

namespace NKSmaato {

namespace {

class Smaato : public NKPluginNetwork::ClassIdNetwork {
public:
    explicit Smaato(nk::Value plugin) : ClassIdNetwork(std::move(plugin), "smaato") {}

    bool init(const nk::Value& params, const NKAdNetwork::Callbacks& callbacks) override {
        registerMediation(callbacks);
        // A repeated init passes on the new callbacks above but does not start the plugin again.
        if (inited_) return true;
        readIds(params, "NKSmaato");
        if (!hasPlugin()) return false;
        nk::Value publisher = NKAdSecrets::buildSetting(kPublisherSetting);
        if (!publisher.isNumber())
            throw nk::Error(std::string("NKAds :: Error :: NKSmaato requires the build setting ") + kPublisherSetting);
        call("init", {publisher, bannerId_});
        call("setAutorefresh", {nk::get(params, "autorefresh").truthy()});
        registerReports(true, true);
        // Set last, so an init that threw over the publisher setting can be tried again.
        inited_ = true;
        return true;
    }

protected:
    void showBannerOnPlugin(double x, double y) override { call("showBanner", {x, y, phone_}); }
};

}  // namespace

nk::Value moduleValue() { return NKPluginNetwork::moduleOver<Smaato>(kPluginName); }

}  // namespace NKSmaato
