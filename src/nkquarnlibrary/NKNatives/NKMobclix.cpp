/*
 * Drives one network's banners through the older interface. Init starts the plugin and works out
 * the banner's extent in content units; showBanner uses that extent to turn an anchored position
 * into a top-left corner, converts it and keeps the callback for the plugin's load report.
 */
#include "nkquarnlibrary/NKNatives/NKMobclix.hpp"

#include "engine/core/Runtime.hpp"
#include "engine/display/DeviceProfile.hpp"
#include "nkquarnlibrary/NKDevices.hpp"
#include "nkquarnlibrary/NKNatives/NKPluginNetwork.hpp"

namespace NKMobclix {

void Mobclix::call(const char* function, const nk::Values& args) {
    nk::Value fn = nk::get(plugin_, function);
    if (fn.isFunction()) fn.call(args);
}

void Mobclix::init(const nk::Value& params) {
    if (!plugin_.isTable()) return;
    const auto& p = NKDevices::platform();
    double c = NKNativeInfo::contentScaleFactor();
    nk::Value applicationId = nk::get(params, "applicationId");
    if (p.iPad) extent_ = {468 * c, 60 * c};
    nk::Value size = nk::get(params, "ipadBannerSize");
    // ipadBannerSize wins over tabletBannerSize when both are given.
    if (size.isNil()) size = nk::get(params, "tabletBannerSize");
    if (p.tablet && !size.isNil()) {
        if (size.asString("") == "largeBanner") {
            // The extent must match what nativePoint later divides by. An iPad with scale 0.25
            // gets factor 2, so 728 becomes 364; an Android tablet of density 320 with scale 0.5
            // also gets factor 2, so 728 stays 728.
            double factor = (p.iPad && c < 0.3 ? 2 : 1) *
                            (p.android ? nk::rt().service<nk::DeviceProfile>().density / 160.0 : 1);
            extent_ = {728 * c * factor, 90 * c * factor};
        }
        call("init", {applicationId, size});
    } else {
        call("init", {applicationId});
    }
    call("registerAdsLoadedCallback", {nk::makeFunction([this](const nk::Values& a) {
             if (pending_) pending_(nk::arg(a, 0).isBoolean() && nk::arg(a, 0).asBool(), "mobclix");
             return nk::Values{};
         })});
    call("setAutorefresh", {nk::get(params, "autorefresh").truthy()});
}

void Mobclix::showBanner(double x, double y, const std::optional<NKAdNetwork::Anchor>& anchor, Report callback) {
    if (anchor) {
        x -= anchor->dx * extent_.x;
        y -= anchor->dy * extent_.y;
    }
    auto native = NKOlderInterface::nativePoint(x, y);
    if (!plugin_.isTable()) return;
    // A call without a callback keeps the earlier one for coming reports.
    if (callback) pending_ = std::move(callback);
    call("showBanner", {native.x, native.y});
}

void Mobclix::hideBanner() { call("hideBanner"); }

nk::Value moduleValue() { return nk::Value(std::make_shared<Mobclix>(NKPluginNetwork::takePlugin(kPluginName))); }

}  // namespace NKMobclix
