/*
 * Picks a rewarded video network and passes its verdict back through the caller's callback.
 * addNetwork fills networks_ and order_, and chooseNetwork reads both afresh at each request, so
 * networks have to be added before anything can play. showIncentivizedInterstitial holds
 * videoOnScreen_ from just before the network is asked to play until it answers or 60 s pass. The
 * interstitial mediation is looked up among the runtime's services, both to see whether it
 * occupies the screen and to drop its pending displays.
 */
#include "nkquarnlibrary/NKAds/NKIncentivizedInterstitial.hpp"

#include <cstdio>

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKAds/NKInterstitial.hpp"
#include "nkquarnlibrary/NKMath.hpp"
#include "nkquarnlibrary/NKUtil.hpp"

namespace NKIncentivizedInterstitial {

using nk::Table;
using nk::Value;

namespace {

const NKAdNetwork::NetworkTable& networkTable() {
    static const NKAdNetwork::NetworkTable table = {{"dummyIncentivizedInterstitial", "NKAds.NKDummyIncentivizedInterstitial"},
                                                    {"vungle", "NKNatives.NKVungle"},
                                                    {"applovin", "NKNatives.NKAppLovin"},
                                                    {"chartboost", "NKNatives.NKChartboost"},
                                                    {"tapjoy", "NKNatives.NKTapJoy"}};
    return table;
}

void print(const std::string& text) { nk::rt().console().print(text); }

}  // namespace

std::vector<std::string> Mediation::getAvailableNetworks() {
    return {"dummyIncentivizedInterstitial", "vungle", "applovin", "chartboost", "tapjoy"};
}

std::optional<std::string> Mediation::getNetworkModule(const std::string& network) {
    return NKAdNetwork::modulePathOf(networkTable(), network, false);
}

void Mediation::setConfiguration(const Value&) { print("Nothing for now"); }

void Mediation::setDebugMode(bool enabled) {
    // The check keeps a repeated call from loading the dummy twice. Turning the mode off only
    // lifts the filter in addNetwork; the dummy stays loaded and can still be chosen.
    if (enabled && !hasNetwork(kDebugNetwork)) {
        addNetwork(Value(Table::record({{"name", kDebugNetwork},
                                        {"enabled", true},
                                        {"incentivizedInterstitialWeight", 100},
                                        {"incentivizedInterstitialBackfill", 1}})));
    }
    debugMode_ = enabled;
}

void Mediation::addNetwork(const Value& info) {
    std::string key = info["name"].asString("");
    // Only additions made while debug mode is on are refused; networks loaded earlier stay and
    // still take part in the choice.
    if (debugMode_ && key != kDebugNetwork) return;
    auto modulePath = getNetworkModule(key);
    if (!info["enabled"].truthy() || !modulePath) return;
    LoadedNetwork loaded;
    loaded.network = NKAdNetwork::loadInitialised(*modulePath, key, info, {}, "NKIncentivizedInterstitial.addNetwork",
                                                    [&](NKAdNetwork::Network& n) { n.additionalIncentivizedSetup(info["incentivizedParams"]); });
    if (!loaded.network) return;
    // The specific weight wins whenever it is a number, even 0. With a specific 0 and a general 50
    // the network gets 0 and stays out of the draw.
    Value weight = info["incentivizedInterstitialWeight"];
    loaded.weight = weight.isNumber() ? weight.asNumber() : info["weight"].asNumber(0);
    loaded.backfill = info["incentivizedInterstitialBackfill"].asNumber(0);
    // Adding a key again replaces its entry but keeps its old place in order_, so no key is listed
    // twice.
    if (!networks_.count(key)) order_.push_back(key);
    networks_[key] = std::move(loaded);
}

bool Mediation::hasOfferAvailable() {
    for (const auto& key : order_) {
        if (networks_.at(key).network->hasOfferAvailable()) return true;
    }
    return false;
}

// Offers are asked for at the moment of the choice. Networks with weights 70 and 30 go into a
// draw, while a lone weighted candidate is returned without one. Only when the draw gives no key
// does backfill decide: 2 against 1 picks the 1, and the default 0 takes no part.
std::optional<std::string> Mediation::chooseNetwork() {
    std::vector<NKMath::WeightedEntry> weighted;
    for (const auto& key : order_) {
        const LoadedNetwork& n = networks_.at(key);
        if (n.weight > 0 && n.network->hasOfferAvailable()) weighted.push_back({Value(key), n.weight});
    }
    if (weighted.size() == 1) return weighted.front().number.asString();
    if (!weighted.empty()) {
        Value drawn = NKMath::drawNumberFromDistribution(weighted);
        if (drawn.isString()) return drawn.asString();
    }
    std::optional<std::string> best;
    double lowest = 0;
    for (const auto& key : order_) {
        const LoadedNetwork& n = networks_.at(key);
        // The strict comparison leaves a tie with the network that was loaded first.
        if (n.backfill > 0 && n.network->hasOfferAvailable() && (!best || n.backfill < lowest)) {
            best = key;
            lowest = n.backfill;
        }
    }
    return best;
}

void Mediation::showIncentivizedInterstitial(std::function<void(bool)> callback, bool showCloseButton) {
    auto busy = [&](const char* text) {
        print(text);
        // The refusal comes from a timer, so the callback never runs inside the caller's own call;
        // it is captured by copy because it outlives this frame.
        timers_.after(kBusyAnswerDelay, [callback] { callback(false); });
    };
    if (videoOnScreen_) return busy("NKAds :: WARNING :: Incentivized interstitial currently on screen, ignoring call");
    auto* interstitials = nk::rt().findService<NKInterstitial::Mediation>();
    if (interstitials && interstitials->isOnScreen()) {
        return busy("NKAds :: WARNING :: Interstitial currently on screen, ignoring call");
    }
    auto key = chooseNetwork();
    // This exit comes before any state changes: pending interstitials stay pending, and the
    // callback is not run.
    if (!key) {
        print("NKAds :: Warning :: No incentivized offer at the moment");
        return;
    }
    // An interstitial still loading for an earlier request would otherwise appear over the video.
    if (interstitials) interstitials->ignorePendingInterstitial();
    timers_.cancel(autoResetTimer_);
    // Set before the network is called, because an answer given during that call clears the flag;
    // setting it afterwards would block the screen until the timer fires.
    videoOnScreen_ = true;
    autoResetTimer_ = timers_.after(kTimeToAutocancelVideoOnScreen, [this] {
        autoResetTimer_ = 0;
        videoOnScreen_ = false;
    });
    // The network may hold this wrapper longer than the mediation lives, hence the guard through
    // self_ instead of a captured this.
    auto wrapped = nk::whileAlive(self_, [callback](Mediation* m, bool reward) {
        m->timers_.cancel(m->autoResetTimer_);
        m->videoOnScreen_ = false;
        callback(reward);
    });
    NKAdNetwork::NetworkPtr network = networks_.at(*key).network;
    network->showIncentivizedInterstitial(wrapped, showCloseButton);
}

Mediation& mediation() { return nk::rt().service<Mediation>(); }

nk::Value moduleValue() {
    return Value(Table::record({{"hasOfferAvailable", Value(nk::makeFunction([](const nk::Values&) {
                                     return nk::Values{mediation().hasOfferAvailable()};
                                 }, "NKIncentivizedInterstitial.hasOfferAvailable"))},
                                {"isOnScreen", Value(nk::makeFunction([](const nk::Values&) {
                                     return nk::Values{mediation().isOnScreen()};
                                 }, "NKIncentivizedInterstitial.isOnScreen"))}}));
}

}  // namespace NKIncentivizedInterstitial
