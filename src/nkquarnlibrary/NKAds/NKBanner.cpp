/*
 * Shows one banner at a time and decides which network supplies it. showBanner picks a network,
 * locks it and starts a timeout; the network's report or the timeout then reaches
 * bannerLoadedCallback, which releases the lock and may start the cycle timer, replay a waiting
 * request or try a backfill network. hideBanner leaves a running load locked but marks it
 * Canceled, and that mark decides which way the callback goes. order_ and networks_ must hold the
 * same keys, since the loops look up each ordered key with at().
 */
#include "nkquarnlibrary/NKAds/NKBanner.hpp"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKMath.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "nkquarnlibrary/NKUtil.hpp"

namespace NKBanner {

using nk::Table;
using nk::Value;

namespace {

const NKAdNetwork::NetworkTable& networkTable() {
    static const NKAdNetwork::NetworkTable table = {
        {"mopub", "NKNatives.NKMoPub"},         {"mmedia", "NKNatives.NKMMedia"},
        {"smaato", "NKNatives.NKSmaato"},       {"amazon", "NKNatives.NKAmazonAds"},
        {"applovin", "NKNatives.NKAppLovin"},   {"inmobi", "NKNatives.NKInMobi"},
        {"adx", "NKNatives.NKAdX"},             {"startapp", "NKNatives.NKStartApp"},
        {"dummyBanner", "NKAds.NKDummyBanner"}};
    return table;
}

void print(const std::string& text) { nk::rt().console().print(text); }

}  // namespace

std::vector<std::string> Mediation::getAvailableNetworks() {
    return {"mopub", "mmedia", "smaato", "amazon", "applovin", "inmobi", "adx-1", "adx-2", "startapp", "dummyBanner"};
}

std::optional<std::string> Mediation::getNetworkModule(const std::string& network) {
    return NKAdNetwork::modulePathOf(networkTable(), network, true);
}

void Mediation::addNetwork(const Value& info) {
    if (debugMode_) return;
    std::string key = info["name"].asString("");
    auto modulePath = getNetworkModule(key);
    if (!info["enabled"].truthy() || !modulePath) return;
    NKAdNetwork::Callbacks callbacks;
    callbacks.bannerBlockUI = nk::whileAlive(self_, [](Mediation* m) { m->blockUI(); });
    LoadedNetwork loaded;
    loaded.network = NKAdNetwork::loadInitialised(*modulePath, key, info, callbacks, "NKBanner.addNetwork");
    if (!loaded.network) return;
    Value weight = info["bannerWeight"];
    // bannerWeight wins over the general weight. With neither, the weight is 0: the network is
    // left out of draws but can still serve as backfill, as its priority defaults to 1.
    loaded.weight = weight.isNumber() ? weight.asNumber() : info["weight"].asNumber(0);
    loaded.priority = info["bannerBackfillPriority"].asNumber(1);
    // Adding a key again replaces its record but keeps its place in order_, which settles ties
    // between backfill priorities.
    if (!networks_.count(key)) order_.push_back(key);
    networks_[key] = std::move(loaded);
}

void Mediation::setDebugMode(bool enabled) {
    debugMode_ = enabled;
    if (!enabled || hasNetwork(kDebugNetwork)) return;
    LoadedNetwork dummy;
    NKAdNetwork::Callbacks callbacks;
    callbacks.bannerBlockUI = nk::whileAlive(self_, [](Mediation* m) { m->blockUI(); });
    NKUtil::safeCall(
        [&] {
            dummy.network = NKAdNetwork::load(*getNetworkModule(kDebugNetwork), kDebugNetwork);
            if (dummy.network) dummy.network->init(Value(Table::make()), callbacks);
        },
        "NKBanner.setDebugMode");
    if (!dummy.network) return;
    dummy.weight = 100;
    dummy.priority = 1;
    order_.push_back(kDebugNetwork);
    networks_[kDebugNetwork] = std::move(dummy);
}

std::string Mediation::drawNetwork() {
    std::vector<NKMath::WeightedEntry> weighted;
    for (const auto& key : order_) {
        if (networks_.at(key).weight > 0) weighted.push_back({Value(key), networks_.at(key).weight});
    }
    return NKMath::drawNumberFromDistribution(weighted).asString("");
}

void Mediation::showBanner(const std::string& networkName) {
    // Show A, hide, show B: A's lock is Canceled and B waits here until A reports or times out. An
    // unnamed request is drawn now, not at the replay.
    if (!locks_.empty()) {
        nextRequest_ = networkName.empty() ? drawNetwork() : networkName;
        return;
    }
    currentNetwork_ = debugMode_ ? std::string(kDebugNetwork) : networkName.empty() ? drawNetwork() : networkName;
    auto found = networks_.find(currentNetwork_);
    if (found == networks_.end()) {
        print("NKAds :: Warning : Trying to display banner from unavailable network or no network enabled");
        return;
    }
    const std::string key = currentNetwork_;
    // Lock, timer and flag are set before the network is called, because it may report from inside
    // its showBanner, as the dummy banner does.
    locks_[key] = Lock::Waiting;
    timeoutTimer_ = timers_.after(kBannerLoadTimeoutTime, [this, key] {
        timeoutTimer_ = 0;
        bannerLoadedCallback(false, key);
    });
    hasActiveBanner_ = true;
    auto report = nk::whileAlive(self_, [key](Mediation* m, bool loaded, const std::string& name) {
        m->bannerLoadedCallback(loaded, name.empty() ? key : name);
    });
    NKAdNetwork::NetworkPtr network = found->second.network;
    network->showBanner(x_, y_, anchor_, report);
}

void Mediation::bannerLoadedCallback(bool loaded, const std::string& networkName) {
    const std::string key = networkName.empty() ? currentNetwork_ : networkName;
    auto lock = locks_.find(key);
    std::optional<Lock> state;
    if (lock != locks_.end()) {
        // Copied now because hideBanner, called in the failure branch, turns the locks Canceled; a
        // plain failure would then look like a cancelled load and get no backfill.
        state = lock->second;
        timers_.cancel(timeoutTimer_);
    }
    if (loaded) {
        if (!state) {
            print("NKBanner :: Warning :: Somehow reached an unreachable state (late response)");
            return;
        }
        locks_.erase(key);
        if (*state == Lock::Waiting) {
            usedBackfill_.clear();
            nextRequest_.reset();
            timers_.cancel(cycleTimer_);
            // The interval is in seconds and the timer in milliseconds, so 30 gives 30000. At 0 or
            // less the banner stays without cycling.
            if (cycleInterval_ > 0) {
                cycleTimer_ = timers_.after(cycleInterval_ * 1000, [this] {
                    cycleTimer_ = 0;
                    hideBanner();
                    showBanner();
                });
            }
        } else {
            std::optional<std::string> pending = std::exchange(nextRequest_, std::nullopt);
            hideBanner();
            if (pending) showBanner(*pending);
        }
        return;
    }
    // A failure: its branch runs outside the wrapper's call.
    timers_.after(kFailureHideDelay, [this, state, key] {
        std::optional<std::string> pending;
        // Taken before hideBanner, which clears nextRequest_. The lock must also go before the
        // next showBanner, which would otherwise only queue its request.
        if (state) pending = std::exchange(nextRequest_, std::nullopt);
        hideBanner();
        if (!state) return;
        locks_.erase(key);
        if (pending) {
            showBanner(*pending);
        } else if (*state == Lock::Waiting) {
            displayBackFillNetwork();
        }
    });
}

// Picks the lowest positive priority not yet tried, the earlier in order_ on a tie. With A 2, B 1
// and C 1, a drawn A that fails leads to B, then C, then A once more, since only backfills are
// noted as used; if that fails too, the list is cleared and the attempts end.
void Mediation::displayBackFillNetwork() {
    std::optional<std::string> best;
    double lowest = 0;
    for (const auto& key : order_) {
        const LoadedNetwork& n = networks_.at(key);
        if (key == currentNetwork_ || n.priority <= 0) continue;
        if (std::find(usedBackfill_.begin(), usedBackfill_.end(), key) != usedBackfill_.end()) continue;
        if (!best || n.priority < lowest) {
            best = key;
            lowest = n.priority;
        }
    }
    if (!best) {
        usedBackfill_.clear();
        return;
    }
    usedBackfill_.push_back(*best);
    showBanner(*best);
}

void Mediation::hideBanner() {
    // The locks stay because the loading network still owes a report; the timeout keeps running
    // too, so a silent network cannot hold up later requests for good.
    for (auto& [key, lock] : locks_) lock = Lock::Canceled;
    timers_.cancel(cycleTimer_);
    if (hasActiveBanner_) {
        auto found = networks_.find(currentNetwork_);
        if (found != networks_.end()) found->second.network->hideBanner();
        hasActiveBanner_ = false;
    }
    nextRequest_.reset();
}

void Mediation::blockUI() {
    // Otherwise the cycle could swap the banner while the network is blocking the UI.
    timers_.cancel(cycleTimer_);
    NKNotification::defaultCenter().notify(Value(NKNotification::kNKWillBlockUI));
}

Mediation& mediation() { return nk::rt().service<Mediation>(); }

}  // namespace NKBanner
