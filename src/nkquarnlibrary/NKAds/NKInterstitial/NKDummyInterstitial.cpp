/*
 * Keeps dummy ads by screen name and puts them on the display on request. A prepared ad waits in
 * interstitialStorage_ until displayInterstitial() shows it or validateCache() discards it, and
 * both take it out of the map. A shown ad holds a reference to itself, so it outlives its map
 * entry until it is closed or discarded. The close button and a touch on the page both end in
 * close(), which removes the page before it reports.
 */
#include "nkquarnlibrary/NKAds/NKInterstitial/NKDummyInterstitial.hpp"

#include <cmath>

#include "engine/core/Runtime.hpp"
#include "engine/core/Scope.hpp"
#include "nkquarnlibrary/NKAds/NKDummyAdLooks.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"

namespace NKDummyInterstitial {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

DummyAd::DummyAd(const std::string& tag, std::function<void()> onClose) : onClose_(std::move(onClose)) {
    screen = tag;
    const auto& s = NKScreenDimensions::screen();
    // Off the display until shown: a hidden page would still take touches.
    page_ = nk::Group::create();
    auto background = NKDummyAdLooks::plate(s.screenLeft, s.screenTop, s.screenWidth, s.screenHeight);
    page_->insert(background);
    // Along the diagonal from the bottom-left to the top-right corner.
    double diagonal = std::hypot(s.screenWidth, s.screenHeight);
    auto text = NKDummyAdLooks::label("Dummy Interstitial Ad\n" + tag, 40, s.centerX, s.centerY, 0.8 * diagonal);
    // The angle follows the screen's proportions: 480 by 320 gives atan(0.667), so the text is
    // turned by -33.7 degrees.
    text->setRotation(-std::atan(s.screenHeight / s.screenWidth) * 180 / kPi);
    page_->insert(text);
    page_->insert(NKDummyAdLooks::closeButton([this] { close(); }));
    // close() has to come last, since it can drop the last reference to this ad.
    NKDummyAdLooks::takeTouches(*background, [this] {
        NKDummyAdLooks::clickThrough();
        close();
    });
}

DummyAd::~DummyAd() { discard(); }

void DummyAd::show() {
    if (!page_) return;
    NKDummyAdLooks::showInFront(page_);
    whileShown_ = shared_from_this();
}

void DummyAd::close() {
    if (!page_) return;
    // Holds the ad until this method returns: discard() clears whileShown_, and onClose_ is still
    // read after that. With page_ gone, a second close() stops at the check above and reports
    // nothing.
    auto keep = std::move(whileShown_);
    discard();
    if (onClose_) onClose_();
}

// Unlike close(), this does not call onClose_, so an ad dropped from the cache or destroyed goes
// unreported.
void DummyAd::discard() {
    whileShown_.reset();
    NKDummyAdLooks::removeFrontGroup(page_);
    page_.reset();
}

bool DummyInterstitial::init(const nk::Value&, const NKAdNetwork::Callbacks& callbacks) {
    if (callbacks.interstitialClose) close_ = callbacks.interstitialClose;
    return true;
}

std::shared_ptr<DummyAd> DummyInterstitial::build(const std::string& screen) {
    // The ad takes the close callback as it is now; a later init() does not change ads already
    // built.
    return std::make_shared<DummyAd>(screen, close_);
}

void DummyInterstitial::prepareInterstitial(const std::string& screen, PrepareCallback callback) {
    // A stored ad is handed out within this call, while a new one arrives later from the timer, so
    // callers must cope with both.
    if (auto stored = interstitialStorage_.find(screen); stored != interstitialStorage_.end()) {
        callback(true, stored->second);
        return;
    }
    double delay = static_cast<double>(nk::rt().random(static_cast<long long>(minDelay), static_cast<long long>(maxDelay)));
    timers_.after(delay, [this, screen, callback = std::move(callback)] {
        auto ad = build(screen);
        interstitialStorage_[screen] = ad;
        callback(true, ad);
    });
}

void DummyInterstitial::displayInterstitial(const NKAdNetwork::InterstitialPtr& ad, const std::string&) {
    auto dummy = std::dynamic_pointer_cast<DummyAd>(ad);
    if (!dummy) return;
    dummy->show();
    for (auto it = interstitialStorage_.begin(); it != interstitialStorage_.end(); ++it) {
        if (it->second == dummy) {
            interstitialStorage_.erase(it);
            break;
        }
    }
}

NKAdNetwork::InterstitialPtr DummyInterstitial::getPreparedInterstitial(const std::string& screen) {
    auto stored = interstitialStorage_.find(screen);
    return stored == interstitialStorage_.end() ? nullptr : stored->second;
}

bool DummyInterstitial::validateCache(const NKAdNetwork::InterstitialPtr& ad) {
    auto dummy = std::dynamic_pointer_cast<DummyAd>(ad);
    if (!dummy) return false;
    // An ad of this network is thrown away here rather than checked, and the answer is false
    // either way, so the next prepareInterstitial() for its screen builds a new one.
    dummy->discard();
    for (auto it = interstitialStorage_.begin(); it != interstitialStorage_.end(); ++it) {
        if (it->second == dummy) {
            interstitialStorage_.erase(it);
            break;
        }
    }
    return false;
}

nk::Value moduleValue() {
    return NKAdNetwork::moduleValue([](const std::string&) { return std::make_shared<DummyInterstitial>(); });
}

}  // namespace NKDummyInterstitial
