#include "nkquarnlibrary/NKAds/NKDummyBanner.hpp"

#include "nkquarnlibrary/NKAds/NKDummyAdLooks.hpp"

namespace NKDummyBanner {

DummyBanner::~DummyBanner() { hideBanner(); }

void DummyBanner::showBanner(double x, double y, const std::optional<NKAdNetwork::Anchor>& anchor, BannerReport report) {
    // The anchor is a fraction of the banner's size: (0.5, 1) at (160, 480) puts the top-left
    // corner at (0, 430).
    if (anchor) {
        x -= anchor->dx * adWidth;
        y -= anchor->dy * adHeight;
    }
    // A second show replaces the banner instead of stacking another.
    hideBanner();
    group_ = NKDummyAdLooks::frontGroup();
    auto face = NKDummyAdLooks::plate(0, 0, adWidth, adHeight);
    group_->insert(face);
    group_->insert(NKDummyAdLooks::label("Dummy Banner Ad", 30, adWidth / 2, adHeight / 2));
    group_->setPosition(x, y);
    NKDummyAdLooks::takeTouches(*face, [] { NKDummyAdLooks::clickThrough(); });
    report(true, "dummyBanner");
}

void DummyBanner::hideBanner() {
    NKDummyAdLooks::removeFrontGroup(group_);
    group_.reset();
}

nk::Value moduleValue() {
    return NKAdNetwork::moduleValue([](const std::string&) { return std::make_shared<DummyBanner>(); });
}

}  // namespace NKDummyBanner
