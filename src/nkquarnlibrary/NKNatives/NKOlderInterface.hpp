#pragma once
// What the wrappers of the older ad interface share: the interstitial
// interface with click and close callbacks (NKOlderInterstitial), and their
// banners' position rule, which asks neither the density nor a plugin.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Value.hpp"
#include "nkquarnlibrary/NKAds/NKAdNetwork.hpp"
#include "nkquarnlibrary/NKNativeInfo.hpp"

namespace NKOlderInterface {

// The banner's top-left corner (content units, after the anchor step) in
// the plugin's units: from the screen's corner, divided by the content scale
// on Android and iPads, halved again on a dense iPad.
NKNativeInfo::Pair nativePoint(double x, double y);

// A banner of the older interface; `callback(loaded, networkName)`.
class Banner {
public:
    virtual ~Banner() = default;
    using Report = NKAdNetwork::Network::BannerReport;
    virtual void showBanner(double x, double y, const std::optional<NKAdNetwork::Anchor>& anchor, Report callback) = 0;
    virtual void hideBanner() = 0;
};

}  // namespace NKOlderInterface
