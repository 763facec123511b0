#pragma once
// The debug rewarded-video network "dummyIncentivizedInterstitial" (module
// "nkquarnlibrary.NKAds.NKDummyIncentivizedInterstitial"): a full-screen grey
// page sliding in from the right that counts five seconds down; closed after
// the count it rewards, before it does not. The next video is ready 20000 ms
// after the last started. It posts no video start or stop notification.
#include <functional>

#include "engine/core/Scope.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Text.hpp"
#include "nkquarnlibrary/NKAds/NKAdNetwork.hpp"
#include "nkquarnlibrary/NKAds/NKAdsTimers.hpp"

namespace NKDummyIncentivizedInterstitial {

inline constexpr double downloadDelay = 20000;
inline constexpr int kCountdownSeconds = 5;
inline constexpr double kSlideTime = 250;

class DummyVideo : public NKAdNetwork::Network {
public:
    ~DummyVideo() override;
    bool init(const nk::Value&, const NKAdNetwork::Callbacks&) override { return true; }
    void additionalIncentivizedSetup(const nk::Value&) override { hasOfferReady_ = true; }
    bool hasOfferAvailable() override { return hasOfferReady_; }
    void showIncentivizedInterstitial(std::function<void(bool reward)> callback, bool showCloseButton) override;
    // The page while a video shows, else null.
    const nk::GroupPtr& page() const { return page_; }

private:
    void tick();
    void close();

    nk::GroupPtr page_;
    nk::DisplayObjectPtr closeButton_;
    std::shared_ptr<nk::Text> countdown_;
    std::function<void(bool)> callback_;
    int secondsLeft_ = 0;
    bool videoWatched_ = false;
    bool hasOfferReady_ = false;
    nk::Scope scope_;
    NKAds::Timers timers_{scope_};
};

nk::Value moduleValue();

}  // namespace NKDummyIncentivizedInterstitial
