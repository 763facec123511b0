/*
 * Plays a pretend rewarded video: a page with a countdown that, once closed, tells the caller
 * whether the count was finished. showIncentivizedInterstitial uses up the ready offer, builds the
 * page and starts the ticks; tick marks the video as watched at zero, and close passes that mark
 * to the callback. The setup call must come first, since no offer is ready before it.
 */
#include "nkquarnlibrary/NKAds/NKDummyIncentivizedInterstitial.hpp"

#include <cstdio>

#include "engine/core/Runtime.hpp"
#include "engine/time/TimerService.hpp"
#include "engine/transitions/Transitions.hpp"
#include "nkquarnlibrary/NKAds/NKDummyAdLooks.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"

namespace NKDummyIncentivizedInterstitial {

namespace {
std::string secondsLeftText(int seconds) {
    char text[64];
    std::snprintf(text, sizeof text, "%d seconds left for reward", seconds);
    return text;
}
}  // namespace

DummyVideo::~DummyVideo() { NKDummyAdLooks::removeFrontGroup(page_); }

void DummyVideo::showIncentivizedInterstitial(std::function<void(bool)> callback, bool showCloseButton) {
    // Without an offer the callback is not run at all, not even with false.
    if (!hasOfferReady_) {
        nk::rt().console().print("Dummy Incentivized Interstitial: no offer available");
        return;
    }
    hasOfferReady_ = false;
    // The wait counts from the start of this video, not from its closing.
    timers_.after(downloadDelay, [this] { hasOfferReady_ = true; });
    NKNotification::defaultCenter().notify(nk::Value(NKNotification::kNKWillBlockUI));

    NKDummyAdLooks::removeFrontGroup(page_);
    const auto& s = NKScreenDimensions::screen();
    callback_ = std::move(callback);
    videoWatched_ = false;
    secondsLeft_ = kCountdownSeconds;
    page_ = NKDummyAdLooks::frontGroup();
    auto background = NKDummyAdLooks::plate(s.screenLeft, s.screenTop, s.screenWidth, s.screenHeight);
    NKDummyAdLooks::takeTouches(*background, [] {});
    page_->insert(background);
    // A hidden button would still take touches: it joins the page when it shows.
    closeButton_ = NKDummyAdLooks::closeButton([this] { close(); });
    if (showCloseButton) page_->insert(closeButton_);
    page_->insert(NKDummyAdLooks::label("Dummy Interstitial Video", 30, s.centerX, s.centerY - 20));
    countdown_ = NKDummyAdLooks::label(secondsLeftText(secondsLeft_), 20, s.centerX, s.centerY + 20);
    page_->insert(countdown_);

    nk::TransitionParams slide;
    slide.set("x", s.screenWidth).time = kSlideTime;
    (void)nk::rt().service<nk::Transitions>().from(page_, slide);

    auto& service = nk::rt().service<nk::TimerService>();
    // Five ticks, one a second: the text goes from 5 down to 1, and the fifth tick brings the
    // thanks.
    nk::TimerId id = service.performWithDelay(1000, [this](const nk::TimerEvent&) { tick(); }, kCountdownSeconds);
    scope_.hold<&nk::TimerService::cancel, &nk::TimerService::isActive>(service, id);
}

void DummyVideo::tick() {
    // close does not stop the ticks, so those left after an early close end here.
    if (!page_) return;
    secondsLeft_ -= 1;
    if (secondsLeft_ > 0) {
        countdown_->setText(secondsLeftText(secondsLeft_));
        return;
    }
    countdown_->setText("Thanks for \"watching\".");
    videoWatched_ = true;
    // The button may have been on the page from the start.
    if (!closeButton_->parent()) page_->insert(closeButton_);
}

void DummyVideo::close() {
    if (!page_) return;
    NKDummyAdLooks::removeFrontGroup(page_);
    page_.reset();
    closeButton_.reset();
    countdown_.reset();
    bool watched = videoWatched_;
    // The callback runs in the next frame, outside the button's release handler and with the page
    // already gone. Moving it out of callback_ keeps it from running twice.
    timers_.after(0, [callback = std::exchange(callback_, nullptr), watched] {
        if (callback) callback(watched);
    });
}

nk::Value moduleValue() {
    return NKAdNetwork::moduleValue([](const std::string&) { return std::make_shared<DummyVideo>(); });
}

}  // namespace NKDummyIncentivizedInterstitial
