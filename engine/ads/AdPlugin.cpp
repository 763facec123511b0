/*
 * Answers a script's ad calls by operation name and plays out what the scenario settings
 * prescribe: loads, failures, closings and rewards arrive later through timers. Calls enter
 * through the recorder, whose answers lead to act(), and results go back through functions the
 * script registered earlier, looked up when the report is made. One full-screen view can be open
 * at a time, shared by interstitials, videos and the more-games page, and whatever opens it leaves
 * a continuation that endView() runs. Banner timers and view timers have their own scopes, so
 * taking one down leaves the other running.
 */
#include "engine/ads/AdPlugin.hpp"

#include "engine/core/Runtime.hpp"
#include "engine/native/ServiceScenario.hpp"
#include "engine/native/ServiceTrace.hpp"
#include "engine/time/TimerService.hpp"

namespace nk::ads {

namespace {

// Each closure holds its own copy of the operation name and of act, since it is called long after
// the loop variable has gone.
std::map<std::string, RecordingPlugin::Answer> answers(const std::vector<std::string>& operations,
                                                       const std::function<Value(const std::string&, const Values&)>& act) {
    std::map<std::string, RecordingPlugin::Answer> out;
    for (const auto& op : operations) out[op] = [act, op](const Values& args) { return act(op, args); };
    return out;
}

// Works on its own copy of the list, so the caller's still has the back key and answers() still
// makes an entry for it.
std::vector<std::string> offered(std::vector<std::string> operations, const AdPluginSettings& settings) {
    if (!settings.backKey) std::erase(operations, "backKeyPressed");
    return operations;
}

// Nil and other non-string placements share the slot "".
std::string placementKey(const Value& placement) { return placement.isString() ? placement.asString() : ""; }

// Holding the timer id in the scope is what lets cancelAll() drop the work before it fires.
void scheduleOn(Runtime& runtime, Scope& scope, int ms, std::function<void()> fn) {
    auto& timers = runtime.service<TimerService>();
    TimerId id = timers.performWithDelay(ms, [fn = std::move(fn)](const TimerEvent&) { fn(); });
    scope.hold<&TimerService::cancel, &TimerService::isActive>(timers, id);
}

}  // namespace

// The settings are read twice because recorder_ is declared, and so built, before settings_ and
// can't use it yet. The name is copied into the recorder, not moved, as the later read still needs
// it.
AdPlugin::AdPlugin(Runtime& runtime, std::string name, const std::vector<std::string>& operations)
    : runtime_(runtime),
      recorder_(runtime, name,
                offered(operations, AdPluginSettings::read(runtime.service<ServiceScenario>().section(name))),
                answers(operations, [this](const std::string& op, const Values& args) { return act(op, args); })),
      settings_(AdPluginSettings::read(runtime.service<ServiceScenario>().section(name))) {}

void AdPlugin::after(int ms, std::function<void()> fn) { scheduleOn(runtime_, scope_, ms, std::move(fn)); }

Value AdPlugin::registered(const char* registration, std::size_t index) const {
    auto found = registrations_.find(registration);
    return found == registrations_.end() ? Value() : arg(found->second, index);
}

void AdPlugin::report(const std::string& event, const Value& detail, const char* registration, const Values& args,
                      std::size_t index) {
    // Only a report that reaches a registered function is one.
    Value fn = registered(registration, index);
    if (!fn.isFunction()) return;
    runtime_.service<ServiceTrace>().report(name(), event, detail);
    fn.call(args);
}

// Any operation beginning with "register" keeps its whole argument list under its own name,
// replacing an earlier registration. Operations without a branch are still recorded but return
// nil, as do those that only start something.
Value AdPlugin::act(const std::string& operation, const Values& args) {
    if (operation.rfind("register", 0) == 0) {
        registrations_[operation] = args;
    } else if (operation == "cacheInterstitial") {
        cacheInterstitial(arg(args, 0));
    } else if (operation == "hasInterstitialReady") {
        return ready_[placementKey(arg(args, 0))];
    } else if (operation == "showInterstitial") {
        showInterstitial(arg(args, 0));
    } else if (operation == "showBanner") {
        showBanner(arg(args, 0).asNumber(), arg(args, 1).asNumber());
    } else if (operation == "hideBanner") {
        // Cancelling first also stops a banner that is still loading, which would otherwise appear
        // after being hidden.
        bannerScope_.cancelAll();
        banner_.reset();
    } else if (operation == "hasOfferAvailable") {
        return offerAvailable();
    } else if (operation == "showIncentivizedInterstitial") {
        // (showCloseButton), or (report function, showCloseButton).
        bool withReport = arg(args, 0).isFunction();
        showVideo(withReport ? arg(args, 0) : Value(), arg(args, withReport ? 1 : 0).truthy());
    } else if (operation == "showMoreGames") {
        showMoreGames();
    } else if (operation == "backKeyPressed") {
        if (view_) endView(true);
    }
    return {};
}

void AdPlugin::cacheInterstitial(const Value& placement) {
    switch (settings_.interstitial) {
        case Outcome::Never: return;
        case Outcome::Fails: after(settings_.loadMs, [this, placement] { reportInterstitial(false, placement); }); return;
        case Outcome::Loads: break;
    }
    // The expiry and the reload both count from the load, not from the call. With loadMs 500,
    // readyMs 2000 and reloadMs 3000, the slot is ready from 500 to 2500 ms and again from 3500.
    after(settings_.loadMs, [this, placement] {
        reportInterstitial(true, placement);
        if (settings_.readyMs) after(*settings_.readyMs, [this, placement] { ready_[placementKey(placement)] = false; });
        if (settings_.reloadMs) after(*settings_.reloadMs, [this, placement] { reportInterstitial(true, placement); });
    });
}

// A failed load leaves the slot as it was. The shared callback takes precedence and is told the
// kind of ad; the interstitial's own callback is called only when the shared one is missing.
void AdPlugin::reportInterstitial(bool loaded, const Value& placement) {
    if (loaded) ready_[placementKey(placement)] = true;
    auto detail = Table::record({{"loaded", loaded}, {"placement", placement}});
    if (!registered("registerAdsLoadedCallback").isNil()) {
        report("interstitialLoaded", detail, "registerAdsLoadedCallback", {loaded, "interstitial"});
    } else {
        report("interstitialLoaded", detail, "registerInterstitialLoadedCallback",
               placement.isNil() ? Values{loaded} : Values{loaded, placement});
    }
}

void AdPlugin::showInterstitial(const Value& placement) {
    // The reference stays valid while callbacks add placements, because map nodes don't move.
    bool& ready = ready_[placementKey(placement)];
    // A video network shows its interstitial from its video offer.
    bool fromOffer = registrations_.count("registerVideoCallbacks") && offerAvailable();
    if (view_ || !(ready || fromOffer)) return;
    // Cleared before any report, so a script asking from its callback sees the slot as used.
    ready = false;
    report("suspending", {}, "registerFakeSuspend", {});
    openView("AD", true, [this](bool) {
        report("interstitialClosed", {}, "registerInterstitialClosedCallback", {});
        report("didClose", {}, "registerDidCloseCallback", {});
    }, settings_.closeMs);
}

void AdPlugin::showBanner(double x, double y) {
    bannerScope_.cancelAll();
    banner_.reset();
    if (settings_.banner == Outcome::Never) return;
    scheduleOn(runtime_, bannerScope_, settings_.loadMs, [this, x, y] {
        if (settings_.banner == Outcome::Fails) {
            reportBanner(false);
            return;
        }
        banner_ = std::make_unique<BannerView>(runtime_, x, y, name(), [this] { blockUI(); });
        reportBanner(true);
        // Kept in the banner's scope, so hiding or replacing the banner stops it too.
        if (settings_.blockUIMs) scheduleOn(runtime_, bannerScope_, *settings_.blockUIMs, [this] { blockUI(); });
    });
}

void AdPlugin::reportBanner(bool loaded) {
    auto detail = Table::record({{"loaded", loaded}});
    if (!registered("registerAdsLoadedCallback").isNil()) {
        report("bannerLoaded", detail, "registerAdsLoadedCallback", {loaded, "banner"});
    } else {
        report("bannerLoaded", detail, "registerBannerLoadedCallback", {loaded});
    }
}

void AdPlugin::blockUI() { report("blockUI", {}, "registerBlockInterface", {}); }

void AdPlugin::showVideo(const Value& reportTo, bool closable) {
    if (view_) return;
    if (!offerAvailable()) {
        // Even the refusal comes by timer, so the script's function doesn't run inside its own
        // call. The trace is written whether or not a function is there to receive the reward,
        // unlike report().
        after(0, [this, reportTo] {
            Value fn = reportTo.isFunction() ? reportTo : registered("registerIncentivizedVideoCallback");
            runtime_.service<ServiceTrace>().report(name(), "reward", Table::record({{"giveReward", false}}));
            if (fn.isFunction()) fn.call({false});
        });
        return;
    }
    // No value means unlimited offers. The check above guarantees at least 1 here, so the count
    // can't fall below zero.
    if (settings_.offers) --*settings_.offers;
    report("videoStarted", {}, "registerVideoCallbacks", {}, 0);
    openView("VIDEO", closable, [this, reportTo](bool byPlayer) {
        report("videoStopped", {}, "registerVideoCallbacks", {}, 1);
        // Only a video that ends by its timer can pay; the close button and the back key both
        // arrive as byPlayer.
        bool giveReward = !byPlayer && settings_.reward;
        Value fn = reportTo.isFunction() ? reportTo : registered("registerIncentivizedVideoCallback");
        runtime_.service<ServiceTrace>().report(name(), "reward", Table::record({{"giveReward", giveReward}}));
        if (fn.isFunction()) fn.call({giveReward});
    }, settings_.videoMs);
}

void AdPlugin::showMoreGames() {
    if (view_) return;
    openView("MORE GAMES", true, [this](bool) {
        report("moreGamesClosed", {}, "registerMoreGamesClosedCallback", {});
    }, settings_.closeMs);
}

// Callers make sure no view is open. Without endsAfter the view stays until the player closes it.
void AdPlugin::openView(const std::string& title, bool closable, std::function<void(bool byPlayer)> onEnd,
                        std::optional<int> endsAfter) {
    onViewEnd_ = std::move(onEnd);
    view_ = std::make_unique<FullScreenView>(runtime_, title, name(), closable, [this] { closeByPlayer(); }, [] {});
    if (endsAfter) scheduleOn(runtime_, viewScope_, *endsAfter, [this] { endView(false); });
}

void AdPlugin::closeByPlayer() {
    if (view_) endView(true);
}

// Needs an open view. The timer is cancelled so that it can't end a later view, and the
// continuation and view_ are both emptied before the continuation runs, so it may open the next
// view at once. The shared_ptr makes the posted closure copyable.
void AdPlugin::endView(bool byPlayer) {
    viewScope_.cancelAll();
    auto onEnd = std::move(onViewEnd_);
    onViewEnd_ = nullptr;
    // The view goes after the click that closed it has been handled.
    runtime_.post([gone = std::shared_ptr<FullScreenView>(std::move(view_))] {});
    if (onEnd) onEnd(byPlayer);
}

}  // namespace nk::ads
