/*
 * Fetches the active store's ads document and routes ad requests to the banner, interstitial,
 * rewarded and more-games mediations. `load` requires those modules, reads the config, registers
 * the listeners that hide the banner and ends with `init`, which sends the request. The answer
 * passes through `documentArrived` to `applyDocument`, which hands over settings first, then
 * networks, then screens. The functions share one State service, whose banner flag decides whether
 * show and hide calls reach the banner mediation. The no-ads credit is checked both when networks
 * are added and when an IfNoCredits call runs.
 */
#include "nkquarnlibrary/NKAds.hpp"

#include "engine/core/Error.hpp"
#include "engine/core/Json.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Scope.hpp"
#include "engine/core/SystemEvents.hpp"
#include "engine/net/Address.hpp"
#include "engine/net/Http.hpp"
#include "nkquarnlibrary/NKAds/NKAdsDocument.hpp"
#include "nkquarnlibrary/NKAds/NKAdsMoreGames.hpp"
#include "nkquarnlibrary/NKAds/NKAdsNotifications.hpp"
#include "nkquarnlibrary/NKAds/NKBanner.hpp"
#include "nkquarnlibrary/NKAds/NKIncentivizedInterstitial.hpp"
#include "nkquarnlibrary/NKAds/NKInterstitial.hpp"
#include "nkquarnlibrary/NKAnalytics.hpp"
#include "nkquarnlibrary/NKCredits.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKUtil.hpp"

