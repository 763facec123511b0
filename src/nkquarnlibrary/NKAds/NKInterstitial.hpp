#pragma once
// The interstitial mediation (module "nkquarnlibrary.NKAds.NKInterstitial"):
// decides at each request of a screen whether a full-screen ad shows and
// from which network, and keeps ads loaded ahead of time. Screens come from
// the ads document; a tag without one uses "defaultScreen". Loading runs in a
// serial queue, one screen at a time, trying the screen's networks in an
// order drawn afresh per load: one drawn by weight, then the others by
// backfill priority, a slow one overtaken after 5 s and abandoned after 15 s.
// Weights, priorities and per-screen overrides live in this mediation's own
// table, keyed by network key. The call counter `showCount` lives in
// "NKInterstitialInfo.json" across launches.
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Scope.hpp"
#include "engine/core/Value.hpp"
#include "nkquarnlibrary/NKAds/NKAdNetwork.hpp"
#include "nkquarnlibrary/NKAds/NKAdsTimers.hpp"

namespace NKInterstitial {

inline constexpr const char* kDefaultScreen = "defaultScreen";
inline constexpr const char* kInterstitialInfoFile = "NKInterstitialInfo.json";
inline constexpr const char* kDebugNetwork = "dummyInterstitial";
inline constexpr double kTimeToTryNext = 5000;
inline constexpr double kPrepareTimeLimit = 15000;
inline constexpr double kTimeToAutocancelInterstitialOnScreen = 15000;
inline constexpr double kSuspendTimeToMarkNoAdOnScreen = 30;    // s
inline constexpr double kSuspendTimeToInvalidateCheck = 28800;  // s
inline constexpr const char* kNKInterstitialClosedEvent = "closedInterstitial";

// The caching queue's worker: idle, loading the first screen, or holding that
// load's result until the 0 ms timer that resumes it.
enum class QueueState { Idle, Loading, WaitingResume };

class Mediation {
public:
    Mediation();
    ~Mediation();
    Mediation(const Mediation&) = delete;
    Mediation& operator=(const Mediation&) = delete;

    void setConfiguration(const nk::Value& config);
    void setDebugMode(bool enabled);
    void addNetwork(const nk::Value& networkInfo);
    void addScreensInfo(const nk::Value& screenInfos);
    bool showInterstitial(const std::string& screen);
    NKAdNetwork::InterstitialPtr hasInterstitialReady(const std::string& screen);
    void ignorePendingInterstitial() { canDisplay_.clear(); }
    bool isOnScreen() const { return onScreen_; }
    bool debugMode() const { return debugMode_; }
    static std::vector<std::string> getAvailableNetworks();
    static std::optional<std::string> getNetworkModule(const std::string& network);
    void printDebugInformation();
    // The screen's networks for one load: one drawn by weight first, then the
    // others of positive backfill priority, lowest first.
    std::vector<std::string> generateOrderedNetworkListForScreen(const std::string& screen);

    // A dummy's click-through: the app is about to be left.
    void noteLeavingApp();

    // For tests and the gallery.
    double showCount() const { return showCount_; }
    // The tag of the latest request, as the screen asked (empty before any).
    const std::string& lastRequest() const { return lastRequest_; }
    QueueState queueState() const { return queueState_; }
    const std::deque<std::string>& cacheQueue() const { return cacheQueue_; }
    std::size_t cachedCount(const std::string& screen) const;
    const std::vector<std::string>* orderedNetworks(const std::string& screen) const;
    bool hasNetwork(const std::string& key) const { return networks_.count(key) > 0; }

private:
    struct Override {
        std::optional<double> weight, priority;
    };
    struct LoadedNetwork {
        NKAdNetwork::NetworkPtr network;
        double weight = 0;
        double priority = 1;
        std::map<std::string, Override> perScreen;
    };
    struct ScreenInfo {
        double probability = 1;
        double initialLoadPriority = std::numeric_limits<double>::infinity();
        bool ignoresCutOff = false;
        double cutOffTimer = -1;
        std::vector<std::string> networks;  // sorted by backfill priority
    };
    using Report = std::function<void(bool)>;
    struct Load;
    struct Attempt;

    double weightFor(const std::string& key, const std::string& screen) const;
    std::optional<double> priorityFor(const std::string& key, const std::string& screen) const;
    void configureScreen(const std::string& screen, const nk::Value& record);
    const std::string& configuredOrDefault(const std::string& screen) const;

    void cacheScreen(const std::string& screen, Report report);
    void prepare(const std::shared_ptr<Load>& load, const std::string& key);
    void answer(const std::shared_ptr<Attempt>& attempt, bool success, const NKAdNetwork::InterstitialPtr& ad);
    void fail(const std::shared_ptr<Attempt>& attempt);
    void tryNext(const std::shared_ptr<Attempt>& attempt);
    void addToCaches(const NKAdNetwork::InterstitialPtr& ad);
    void removeFromCaches(const NKAdNetwork::InterstitialPtr& ad);

    void queuedCacheScreen(const std::optional<std::string>& screen, Report callback = nullptr);
    void queueEmptyScreens();
    void stepQueue();
    void resumeQueue(bool result);

    bool displayScreen(const std::string& screen);
    void displayInterstitialObject(const NKAdNetwork::InterstitialPtr& ad, const std::string& screen);
    void markOnScreen();
    void didClose();
    void invalidateInterstitialAndCache(const NKAdNetwork::InterstitialPtr& ad);
    void onSuspend();
    void onResume();
    void writeCounter();

    nk::Scope scope_;
    NKAds::Timers timers_{scope_};
    // What wrappers call back: they are not ours and may outlive us.
    std::shared_ptr<Mediation*> self_ = std::make_shared<Mediation*>(this);

    bool debugMode_ = false;
    double cutOffTimer_ = -1;
    double showAfterCalls_ = 0;
    double showCount_ = 0;
    std::string lastRequest_;
    bool onScreen_ = false;
    nk::TimerId autoResetTimer_ = 0;
    double lastTimeShown_ = -std::numeric_limits<double>::infinity();
    std::set<std::string> canDisplay_;
    std::map<std::string, LoadedNetwork> networks_;
    std::vector<std::string> networkOrder_;  // keys in the order they loaded
    std::map<std::string, ScreenInfo> screens_;
    std::map<std::string, std::vector<NKAdNetwork::InterstitialPtr>> caches_;
    std::map<std::string, std::vector<std::string>> orderedLists_;
    std::deque<std::string> cacheQueue_;
    std::map<std::string, Report> queuedCallbacks_;
    QueueState queueState_ = QueueState::Idle;
    bool queueResult_ = false;
    double suspendTime_;
};

// The runtime's mediation (made on first use; the counter is read then).
Mediation& mediation();
// The module's value: its operations as functions.
nk::Value moduleValue();

}  // namespace NKInterstitial
