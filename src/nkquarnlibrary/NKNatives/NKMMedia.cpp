/*
 * Connects a network with one banner id and one interstitial id to the shared wrapper base. Init
 * reads the ids, sets the extent and starts the plugin; later banner calls send the device class
 * and size name kept from there.
 */
#include "nkquarnlibrary/NKNatives/NKMMedia.hpp"

#include "nkquarnlibrary/NKDevices.hpp"
#include "nkquarnlibrary/NKNatives/NKPluginNetwork.hpp"

namespace NKMMedia {

namespace {

using NKPluginNetwork::Size;

class MMedia : public NKPluginNetwork::IdNetwork {
public:
    explicit MMedia(nk::Value plugin) : IdNetwork(std::move(plugin), "mmedia") {}

    bool init(const nk::Value& params, const NKAdNetwork::Callbacks& callbacks) override {
        registerMediation(callbacks);
        if (inited_) return true;
        // Comes before the plugin check, so missing ids throw even when there is no plugin.
        readIds(params, "NKMMedia");
        if (!hasPlugin()) return false;
        phone_ = !NKDevices::platform().tablet;
        bannerSize_ = nk::get(params, "tabletBannerSize").asString("smallBanner");
        // On a tablet, a name other than smallBanner gets the 728 x 90 extent; no name is refused.
        setExtent(phone_ ? Size{320, 50} : bannerSize_ == "smallBanner" ? Size{480, 60} : Size{728, 90});
        call("init", {bannerId_, interstitialId_});
        call("setAutorefresh", {nk::get(params, "autorefresh").truthy()});
        registerReports(true, true);
        inited_ = true;
        return true;
    }

protected:
    void showBannerOnPlugin(double x, double y) override { call("showBanner", {x, y, phone_, bannerSize_}); }

private:
    bool phone_ = true;
};

}  // namespace

nk::Value moduleValue() { return NKPluginNetwork::moduleOver<MMedia>(kPluginName); }

}  // namespace NKMMedia