namespace NKAds {

using nk::Table;
using nk::Value;

namespace {

struct Anchors {
    const char* name;
    NKAdNetwork::Anchor anchor;
};
// dx runs from 0 at the left to 1 at the right and dy from 0 at the top to 1 at the bottom, so
// "bottomCenter" is {0.5, 1}.
constexpr Anchors kAnchors[] = {{"topLeft", {0, 0}},      {"topCenter", {0.5, 0}},    {"topRight", {1, 0}},
                                {"centerLeft", {0, 0.5}}, {"center", {0.5, 0.5}},     {"centerRight", {1, 0.5}},
                                {"bottomLeft", {0, 1}},   {"bottomCenter", {0.5, 1}}, {"bottomRight", {1, 1}}};

struct State {
    // The services the scope holds registrations of are made first, so they outlive it.
    State() { nk::rt().service<nk::SystemEvents>(); }
    nk::Scope scope;
    Value config;  // NKAdsConfig; nil when the build has none
    std::string url;
    Value document;
    // True from `showBanner` to `hideBanner`. It records that a banner was asked for, not that one
    // has loaded.
    bool showingBanner = false;
};
State& state() { return nk::rt().service<State>(); }

void print(const std::string& text) { nk::rt().console().print(text); }

// The first truthy store flag wins, in the order google, apple, amazon. With no flag set, or no
// address for that store, the result is empty and `init` sends nothing.
std::string storeURL(const Value& adsConfig) {
    Value store = nk::rt().global("NKStore");
    if (store["google"].truthy()) return adsConfig["urlAndroid"].asString("");
    if (store["apple"].truthy()) return adsConfig["urliOS"].asString("");
    if (store["amazon"].truthy()) return adsConfig["urlAmazon"].asString("");
    return "";
}

// A build without a config counts as ads off, so the IfNoCredits calls show nothing there.
bool adsOff() { return state().config.isNil() || hasNoAdsCredits(); }

void applyDocument(const Value& doc) {
    Value configs = doc["configs"];
    if (configs.isTable()) {
        // Debug mode needs both flags: the one in the document and the one in the build's
        // configNK.
        if (configs["debug"].truthy() && nk::rt().global("configNK")["debug"].truthy()) {
            Value platform = nk::rt().global("platform");
            bool device = platform["android"].truthy() || platform["ios"].truthy();
            // This leaves the whole function, not just the debug block: when the platform is
            // neither android nor ios and this setting is on, no settings, networks or screens are
            // applied.
            if (!device && state().config["disableDummyOnSimulator"].truthy()) return;
            print(kUsingDummyAds);
            NKBanner::mediation().setDebugMode(true);
            NKInterstitial::mediation().setDebugMode(true);
            NKIncentivizedInterstitial::mediation().setDebugMode(true);
        }
        if (configs["banner"].isTable()) NKBanner::mediation().setConfiguration(configs["banner"]);
        if (configs["interstitial"].isTable()) NKInterstitial::mediation().setConfiguration(configs["interstitial"]);
        if (configs["incentivizedInterstitial"].isTable()) {
            NKIncentivizedInterstitial::mediation().setConfiguration(configs["incentivizedInterstitial"]);
        }
    }
    Value networks = doc["networks"];
    if (networks.isTable()) {
        // One record may serve several kinds: a type list of "banner" and "moreGames" adds the
        // same record to both mediations. A record without a type list is added to none.
        networks.asTable()->forEach([](const Value&, const Value& record) {
            Value types = record["type"];
            if (!types.isTable()) return;
            auto lists = [&](const char* kind) {
                bool found = false;
                types.asTable()->forEach([&](const Value&, const Value& t) { found = found || t.asString("") == kind; });
                return found;
            };
            // A player holding the credit gets no banner or interstitial networks from this
            // document, while more-games and rewarded networks are added regardless.
            if (lists("banner") && !hasNoAdsCredits()) NKBanner::mediation().addNetwork(record);
            if (lists("interstitial") && !hasNoAdsCredits()) NKInterstitial::mediation().addNetwork(record);
            if (lists("moreGames")) NKAdsMoreGames::mediation().addNetwork(record);
            if (lists("incentivizedInterstitial")) NKIncentivizedInterstitial::mediation().addNetwork(record);
            if (lists("alert")) print("alert network");
            if (lists("sound")) print("sound network");
        });
    }
    Value screens = doc["types"]["interstitials"];
    if (screens.isTable()) NKInterstitial::mediation().addScreensInfo(screens);
}

// Both failures return before the document is stored, so `adsConfiguration` keeps its earlier
// value and the mediations are not touched.
void documentArrived(const nk::HttpResponse& answer) {
    if (answer.isError || answer.body.empty()) {
        print(kDownloadFailed);
        return;
    }
    std::optional<Value> decoded = nk::json::decode(answer.body);
    if (!decoded || !decoded->isTable()) {
        print(kInvalidJson);
        return;
    }
    Value doc = NKAdsDocument::read(*decoded, "the ads document " + state().url);
    state().document = doc;
    applyDocument(doc);
}

}  // namespace

// The order matters: the config must be stored before the final `init`, which returns at once when
// it is nil. With the default paths, the names required are of the form
// "nkquarnlibrary.NKAds.NKBanner" and "NKConfig.NKAdsConfig".
void load() {
    Value configNK = nk::rt().global("configNK");
    std::string lib = nk::get(configNK, "libPath").asString("nkquarnlibrary.");
    for (const char* mediation : {"NKAds.NKBanner", "NKAds.NKInterstitial", "NKAds.NKAdsMoreGames",
                                  "NKAds.NKIncentivizedInterstitial"}) {
        NKRequire::require(lib + mediation);
    }
    NKRequire::require(lib + "NKCredits");
    auto& st = state();
    st.config = NKRequire::require(nk::get(configNK, "libConfigPath").asString("NKConfig.") + "NKAdsConfig");
    nk::rt().setGlobal("kNKAdsIncentivizedInterstitialType", kNKAdsIncentivizedInterstitialType);
    auto& events = nk::rt().service<nk::SystemEvents>();
    // The scope holds the registration together with its remover, which ties the listener's life
    // to that of State.
    st.scope.hold<&nk::SystemEvents::remove>(events, events.add([](const nk::SystemEvent& e) {
        if (e.type == nk::SystemEventType::ApplicationSuspend) hideBanner();
    }));
    NKNotification::listen(st.scope, NKNotification::defaultCenterPtr(), NKAdsNotifications::kNKAdsWillLeaveApp,
                           [](const nk::Values&) {
        hideBanner();
        return nk::Values{};
    });
    init();
}

void init() {
    auto& st = state();
    if (st.config.isNil()) return;
    std::string url = storeURL(st.config);
    if (url.empty()) return;
    // The check yields the reason for refusing an address. A refused one is printed and sent to
    // analytics, and State's url is left as it was.
    if (auto fault = nk::secureAddressFault(url)) {
        std::string text = "NKAds :: Error :: The ads information address \"" + url + "\" " + *fault + "; not requested";
        print(text);
        NKAnalytics::sendErrorHit(text);
        return;
    }
    // Stored before the request goes out, because `documentArrived` names this address as the
    // source in the reader's warnings.
    st.url = url;
    nk::rt().service<nk::Http>().request(url, "GET", documentArrived);
}

const std::string& requestedURL() { return state().url; }
const Value& adsConfiguration() { return state().document; }

// An empty or missing credit name gives false without asking NKCredits. Otherwise one credit is
// enough: 1 gives true, 0 gives false.
bool hasNoAdsCredits() {
    std::string credit = state().config["noAdsCredit"].asString("");
    return !credit.empty() && NKCredits::getCredits(credit) > 0;
}

bool showingBanner() { return state().showingBanner; }

void showBanner() {
    if (state().showingBanner) return;
    state().showingBanner = true;
    NKBanner::mediation().showBanner();
}

void hideBanner() {
    if (!state().showingBanner) return;
    NKBanner::mediation().hideBanner();
    state().showingBanner = false;
}

// A shown banner is hidden, moved and shown again, so that the new position is in place when the
// mediation next shows it. The flag goes true, false, true on the way; a hidden banner stays
// hidden.
void setBannerPosition(double x, double y) {
    if (state().showingBanner) {
        hideBanner();
        NKBanner::mediation().setBannerPosition(x, y);
        showBanner();
    } else {
        NKBanner::mediation().setBannerPosition(x, y);
    }
}

void setBannerAnchorPoint(std::optional<NKAdNetwork::Anchor> anchor) { NKBanner::mediation().setAnchorPoint(anchor); }

// The match is exact and case-sensitive; an unlisted name such as "top" gives nullopt.
std::optional<NKAdNetwork::Anchor> anchorNamed(const std::string& name) {
    for (const auto& a : kAnchors) {
        if (name == a.name) return a.anchor;
    }
    return std::nullopt;
}

void showBannerIfNoCredits() {
    if (!adsOff()) showBanner();
}

// The banner is hidden before the mediation is asked, and this function does not bring it back,
// even when the result is false.
bool showInterstitial(const std::string& screenTag) {
    hideBanner();
    return NKInterstitial::mediation().showInterstitial(screenTag);
}

// The short circuit matters: with ads off, `showInterstitial` is not entered, so a shown banner
// stays up.
bool showInterstitialIfNoCredits(const std::string& screenTag) { return !adsOff() && showInterstitial(screenTag); }

void ignorePendingInterstitial() { NKInterstitial::mediation().ignorePendingInterstitial(); }

NKAdNetwork::InterstitialPtr hasInterstitialReadyForScreen(const std::string& screenName) {
    return NKInterstitial::mediation().hasInterstitialReady(screenName);
}

// The list is either empty or holds the one rewarded type, which is also the only type
// `showIncentivizedOffer` acts on.
std::vector<std::string> getIncentivizedOfferTypesAvaible() {
    if (NKIncentivizedInterstitial::mediation().hasOfferAvailable()) return {kNKAdsIncentivizedInterstitialType};
    return {};
}

bool hasIncentivizedOfferAvailable() { return !getIncentivizedOfferTypesAvaible().empty(); }

// A missing callback or an empty type throws, whereas an unknown type returns quietly without
// running the callback.
void showIncentivizedOffer(std::function<void(bool)> callback, const std::string& offerType, const Value& params) {
    if (!callback) throw nk::Error("NKAds :: Error :: showIncentivizedInterstitial requires a callback function");
    if (offerType.empty()) throw nk::Error("NKAds :: Error must specify and incentivedOffer type");
    if (offerType != kNKAdsIncentivizedInterstitialType) return;
    // Nil params give true, but a table that lacks `showCloseButton` gives false, since an absent
    // field is not truthy.
    bool showCloseButton = params.isNil() || params["showCloseButton"].truthy();
    // The wrapper keeps an error thrown by the caller's callback from travelling up into the
    // mediation that reports the reward.
    auto guarded = [callback = std::move(callback)](bool reward) {
        NKUtil::safeCall([&] { callback(reward); }, "NKAds.showIncentivizedOffer");
    };
    NKIncentivizedInterstitial::mediation().showIncentivizedInterstitial(guarded, showCloseButton);
}

bool hasMoreGamesNetwork() { return NKAdsMoreGames::mediation().hasMoreGamesNetwork(); }
void showMoreGames() { NKAdsMoreGames::mediation().showMoreGames(); }

nk::Value moduleValue() {
    // Builds one entry of the module record and labels its function with the full name:
    // "showBanner" becomes "NKAds.showBanner".
    auto fn = [](const char* name, std::function<nk::Values(const nk::Values&)> f) {
        return std::pair<Value, Value>{name, Value(nk::makeFunction(std::move(f), std::string("NKAds.") + name))};
    };
    // A first argument that is missing or not a string becomes an empty screen tag.
    auto tag = [](const nk::Values& a) { return a.empty() ? std::string() : a[0].asString(""); };
    auto record = Table::record(
        {fn("hasNoAdsCredits", [](const nk::Values&) { return nk::Values{hasNoAdsCredits()}; }),
         fn("showBanner", [](const nk::Values&) { showBanner(); return nk::Values{}; }),
         fn("hideBanner", [](const nk::Values&) { hideBanner(); return nk::Values{}; }),
         fn("showBannerIfNoCredits", [](const nk::Values&) { showBannerIfNoCredits(); return nk::Values{}; }),
         fn("showInterstitial", [tag](const nk::Values& a) { return nk::Values{showInterstitial(tag(a))}; }),
         fn("showInterstitialIfNoCredits",
            [tag](const nk::Values& a) { return nk::Values{showInterstitialIfNoCredits(tag(a))}; }),
         fn("ignorePendingInterstitial", [](const nk::Values&) { ignorePendingInterstitial(); return nk::Values{}; }),
         fn("hasIncentivizedOfferAvailable", [](const nk::Values&) { return nk::Values{hasIncentivizedOfferAvailable()}; }),
         fn("hasMoreGamesNetwork", [](const nk::Values&) { return nk::Values{hasMoreGamesNetwork()}; }),
         fn("showMoreGames", [](const nk::Values&) { showMoreGames(); return nk::Values{}; })});
    // Scripts read the anchors from the same list that `anchorNamed` searches: "topRight" becomes
    // a table with dx 1 and dy 0.
    for (const auto& a : kAnchors) record->set(a.name, Table::record({{"dx", a.anchor.dx}, {"dy", a.anchor.dy}}));
    return Value(record);
}

}  // namespace NKAds
