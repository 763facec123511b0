#pragma once
// NKInterstitialModule: the empty template of the older interstitial
// interface; every operation does nothing.
#include "nkquarnlibrary/NKAds/NKInterstitial/NKOlderInterstitial.hpp"

namespace NKInterstitialModule {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKAds.NKInterstitial.NKInterstitialModule";

class InterstitialModule : public NKOlderInterstitial::Module {
public:
    std::string typeName() const override { return "NKInterstitialModule"; }
    void init(const nk::Value&, std::function<void()>, std::function<void()>) override {}
    void showInterstitial(const std::string&, Loaded) override {}
    void cacheScreen(const std::string&) override {}
    void adsEnabled(bool) {}
};

nk::Value moduleValue();

}  // namespace NKInterstitialModule
