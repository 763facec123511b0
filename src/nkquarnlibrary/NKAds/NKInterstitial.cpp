/*
 * Turns requests for a screen into displayed ads and refills the caches behind them. Networks must
 * be added before addScreensInfo, which keeps only loaded ones in each screen's list.
 * showInterstitial displays a cached ad, else one a network already holds, else queues a load
 * whose callback displays the result. Each display takes its ad out of caches_ and queues new
 * loads, which wait while onScreen_ is set, and didClose wakes the queue again. Loads run through
 * prepare, answer, fail and tryNext, and report once to the worker driven by stepQueue and
 * resumeQueue.
 */
#include "nkquarnlibrary/NKAds/NKInterstitial.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Error.hpp"
#include "engine/core/Numbers.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SystemEvents.hpp"
#include "nkquarnlibrary/NKAds/NKAdsNotifications.hpp"
#include "nkquarnlibrary/NKAds/NKIncentivizedInterstitial.hpp"
#include "nkquarnlibrary/NKMath.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "nkquarnlibrary/NKTableToFile.hpp"
#include "nkquarnlibrary/NKUtil.hpp"

namespace NKInterstitial {

using NKAdNetwork::InterstitialPtr;
using nk::Table;
using nk::Value;

namespace {

const NKAdNetwork::NetworkTable& networkTable() {
    static const NKAdNetwork::NetworkTable table = {
        {"dummyInterstitial", "NKAds.NKInterstitial.NKDummyInterstitial"},
        {"chartboost", "NKNatives.NKChartboost"}, {"playhaven", "NKNatives.NKPlayhaven"},
        {"mopub", "NKNatives.NKMoPub"},           {"vungle", "NKNatives.NKVungle"},
        {"mmedia", "NKNatives.NKMMedia"},         {"smaato", "NKNatives.NKSmaato"},
        {"applovin", "NKNatives.NKAppLovin"},     {"inmobi", "NKNatives.NKInMobi"},
        {"adx", "NKNatives.NKAdX"},               {"mobilecore", "NKNatives.NKMobileCore"},
        {"tapjoy", "NKNatives.NKTapJoy"},         {"startapp", "NKNatives.NKStartApp"}};
    return table;
}

// Keys as the configuration names them, with adx-1 and adx-2 where the module table has one adx
// entry. The order counts: a screen without a network list takes its loaded networks in this
// order, and equal priorities keep it.
const std::vector<std::string>& possibleNetworks() {
    static const std::vector<std::string> keys = {"dummyInterstitial", "chartboost", "playhaven", "mopub", "vungle",
                                                  "mmedia", "smaato", "applovin", "inmobi", "adx-1", "adx-2",
                                                  "mobilecore", "tapjoy", "startapp"};
    return keys;
}

void print(const std::string& text) { nk::rt().console().print(text); }

// Brings the runtime clock to the unit of the cut-off, whereas timer delays stay in milliseconds.
double runningSeconds() { return nk::rt().now() / 1000; }

// Keeps a missing value apart from a real 0, so a weight of 0 can override a general one.
std::optional<double> numberOf(const Value& v) {
    if (v.isNumber()) return v.asNumber();
    return std::nullopt;
}

}  // namespace

// One load of a screen: its backfill queue is shared by all its networks.
struct Mediation::Load {
    std::string screen;
    // Networks not yet tried. Whichever attempt moves on first takes the front key, so no network
    // is started twice by one load.
    std::deque<std::string> queue;
    Report report;
    bool reported = false;
    // Several attempts of one load can finish, for instance a slow network and the one that
    // overtook it; only the first result reaches the queue.
    void reportOnce(bool result) {
        if (reported) return;
        reported = true;
        report(result);
    }
};

// One network of a load in flight.
struct Mediation::Attempt {
    std::shared_ptr<Load> load;
    std::string key;
    bool done = false;       // answered or aborted
    bool triedNext = false;  // try-next ran
    // Another network has taken over, so the failure of this attempt does not end the load.
    bool startedNext = false;
    nk::TimerId tryNextTimer = 0, abortTimer = 0;
};

// Starting suspendTime_ at the present gives a resume that had no suspend before it a sensible
// time to measure from.
Mediation::Mediation() : suspendTime_(nk::rt().wallTime()) {
    auto& events = nk::rt().service<nk::SystemEvents>();
    // The scope removes the listener when the mediation goes, which the captured this depends on.
    scope_.hold<&nk::SystemEvents::remove>(events, events.add([this](const nk::SystemEvent& e) {
        if (e.type == nk::SystemEventType::ApplicationSuspend) onSuspend();
        if (e.type == nk::SystemEventType::ApplicationResume) onResume();
    }));
    NKNotification::listen(scope_, NKNotification::defaultCenterPtr(), NKAdsNotifications::kNKAdsWillLeaveApp,
                           [this](const nk::Values&) {
                               noteLeavingApp();
                               return nk::Values{};
                           });
    nk::TablePtr info = NKTableToFile::readRecord(kInterstitialInfoFile);
    if (info) {
        Value count = info->get("showCount");
        // Only a whole number from 0 to 2^52 is taken, a range a double holds exactly. A stored 12
        // continues at 12 and 2.5 is refused with a warning. A missing field becomes -1, which is
        // refused too, but silently.
        if (auto whole = nk::toInteger<long long>(count.asNumber(-1), nk::Fraction::Refuse, 0,
                                                  1LL << 52)) {
            showCount_ = static_cast<double>(*whole);
        } else if (!count.isNil()) {
            print(nk::warningText("NKInterstitial", "load",
                                  std::string(kInterstitialInfoFile) +
                                      ": field \"showCount\" is not a whole number from 0; the count starts at 0"));
        }
    }
}

Mediation::~Mediation() = default;

void Mediation::setConfiguration(const Value& config) {
    cutOffTimer_ = config["cutOffTimer"].asNumber(-1);
    showAfterCalls_ = config["showAfterCalls"].asNumber(0);
    // Screens configured earlier get the new cut-off as well, so this may run before or after
    // addScreensInfo. A value of -1 turns the cut-off off, since the time elapsed is never below
    // it.
    for (auto& [name, info] : screens_) info.cutOffTimer = info.ignoresCutOff ? -1 : cutOffTimer_;
}

void Mediation::setDebugMode(bool enabled) {
    // Enable this before addScreensInfo: configureScreen adds the dummy to a screen's explicit
    // list only while debug mode is on.
    if (enabled && !hasNetwork(kDebugNetwork)) {
        addNetwork(Value(Table::record({{"name", kDebugNetwork},
                                        {"enabled", true},
                                        {"interstitialWeight", 100},
                                        {"interstitialBackfillPriority", 1}})));
    }
    debugMode_ = enabled;
}

std::vector<std::string> Mediation::getAvailableNetworks() { return possibleNetworks(); }

std::optional<std::string> Mediation::getNetworkModule(const std::string& network) {
    return NKAdNetwork::modulePathOf(networkTable(), network, true);
}

void Mediation::addNetwork(const Value& info) {
    std::string key = info["name"].asString("");
    if (debugMode_ && key != kDebugNetwork) return;
    auto modulePath = getNetworkModule(key);
    if (!info["enabled"].truthy() || !modulePath) return;
    NKAdNetwork::Callbacks callbacks;
    // Both callbacks go through self_, because the network may keep them after the mediation is
    // destroyed.
    callbacks.interstitialClose = nk::whileAlive(self_, [](Mediation* m) { m->didClose(); });
    callbacks.interstitialInvalidate =
        nk::whileAlive(self_, [](Mediation* m, const InterstitialPtr& ad) { m->invalidateInterstitialAndCache(ad); });
    LoadedNetwork loaded;
    loaded.network = NKAdNetwork::loadInitialised(*modulePath, key, info, callbacks, "NKInterstitial.addNetwork");
    if (!loaded.network) return;
    // A numeric interstitialWeight wins even when it is 0; the general weight only fills in for a
    // missing one.
    loaded.weight = numberOf(info["interstitialWeight"]).value_or(info["weight"].asNumber(0));
    loaded.priority = info["interstitialBackfillPriority"].asNumber(1);
    if (!networks_.count(key)) networkOrder_.push_back(key);
    // The whole entry is replaced, including its perScreen overrides, so a network added again
    // needs its screens configured again to get them back.
    networks_[key] = std::move(loaded);
}

// The key must be loaded, or at() throws; screen lists meet this because configureScreen filters
// them and networks_ is never shrunk. Weight and priority fall back separately, so an override
// with only a weight leaves the network's own priority in force.
double Mediation::weightFor(const std::string& key, const std::string& screen) const {
    const LoadedNetwork& n = networks_.at(key);
    auto o = n.perScreen.find(screen);
    return o != n.perScreen.end() && o->second.weight ? *o->second.weight : n.weight;
}

std::optional<double> Mediation::priorityFor(const std::string& key, const std::string& screen) const {
    const LoadedNetwork& n = networks_.at(key);
    auto o = n.perScreen.find(screen);
    return o != n.perScreen.end() && o->second.priority ? *o->second.priority : n.priority;
}

// Builds the record from scratch, so configuring a screen again drops its former settings. Names
// of networks that are not loaded are skipped silently, and a name given twice counts once.
void Mediation::configureScreen(const std::string& screen, const Value& record) {
    ScreenInfo info;
    info.probability = record["prob"].asNumber(1);
    info.initialLoadPriority = numberOf(record["initialLoadPriority"]).value_or(info.initialLoadPriority);
    info.ignoresCutOff = record["ignoreCutOff"].truthy();
    info.cutOffTimer = info.ignoresCutOff ? -1 : cutOffTimer_;
    auto listed = [&](const std::string& key) {
        return std::find(info.networks.begin(), info.networks.end(), key) != info.networks.end();
    };
    auto keep = [&](const std::string& key) {
        if (networks_.count(key) && !listed(key)) info.networks.push_back(key);
    };
    Value names = record["networks"];
    if (names.isTable()) {
        names.asTable()->forEach([&](const Value&, const Value& entry) {
            if (entry.isTable()) {
                std::string key = entry["name"].asString("");
                if (auto n = networks_.find(key); n != networks_.end()) {
                    // Written even when the entry has neither number, which clears an override
                    // left by an earlier configuration.
                    n->second.perScreen[screen] = {numberOf(entry["interstitialWeight"]),
                                                   numberOf(entry["interstitialBackfillPriority"])};
                }
                keep(key);
            } else {
                keep(entry.asString(""));
            }
        });
    } else {
        for (const auto& key : possibleNetworks()) keep(key);
    }
    if (debugMode_) keep(kDebugNetwork);
    // Stability keeps the configured order among equals: a, b, c with priorities 2, 1, 1 become b,
    // c, a.
    std::stable_sort(info.networks.begin(), info.networks.end(), [&](const std::string& a, const std::string& b) {
        return priorityFor(a, screen).value_or(0) < priorityFor(b, screen).value_or(0);
    });
    // Must be stored before the next line, which reads it back from screens_.
    screens_[screen] = std::move(info);
    orderedLists_[screen] = generateOrderedNetworkListForScreen(screen);
}

void Mediation::addScreensInfo(const Value& screenInfos) {
    // The fallback screen comes first so that a record of the same tag in the document can replace
    // it. Its priority of -1 keeps it out of the initial loads.
    configureScreen(kDefaultScreen, Value(Table::record({{"prob", 0.3}, {"initialLoadPriority", -1}, {"ignoreCutOff", true}})));
    if (screenInfos.isTable()) {
        screenInfos.asTable()->forEach([&](const Value& tag, const Value& record) {
            if (!tag.isString()) return;
            configureScreen(tag.asString(), record);
            // Creates an empty cache, which makes the screen visible to queueEmptyScreens and to
            // ads that name no screen.
            caches_[tag.asString()];
        });
    }
    std::vector<std::pair<double, std::string>> initial;
    for (const auto& [name, info] : screens_) {
        // A screen without a priority (plus infinity) is not loaded at start.
        if (std::isfinite(info.initialLoadPriority) && info.initialLoadPriority >= 0) {
            initial.emplace_back(info.initialLoadPriority, name);
        }
    }
    // Lower numbers load first: priorities 2, 0, 1 are queued as 0, 1, 2, and ties follow the name
    // order of the map.
    std::stable_sort(initial.begin(), initial.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [priority, name] : initial) queuedCacheScreen(name);
}

// For a, b, c with priorities 1, 2, 0 and weights 0, 10, 20, only b and c enter the draw. Drawing
// c gives c, a, b; drawing b gives b, a, because c then falls to the priority filter. The result
// can differ from call to call and may be empty.
std::vector<std::string> Mediation::generateOrderedNetworkListForScreen(const std::string& screen) {
    std::vector<std::string> list = screens_.at(screen).networks;
    std::vector<NKMath::WeightedEntry> weights;
    for (std::size_t i = 0; i < list.size(); ++i) {
        double w = weightFor(list[i], screen);
        if (w > 0) weights.push_back({Value(static_cast<double>(i)), w});
    }
    std::size_t start = 0;
    if (!weights.empty()) {
        Value drawn = NKMath::drawNumberFromDistribution(weights);
        if (drawn.isNumber()) {
            auto at = list.begin() + static_cast<std::ptrdiff_t>(drawn.asNumber());
            // Moves the drawn key to the front and shifts those before it by one, so the rest stay
            // sorted by priority. With start at 1 the drawn key escapes the filter below.
            std::rotate(list.begin(), at, at + 1);
            start = 1;
        }
    }
    list.erase(std::remove_if(list.begin() + static_cast<std::ptrdiff_t>(start), list.end(),
                              [&](const std::string& key) {
                                  auto p = priorityFor(key, screen);
                                  return !p || *p <= 0;
                              }),
               list.end());
    return list;
}

// Returns a reference either to the argument or to the static fallback, so the argument must
// outlive the use of the result.
const std::string& Mediation::configuredOrDefault(const std::string& screen) const {
    static const std::string fallback = kDefaultScreen;
    return screens_.count(screen) ? screen : fallback;
}

// ---- loading one screen ----

void Mediation::cacheScreen(const std::string& screen, Report report) {
    // The screen must be configured, or at() throws; stepQueue checks this before calling.
    const ScreenInfo& info = screens_.at(screen);
    // A screen that can never show is not loaded. The report arrives before this call returns,
    // which stepQueue has to allow for.
    if (info.probability == 0) {
        report(false);
        return;
    }
    auto load = std::make_shared<Load>();
    load->screen = screen;
    load->report = std::move(report);
    std::vector<std::string> ordered = generateOrderedNetworkListForScreen(screen);
    // Stored so that hasInterstitialReady prefers cached ads in the same order as this load.
    orderedLists_[screen] = ordered;
    load->queue.assign(ordered.begin(), ordered.end());
    if (load->queue.empty()) {
        print("NKAds :: WARNING :: No networks configured for " + screen);
        load->reportOnce(false);
        return;
    }
    std::string first = load->queue.front();
    load->queue.pop_front();
    prepare(load, first);
}

// Each attempt carries its own two timers. With three networks that never answer, starts fall at
// 0, 5 and 10 s and aborts at 15, 20 and 25 s; the load reports false only at 25 s, when the last
// has nobody to hand over to.
void Mediation::prepare(const std::shared_ptr<Load>& load, const std::string& key) {
    auto attempt = std::make_shared<Attempt>();
    attempt->load = load;
    attempt->key = key;
    // Overtaking does not end this attempt: its ad is still accepted until the abort.
    attempt->tryNextTimer = timers_.after(kTimeToTryNext, [this, attempt] {
        attempt->tryNextTimer = 0;
        tryNext(attempt);
    });
    attempt->abortTimer = timers_.after(kPrepareTimeLimit, [this, attempt] {
        attempt->abortTimer = 0;
        if (!attempt->done) fail(attempt);
    });
    // The network is called from a timer, so an immediate answer or failure cannot nest inside the
    // code that started the attempt.
    timers_.after(0, [this, attempt] {
        auto found = networks_.find(attempt->key);
        if (found == networks_.end()) return;
        NKAdNetwork::NetworkPtr network = found->second.network;
        auto callback = nk::whileAlive(self_, [attempt](Mediation* m, bool success, const InterstitialPtr& ad) {
            m->answer(attempt, success, ad);
        });
        NKUtil::safeCall([&] { network->prepareInterstitial(attempt->load->screen, callback); },
                         "NKInterstitial.prepareInterstitial");
    });
}

void Mediation::answer(const std::shared_ptr<Attempt>& attempt, bool success, const InterstitialPtr& ad) {
    // Drops a second answer and any answer that comes after the abort.
    if (attempt->done) return;
    // An ad meant for another screen does not settle the attempt; its timers run on and the right
    // answer may still come.
    if (ad && ad->screen && *ad->screen != attempt->load->screen) return;
    if (!success || !ad) {
        fail(attempt);
        return;
    }
    // Cancelling the timers leaves the remaining keys untried. A network that has already
    // overtaken this one keeps running and may add its ad too.
    attempt->done = true;
    timers_.cancel(attempt->tryNextTimer);
    timers_.cancel(attempt->abortTimer);
    ad->network = attempt->key;
    // Cached before the report so that a display triggered by it finds the ad. An ad arriving
    // after the load has reported is still cached for later.
    addToCaches(ad);
    attempt->load->reportOnce(true);
}

void Mediation::fail(const std::shared_ptr<Attempt>& attempt) {
    attempt->done = true;
    timers_.cancel(attempt->tryNextTimer);
    timers_.cancel(attempt->abortTimer);
    // Does nothing when the 5 s timer already moved on. If that found the queue empty, startedNext
    // is still false and the load ends here with false.
    tryNext(attempt);
    if (!attempt->startedNext) attempt->load->reportOnce(false);
}

void Mediation::tryNext(const std::shared_ptr<Attempt>& attempt) {
    // A network that is slow first and fails later comes here twice, and must start only one
    // successor.
    if (attempt->triedNext) return;
    attempt->triedNext = true;
    auto& queue = attempt->load->queue;
    if (queue.empty()) return;
    std::string next = queue.front();
    queue.pop_front();
    attempt->startedNext = true;
    prepare(attempt->load, next);
}

void Mediation::addToCaches(const InterstitialPtr& ad) {
    auto addTo = [&](std::vector<InterstitialPtr>& cache) {
        if (std::find(cache.begin(), cache.end(), ad) == cache.end()) cache.push_back(ad);
    };
    if (ad->screen) {
        addTo(caches_[*ad->screen]);
        return;
    }
    // An ad without a screen goes to each cached screen whose list has its network, so one object
    // can sit in several caches.
    for (auto& [screen, cache] : caches_) {
        auto info = screens_.find(screen);
        if (info == screens_.end()) continue;
        const auto& list = info->second.networks;
        if (std::find(list.begin(), list.end(), ad->network) != list.end()) addTo(cache);
    }
}

// All caches are searched, or a shared ad already shown could be offered again on another screen.
// Pass a pointer held outside the caches, because std::remove shifts elements while still
// comparing with it.
void Mediation::removeFromCaches(const InterstitialPtr& ad) {
    for (auto& [screen, cache] : caches_) cache.erase(std::remove(cache.begin(), cache.end(), ad), cache.end());
}

// The network order decides, not the time of arrival: with order b, a, an ad of b wins over an
// older one of a. Returns null for a screen without a cache or a list.
InterstitialPtr Mediation::hasInterstitialReady(const std::string& screen) {
    const std::string& s = configuredOrDefault(screen);
    auto cache = caches_.find(s);
    auto list = orderedLists_.find(s);
    if (cache == caches_.end() || list == orderedLists_.end()) return nullptr;
    for (const auto& key : list->second) {
        for (const auto& ad : cache->second) {
            if (ad->network == key) return ad;
        }
    }
    return nullptr;
}

// Unlike hasInterstitialReady, this looks up the exact name without falling back to the default
// screen.
std::size_t Mediation::cachedCount(const std::string& screen) const {
    auto cache = caches_.find(screen);
    return cache == caches_.end() ? 0 : cache->second.size();
}

// The pointer leads into the mediation's own list, whose contents change with the next load of the
// screen.
const std::vector<std::string>* Mediation::orderedNetworks(const std::string& screen) const {
    auto list = orderedLists_.find(screen);
    return list == orderedLists_.end() ? nullptr : &list->second;
}

// ---- the caching queue ----

void Mediation::queuedCacheScreen(const std::optional<std::string>& screen, Report callback) {
    // A screen waits in the queue at most once, and its front entry stays there while loading, so
    // a new request joins the running load. Without a screen the call only wakes an idle worker.
    if (screen) {
        if (std::find(cacheQueue_.begin(), cacheQueue_.end(), *screen) == cacheQueue_.end()) {
            cacheQueue_.push_back(*screen);
        }
        Report& registered = queuedCallbacks_[*screen];
        // There is one callback per screen: a new one replaces the old, and a call without one
        // leaves it in place.
        if (callback) registered = std::move(callback);
        if (!registered) registered = [](bool) {};
    }
    if (queueState_ == QueueState::Idle) stepQueue();
}

void Mediation::queueEmptyScreens() {
    // Names are gathered first, so nothing is queued while caches_ is being walked.
    std::vector<std::string> empty;
    for (const auto& [screen, cache] : caches_) {
        if (!hasInterstitialReady(screen)) empty.push_back(screen);
    }
    for (const auto& screen : empty) queuedCacheScreen(screen);
}

void Mediation::stepQueue() {
    // While an ad is on screen the queue keeps its entries and rests; didClose starts it again.
    if (cacheQueue_.empty() || onScreen_ || !screens_.count(cacheQueue_.front())) {
        queueState_ = QueueState::Idle;
        return;
    }
    // Set before the call, because cacheScreen may report at once and the callback below ignores
    // reports in other states.
    queueState_ = QueueState::Loading;
    cacheScreen(cacheQueue_.front(), [this](bool result) {
        if (queueState_ != QueueState::Loading) return;
        queueState_ = QueueState::WaitingResume;
        queueResult_ = result;
        // The timer breaks the recursion: ten screens of probability 0 take ten timer turns
        // instead of ten nested calls.
        timers_.after(0, [this] { resumeQueue(queueResult_); });
    });
}

void Mediation::resumeQueue(bool result) {
    // The front is still the screen that was loaded, since additions go to the back and only this
    // method removes entries.
    std::string screen = cacheQueue_.front();
    cacheQueue_.pop_front();
    Report callback = std::move(queuedCallbacks_[screen]);
    queuedCallbacks_.erase(screen);
    // The worker goes on before the callback runs, so a callback that queues
    // again finds the queue in a clean state.
    queueState_ = QueueState::Idle;
    if (callback) callback(result);
    // If the callback queued a screen, the worker may be running already and must not be started a
    // second time.
    if (queueState_ == QueueState::Idle) stepQueue();
}

// ---- requests and displays ----

bool Mediation::showInterstitial(const std::string& requested) {
    const std::string screen = configuredOrDefault(requested);
    lastRequest_ = requested;
    // Each request counts, even one refused below. With showAfterCalls_ at 3, requests 1 to 3 are
    // skipped and the fourth goes on.
    showCount_ += 1;
    writeCounter();
    if (showCount_ <= showAfterCalls_) {
        print("NKAds :: WARNING :: Still skipping calls");
        return false;
    }
    if (onScreen_) {
        print("NKAds :: WARNING :: Interstitial currently on screen, ignoring call");
        return false;
    }
    auto* videos = nk::rt().findService<NKIncentivizedInterstitial::Mediation>();
    if (videos && videos->isOnScreen()) {
        print("NKAds :: WARNING :: Incentivized interstitial currently on screen, ignoring call");
        return false;
    }
    if (!screens_.count(screen)) {
        print("NKAds :: WARNING :: Unknown screen, NKInterstitial not configurated");
        return false;
    }
    // Permission for a later display; ignorePendingInterstitial withdraws it while a load is under
    // way.
    canDisplay_.insert(screen);
    // The default screen gets its cache here on first use, and queueEmptyScreens refills it from
    // then on.
    caches_[screen];
    const ScreenInfo& info = screens_.at(screen);
    // With a cut-off of 60 and the last mark at 100 s, a request at 130 s is refused and one at
    // 160 s passes. The first passes too, since lastTimeShown_ starts at minus infinity.
    if (runningSeconds() - lastTimeShown_ < info.cutOffTimer) return false;
    // Marked at the request, not at the display, and shared by all screens, so a request that ends
    // without an ad also starts the cut-off.
    lastTimeShown_ = runningSeconds();
    if (hasInterstitialReady(screen)) return displayScreen(screen);
    for (const auto& key : orderedLists_[screen]) {
        InterstitialPtr ad = networks_.at(key).network->getPreparedInterstitial(screen);
        if (ad) {
            // displayInterstitialObject finds the network through this key.
            ad->network = key;
            displayInterstitialObject(ad, screen);
            return true;
        }
    }
    // The true returned afterwards means the request was taken up, not that an ad is showing;
    // displayScreen checks again once the load succeeds.
    queuedCacheScreen(screen, [this, screen](bool loaded) {
        if (loaded) timers_.after(0, [this, screen] { displayScreen(screen); });
    });
    return true;
}

bool Mediation::displayScreen(const std::string& screen) {
    // Checked at display time, because the permission may have been withdrawn while the ad was
    // loading.
    if (!canDisplay_.count(screen)) {
        print("NKAds :: WARNING :: Display aborted due to ignore pending");
        return false;
    }
    if (onScreen_) return false;
    // With probability 0.3 a draw of 0.29 shows and 0.3 does not. A miss leaves the ad cached for
    // a later request.
    if (nk::rt().random() >= screens_.at(screen).probability) return false;
    InterstitialPtr ad = hasInterstitialReady(screen);
    if (!ad) return false;
    displayInterstitialObject(ad, screen);
    return true;
}

void Mediation::markOnScreen() {
    timers_.cancel(autoResetTimer_);
    onScreen_ = true;
    // Frees the screen after 15 s if the network never reports a close.
    autoResetTimer_ = timers_.after(kTimeToAutocancelInterstitialOnScreen, [this] {
        autoResetTimer_ = 0;
        onScreen_ = false;
    });
}

void Mediation::displayInterstitialObject(const InterstitialPtr& ad, const std::string& screen) {
    NKNotification::defaultCenter().notify(Value(NKNotification::kNKWillBlockUI));
    // Marked before the network is called, so that a close reported during the call is not
    // overwritten afterwards.
    markOnScreen();
    auto network = networks_.find(ad->network);
    if (network != networks_.end()) {
        NKAdNetwork::NetworkPtr shown = network->second.network;
        NKUtil::safeCall([&] { shown->displayInterstitial(ad, screen); }, "NKInterstitial.displayInterstitial");
    }
    removeFromCaches(ad);
    // The shown screen is queued even if it has another ad; the next call adds those left empty,
    // including screens that shared this ad.
    queuedCacheScreen(screen);
    queueEmptyScreens();
}

void Mediation::didClose() {
    timers_.cancel(autoResetTimer_);
    // Cleared before listeners run, so one of them may request the next interstitial.
    onScreen_ = false;
    NKUtil::safeCall([] { NKNotification::defaultCenter().notify(Value(kNKInterstitialClosedEvent)); },
                     "NKInterstitial.didClose");
    timers_.after(0, [this] { queuedCacheScreen(std::nullopt); });
}

void Mediation::invalidateInterstitialAndCache(const InterstitialPtr& ad) {
    removeFromCaches(ad);
    queueEmptyScreens();
}

void Mediation::noteLeavingApp() { suspendTime_ = nk::rt().wallTime(); }

void Mediation::onSuspend() { suspendTime_ = nk::rt().wallTime(); }

void Mediation::onResume() {
    double away = nk::rt().wallTime() - suspendTime_;
    // After 45 s away an ad still marked as showing is treated as closed, while the caches are
    // left alone until the time away exceeds 28800 s, or 8 hours.
    if (away > kSuspendTimeToMarkNoAdOnScreen && onScreen_) didClose();
    if (away <= kSuspendTimeToInvalidateCheck) return;
    // Collected apart from the caches, so a shared ad is validated once and removals do not
    // disturb the walk over them.
    std::vector<InterstitialPtr> all;
    for (const auto& [screen, cache] : caches_) {
        for (const auto& ad : cache) {
            if (std::find(all.begin(), all.end(), ad) == all.end()) all.push_back(ad);
        }
    }
    for (const auto& ad : all) {
        auto network = networks_.find(ad->network);
        if (network == networks_.end()) continue;
        if (!network->second.network->validateCache(ad)) removeFromCaches(ad);
    }
    queueEmptyScreens();
}

// The result of the write is dropped, so a request goes on with the count in memory.
void Mediation::writeCounter() {
    (void)NKTableToFile::write(Value(Table::record({{"showCount", showCount_}})), kInterstitialInfoFile);
}

void Mediation::printDebugInformation() {
    print("screensNetworkList");
    for (const auto& [screen, list] : orderedLists_) {
        std::string line = screen + ":";
        for (const auto& key : list) line += " " + key;
        print(line);
    }
    print("screensCache");
    for (const auto& [screen, cache] : caches_) {
        print(screen + ": ");
        for (const auto& ad : cache) {
            char text[512];
            // snprintf cuts the line to fit the buffer, so long names are shortened in the output
            // and cannot overrun it.
            std::snprintf(text, sizeof text, "\t[%p - %s/%s]", static_cast<const void*>(ad.get()), ad->network.c_str(),
                          ad->screen ? ad->screen->c_str() : "nil");
            print(text);
        }
    }
}

Mediation& mediation() { return nk::rt().service<Mediation>(); }

nk::Value moduleValue() {
    auto fn = [](auto f, const char* name) { return Value(nk::makeFunction(f, name)); };
    return Value(Table::record(
        {{"showInterstitial", fn([](const nk::Values& a) {
              // A call without arguments passes an empty tag, which resolves to the default screen
              // unless a screen of that name is configured.
              return nk::Values{mediation().showInterstitial(a.empty() ? "" : a[0].asString(""))};
          }, "NKInterstitial.showInterstitial")},
         {"ignorePendingInterstitial", fn([](const nk::Values&) {
              mediation().ignorePendingInterstitial();
              return nk::Values{};
          }, "NKInterstitial.ignorePendingInterstitial")},
         {"isOnScreen", fn([](const nk::Values&) { return nk::Values{mediation().isOnScreen()}; },
                           "NKInterstitial.isOnScreen")},
         {"printDebugInformation", fn([](const nk::Values&) {
              mediation().printDebugInformation();
              return nk::Values{};
          }, "NKInterstitial.printDebugInformation")}}));
}

}  // namespace NKInterstitial
