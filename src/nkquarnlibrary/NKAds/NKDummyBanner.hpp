#pragma once
// The debug banner network "dummyBanner" (module
// "nkquarnlibrary.NKAds.NKDummyBanner"): a grey 320 x 50 plate reading
// "Dummy Banner Ad", shown at once; a touch on it runs the click-through.
#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "nkquarnlibrary/NKAds/NKAdNetwork.hpp"

namespace NKDummyBanner {

inline constexpr double adWidth = 320;
inline constexpr double adHeight = 50;

class DummyBanner : public NKAdNetwork::Network {
public:
    ~DummyBanner() override;
    bool init(const nk::Value&, const NKAdNetwork::Callbacks&) override { return true; }
    void showBanner(double x, double y, const std::optional<NKAdNetwork::Anchor>& anchor, BannerReport report) override;
    void hideBanner() override;
    // The banner shown, or null.
    const nk::GroupPtr& shown() const { return group_; }

private:
    nk::GroupPtr group_;
};

nk::Value moduleValue();

}  // namespace NKDummyBanner
