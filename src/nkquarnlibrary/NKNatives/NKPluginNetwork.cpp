/*
 * Carries banners, interstitials and rewarded videos between the mediation and a native plugin. A
 * request stores its callback in a pending member and calls the plugin by function name; the
 * plugin answers later through registered functions, which find the wrapper and pass the result to
 * that callback. Loaded interstitials are held, by screen or in one slot, until they are shown or
 * found stale. Derived networks first run their init, then adjust the steps through the virtual
 * hooks.
 */
#include "nkquarnlibrary/NKNatives/NKPluginNetwork.hpp"

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Scope.hpp"
#include "nkquarnlibrary/NKAudio.hpp"
#include "nkquarnlibrary/NKDevices.hpp"
#include "nkquarnlibrary/NKNativeInfo.hpp"
#include "nkquarnlibrary/NKNatives/NKOptionalPlugin.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "nkquarnlibrary/NKUtil.hpp"

namespace NKPluginNetwork {

// Zero and false count as present; nil and the empty text do not.
bool present(const nk::Value& v) { return !v.isNil() && !(v.isString() && v.asString().empty()); }

std::string shown(const nk::Value& v) { return v.isNil() ? "nil" : v.toString(); }

std::optional<Size> nominalSize(const std::map<std::string, Size>& sizes, const std::string& name) {
    auto found = sizes.find(name);
    if (found == sizes.end()) return std::nullopt;
    return found->second;
}

nk::Value takePlugin(const char* pluginName) { return NKOptionalPlugin::take(pluginName); }

Wrapper::Wrapper(nk::Value plugin, std::string name, Banners banners)
    : plugin_(std::move(plugin)),
      name_(std::move(name)),
      banners_(banners == Banners::Offered),
      token_(std::make_shared<Wrapper*>(this)) {}

// A missing function yields no values, which ask then reads as false.
nk::Values Wrapper::call(const char* function, const nk::Values& args) {
    nk::Value fn = nk::get(plugin_, function);
    return fn.isFunction() ? fn.call(args) : nk::Values{};
}

bool Wrapper::ask(const char* function, const nk::Values& args) {
    nk::Values answer = call(function, args);
    return nk::arg(answer, 0).isBoolean() && nk::arg(answer, 0).asBool();
}

// The plugin may keep the function longer than the wrapper lives, so it reaches the wrapper
// through token_ and not through a captured pointer.
nk::Value Wrapper::reporter(std::function<void(Wrapper&, const nk::Values&)> fn) {
    auto reach = nk::whileAlive(token_, [fn = std::move(fn)](Wrapper* w, const nk::Values& args) { fn(*w, args); });
    return nk::makeFunction([reach](const nk::Values& args) {
        reach(args);
        return nk::Values{};
    }, name_);
}

namespace {
// A report's flag: anything but true counts as false.
bool flag(const nk::Values& args, std::size_t i = 0) { return nk::arg(args, i).isBoolean() && nk::arg(args, i).asBool(); }

// Holds no reference to the wrapper, so it needs no token; use reporter for anything that touches
// wrapper state.
nk::Value plain(std::function<void()> fn) {
    return nk::makeFunction([fn = std::move(fn)](const nk::Values&) {
        fn();
        return nk::Values{};
    });
}

void post(const char* notification) { NKNotification::defaultCenter().notify(nk::Value(notification)); }
}  // namespace

// Callbacks that are empty are not registered, so an earlier registration with the plugin is left
// as it was.
void Wrapper::registerMediation(const NKAdNetwork::Callbacks& callbacks, bool blockUI, bool close) {
    if (!hasPlugin()) return;
    if (blockUI && callbacks.bannerBlockUI) call("registerBlockInterface", {plain(callbacks.bannerBlockUI)});
    if (close && callbacks.interstitialClose) call("registerInterstitialClosedCallback", {plain(callbacks.interstitialClose)});
}

void Wrapper::registerReports(bool banner, bool interstitial) {
    if (banner) {
        call("registerBannerLoadedCallback", {reporter([](Wrapper& w, const nk::Values& a) { w.onBannerReport(flag(a)); })});
    }
    if (interstitial) {
        call("registerInterstitialLoadedCallback", {reporter([](Wrapper& w, const nk::Values& a) {
                 // The second value names the placement; it is nil when the plugin reports for a
                 // single slot.
                 w.onInterstitialReport(flag(a), nk::arg(a, 1));
             })});
    }
}

void Wrapper::registerVideoNotifications() {
    call("registerVideoCallbacks",
         {plain([] { post(NKAudio::kNKAdsWillStartVideo); }), plain([] { post(NKAudio::kNKAdsDidStopVideo); })});
}

nk::Value Wrapper::rewardReporter() {
    return reporter([](Wrapper& w, const nk::Values& a) { w.onReward(flag(a)); });
}

void Wrapper::setExtent(Size nominal) {
    // The result is subtracted from positions before bannerPoint converts them, so it has to be in
    // the units of the caller's x and y.
    auto extent = NKNativeInfo::convertQuarnSizeToNative(nominal.width, nominal.height);
    adWidth_ = extent.x;
    adHeight_ = extent.y;
}

std::pair<double, double> Wrapper::bannerPoint(double x, double y) {
    auto native = NKNativeInfo::convertQuarnPointToNative(x, y);
    return {native.x, native.y};
}

std::pair<double, double> Wrapper::anchoredBannerPoint(double x, double y, const std::optional<NKAdNetwork::Anchor>& anchor) {
    if (anchor) {
        // With dx 0.5 and a width of 320, x = 160 becomes 0: the anchor is a share of the banner's
        // extent, taken off before the conversion.
        x -= anchor->dx * adWidth_;
        y -= anchor->dy * adHeight_;
    }
    return bannerPoint(x, y);
}

void Wrapper::showBanner(double x, double y, const std::optional<NKAdNetwork::Anchor>& anchor, BannerReport report) {
    if (!banners_) {
        if (report) report(false, name_);
        return;
    }
    auto [nativeX, nativeY] = anchoredBannerPoint(x, y, anchor);
    // Set before the plugin is called, since the report may come during the call. An empty report
    // replaces the old one here, unlike in ClassIdNetwork.
    pendingBanner_ = std::move(report);
    if (hasPlugin()) {
        showBannerOnPlugin(nativeX, nativeY);
    } else if (pendingBanner_) {
        pendingBanner_(false, name_);
    }
}

void Wrapper::hideBanner() { call("hideBanner"); }

void Wrapper::onBannerReport(bool loaded) {
    // The callback stays pending, so a banner that reports again reaches it again.
    if (pendingBanner_) pendingBanner_(loaded, name_);
}

void Wrapper::prepareInterstitial(const std::string& screen, PrepareCallback callback) {
    auto placement = placementOf(screen);
    // An ad already held answers at once, and the plugin is not asked to cache another.
    if (InterstitialPtr held = heldFor(screen)) {
        if (callback) callback(true, held);
        return;
    }
    if (!hasPlugin() || !interstitialConfigured()) {
        if (callback) callback(false, nullptr);
        return;
    }
    pendingInterstitial_ = std::move(callback);
    if (placement) {
        // Recorded before the call, so that a report coming during it can already be traced back
        // to the screen.
        screenOf_[*placement] = screen;
        call("cacheInterstitial", {*placement});
    } else {
        call("cacheInterstitial");
    }
}

void Wrapper::onInterstitialReport(bool loaded, const nk::Value& placement) {
    InterstitialPtr ad;
    // A failed report leaves ad null and does not drop an ad that is already held.
    if (loaded) ad = std::make_shared<NKAdNetwork::InterstitialObject>();
    if (placement.isNil()) {
        if (ad) held_ = ad;
    } else {
        // A placement never asked for is one the plugin cached by itself: its own screen.
        std::string key = placement.toString();
        auto screen = screenOf_.find(key);
        std::string name = screen == screenOf_.end() ? key : screen->second;
        if (ad) {
            ad->screen = name;
            heldBy_[name] = ad;
        }
    }
    if (!pendingInterstitial_) return;
    // The pending callback stays: every later report goes to it again.
    auto pending = pendingInterstitial_;
    // Runs a copy, because the callback may prepare another interstitial and so replace the member
    // while it is running.
    NKUtil::safeCall([&] { pending(loaded, ad); }, name_ + " interstitial report");
}

void Wrapper::showOnPlugin(const std::string&, const std::optional<std::string>& placement) {
    if (placement) {
        call("showInterstitial", {*placement});
    } else {
        call("showInterstitial");
    }
}

// An ad can be shown once: it leaves its slot before the plugin is called, and displaying it again
// does nothing until a new one has loaded. A null ad is ignored.
void Wrapper::displayInterstitial(const InterstitialPtr& ad, const std::string& screen) {
    if (!hasPlugin() || !ad) return;
    if (ad->screen && placementOf(*ad->screen)) {
        auto held = heldBy_.find(*ad->screen);
        if (held == heldBy_.end()) return;
        // Copied because ad is a reference, and the erase below may release the object that owns
        // the name.
        std::string shownScreen = *ad->screen;
        heldBy_.erase(held);
        showOnPlugin(shownScreen, placementOf(shownScreen));
        return;
    }
    // In the single slot the ad must be the very object held now; an older one is ignored.
    if (ad != held_) return;
    held_.reset();
    showOnPlugin(screen, std::nullopt);
}

InterstitialPtr Wrapper::getPreparedInterstitial(const std::string& screen) { return heldFor(screen); }

// With placements each screen has its own ad; without them the one held ad answers for whichever
// screen is asked.
InterstitialPtr Wrapper::heldFor(const std::string& screen) const {
    if (placementOf(screen)) {
        auto held = heldBy_.find(screen);
        return held == heldBy_.end() ? nullptr : held->second;
    }
    return held_;
}

// Asks the plugin whether the ad can still be shown. If not, the ad is dropped, so the next
// prepareInterstitial asks for a new one instead of returning the stale one. Without a plugin or
// an ad there is nothing to drop and the answer is true.
bool Wrapper::validateCache(const InterstitialPtr& ad) {
    if (!hasPlugin() || !ad) return true;
    if (ad->screen && placementOf(*ad->screen)) {
        if (ask("hasInterstitialReady", {*placementOf(*ad->screen)})) return true;
        heldBy_.erase(*ad->screen);
        return false;
    }
    if (ask("hasInterstitialReady")) return true;
    held_.reset();
    return false;
}

void IdNetwork::showBanner(double x, double y, const std::optional<NKAdNetwork::Anchor>& anchor, BannerReport report) {
    if (present(bannerId_)) {
        Wrapper::showBanner(x, y, anchor, std::move(report));
        return;
    }
    // A missing id fails the banner here, before the base looks at the plugin or the position.
    pendingBanner_ = std::move(report);
    if (pendingBanner_) pendingBanner_(false, name_);
}

void IdNetwork::readIds(const nk::Value& params, const std::string& wrapper) {
    bannerId_ = nk::get(params, "bannerId");
    interstitialId_ = nk::get(params, "interstitialId");
    // One id is enough; the kind of ad without an id fails when it is asked for.
    if (!present(bannerId_) && !present(interstitialId_))
        throw nk::Error("NKAds :: Error :: " + wrapper + " requires at least a bannerId or an interstitialId");
}

void ClassIdNetwork::showBanner(double x, double y, const std::optional<NKAdNetwork::Anchor>& anchor,
                                BannerReport report) {
    // Without the plugin no report comes: the mediation's load time-out applies.
    if (!hasPlugin()) return;
    // Keeps the earlier callback when none is given, so the plugin's reports still have a
    // receiver.
    if (report) pendingBanner_ = std::move(report);
    if (!present(bannerId_)) {
        if (pendingBanner_) pendingBanner_(false, name_);
        return;
    }
    auto [nativeX, nativeY] = anchoredBannerPoint(x, y, anchor);
    showBannerOnPlugin(nativeX, nativeY);
}

void ClassIdNetwork::readIds(const nk::Value& params, const std::string& wrapper) {
    phone_ = !NKDevices::platform().tablet;
    const char* prefix = phone_ ? "phone" : "tablet";
    // Gives phoneBannerId or tabletBannerId; the ids of the other class are not stored.
    bannerId_ = nk::get(params, std::string(prefix) + "BannerId");
    interstitialId_ = nk::get(params, std::string(prefix) + "InterstitialId");
    bool any = false;
    // All four keys count: a tablet given only phoneBannerId passes this check, but its own ids
    // stay absent and its banners report false.
    for (const char* key : {"phoneBannerId", "phoneInterstitialId", "tabletBannerId", "tabletInterstitialId"})
        any = any || present(nk::get(params, key));
    if (!any) throw nk::Error("NKAds :: Error :: " + wrapper + " requires at least one bannerId or one interstitialId");
    setExtent(phone_ ? Size{320, 50} : Size{728, 90});
}

void Wrapper::playBlockingVideo(std::function<void(bool)> callback, bool showCloseButton) {
    if (!hasPlugin()) return;
    pendingReward_ = std::move(callback);
    // Posted before the plugin takes the screen, so listeners can react first. Without a plugin
    // nothing is posted and the callback is not called.
    post(NKNotification::kNKWillBlockUI);
    call("showIncentivizedInterstitial", {showCloseButton});
}

bool Wrapper::hasOfferAvailable() { return ask("hasOfferAvailable"); }

// The hooks run around the callback even when none is pending, so a network can undo in
// afterReward what it set up for the video.
void Wrapper::onReward(bool giveReward) {
    beforeReward();
    if (pendingReward_) pendingReward_(giveReward);
    afterReward();
}

}  // namespace NKPluginNetwork
