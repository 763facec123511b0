/*
 * Shows a web page over the whole screen, or hands over to the ads front when that has a screen of
 * its own. The open page lives in one State object held by the runtime, so there is one page at a
 * time. open() clears an earlier page, registers the back key and builds the new one; the web view
 * then asks urlRequest() about an address, and the answer from NKMoreGamesLinks::decide() becomes
 * a load, a refusal or a delayed close. Close button, back key and timers all end in closePage().
 * load() has to come before open(), because it fills in the configuration and the store hosts.
 */
#include "nkquarnlibrary/NKMoreGames.hpp"

#include "engine/core/Runtime.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Stage.hpp"
#include "engine/native/Alert.hpp"
#include "engine/native/UrlOpener.hpp"
#include "engine/native/WebView.hpp"
#include "engine/time/TimerService.hpp"
#include "nkquarnlibrary/NKAds.hpp"
#include "nkquarnlibrary/NKAnalytics.hpp"
#include "nkquarnlibrary/NKBackKeyListeners.hpp"
#include "nkquarnlibrary/NKMoreGamesLinks.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"
#include "nkquarnlibrary/NKUI.hpp"

namespace NKMoreGames {

using nk::Table;
using nk::Value;

namespace {

constexpr double kBarHeight = 44;
constexpr int kNotConnected = -1009;
constexpr int kCancelled = -999;

void closePage();

// buildPage() sets page, webView and closeButton, and closePage() resets them together; webView is
// the one tested to tell whether a page is open.
struct State {
    nk::TablePtr config = Table::make();
    nk::GroupPtr page;
    std::shared_ptr<nk::WebView> webView;
    nk::DisplayObjectPtr closeButton;
    NKMoreGamesLinks::Hosts hosts;
    // One routine, so the back-key list finds it again to take it out.
    NKBackKeyListeners::Listener backKey = nk::makeFunction([](const nk::Values&) {
        closePage();
        return nk::Values{};
    }, "NKMoreGames.close");
};

State& state() { return nk::rt().service<State>(); }

void print(const std::string& line) { nk::rt().console().print(line); }

// Can be called with no page open: the back-key listener is taken out, and the early return skips
// the removals and the notification.
void closePage() {
    State& s = state();
    NKBackKeyListeners::removeBackKeyListener(s.backKey);
    if (!s.webView) return;
    s.webView->removeSelf();
    s.page->removeSelf();
    s.webView.reset();
    s.page.reset();
    s.closeButton.reset();
    // Sent after the pointers are reset, so a receiver that asks page() gets null.
    NKNotification::defaultCenter().notify(kMoreGamesClosedNotification);
}

// Closes whatever page is open when the delay has passed.
void closeLater(double ms) {
    nk::rt().service<nk::TimerService>().performWithDelay(ms, [](const nk::TimerEvent&) {
        // The page may be gone by now, for example when the user presses the close button during
        // the 1000 ms after a load error.
        if (state().webView) closePage();
    });
}

std::string setting(const char* key) { return state().config->get(key).asString(""); }

// The result tells the web view whether to go on: true for Kind::Load alone. An error other than
// kCancelled schedules the close and then still passes through decide().
bool urlRequest(const nk::WebViewEvent& event) {
    if (event.errorCode) {
        if (*event.errorCode == kCancelled) return false;
        if (*event.errorCode == kNotConnected) {
            nk::rt().service<nk::NativeAlerts>().showAlert("Error", event.errorMessage, {"Ok"});
        }
        closeLater(kErrorCloseDelay);
    }
    using Kind = NKMoreGamesLinks::Decision::Kind;
    auto decision = NKMoreGamesLinks::decide(event.url, state().hosts);
    switch (decision.kind) {
        case Kind::Close: closeLater(kLinkCloseDelay); return false;
        case Kind::AppStore:
        case Kind::PlayStore:
            closeLater(kLinkCloseDelay);
            nk::rt().service<nk::UrlOpener>().open(decision.outside);
            return false;
        case Kind::Load: return true;
        case Kind::Refuse:
            // A failed or empty address is refused without a line in the console.
            if (!event.errorCode && !event.url.empty()) print("WARNING : NKMoreGames : not loading '" + event.url + "': " + decision.reason);
            return false;
    }
    return false;
}

nk::DisplayObjectPtr closeButton() {
    const auto& s = NKScreenDimensions::screen();
    std::string image = nk::get(nk::rt().global("configNK"), "libAssetsFolder").asString("nkquarnlibrary/NKAssets/") +
                        "NKClose_button.png";
    auto onEvent = nk::makeFunction1([](const nk::Values& a) {
        // Other phases of the press are answered with true as well, but leave the page open.
        if (nk::get(nk::arg(a, 0), "phase").asString("") == "release") closePage();
        return Value(true);
    }, "NKMoreGames.closeButton");
    return NKUI::newButton(Table::record({{"defaultSrc", image}, {"overSrc", image}, {"defaultX", 44}, {"defaultY", 44},
                                          {"overX", 44}, {"overY", 44}, {"emboss", true}, {"id", "closeBtn"},
                                          {"onEvent", onEvent}, {"x", s.screenRight - 22}, {"y", s.screenTop + 22}}));
}

void buildPage(const std::string& address) {
    State& st = state();
    const auto& s = NKScreenDimensions::screen();
    st.page = nk::place(nullptr, nk::Group::create());
    auto backdrop = nk::Rect::create(s.screenWidth, s.screenHeight);
    backdrop->setPosition(s.centerX, s.centerY);
    backdrop->setFillColor(nk::Color{0.17f, 0.17f, 0.17f, 1});
    // Answering true keeps touches and taps on the backdrop from going on to what lies beneath the
    // page.
    auto swallow = [](nk::DisplayEvent&) { return true; };
    backdrop->addEventListener("touch", swallow);
    backdrop->addEventListener("tap", swallow);
    st.page->insert(backdrop);
    st.page->insert(NKUI::newLabel(Table::record(
        {{"bounds", Table::list({s.screenLeft, s.screenTop + 23, s.screenWidth, 20})}, {"text", "More Games"},
         {"font", "Helvetica-Bold"}, {"size", 20}, {"textColor", Table::list({255, 255, 255})}, {"shadow", true},
         {"shadowOffSetY", -1}})));
    // The bar height is added to the top and taken off the height, so the view ends at the bottom
    // of the screen: 480 points leave 436 below the bar.
    st.webView = nk::WebView::create(nk::rt(), s.screenLeft, s.screenTop + kBarHeight, s.screenWidth,
                                     s.screenHeight - kBarHeight);
    st.webView->setListener(urlRequest);
    st.page->insert(st.webView);
    st.closeButton = closeButton();
    st.page->insert(st.closeButton);
    // Must be set before request(), since urlRequest() compares addresses with this host. If the
    // address is not https the host is empty, and decide() then loads nothing.
    st.hosts.page = NKMoreGamesLinks::httpsHost(address);
    st.webView->request(address);
}

}  // namespace

void load() {
    nk::Value configNK = nk::rt().global("configNK");
    std::string lib = nk::get(configNK, "libPath").asString("nkquarnlibrary.");
    nk::Value c = NKRequire::require(nk::get(configNK, "libConfigPath").asString("NKConfig.") + "NKMoreGamesConfig");
    State& s = state();
    if (c.isTable()) {
        s.config = c.asTable();
    } else {
        print("WARNING : NKMoreGamesConfig not found");
    }
    // A host missing from the configuration becomes "", which onHost() never matches.
    s.hosts.appStore = setting("appStoreHost");
    s.hosts.playStore = setting("playStoreHost");
    NKRequire::require(lib + "NKBackKeyListeners");
    NKRequire::require(lib + "NKUI");
    NKRequire::require(lib + "NKAds");
}

const nk::TablePtr& config() { return state().config; }

// Refers to the shared state, so it turns null when the page closes; copy the pointer to keep the
// group.
const nk::GroupPtr& page() { return state().page; }

void open(const std::string& url) {
    NKNotification::defaultCenter().notify(kMoreGamesOpenedNotification);
    NKAnalytics::sendEventHit("NK-General", "Opened More Games");
    // The notification and the analytics hit above go out on both routes. This one returns before
    // the page state or the back key is touched.
    if (NKAds::hasMoreGamesNetwork()) {
        NKAds::showMoreGames();
        return;
    }
    closePage();
    // Has to follow closePage(), which removes this same listener.
    NKBackKeyListeners::insertBackKeyListener(state().backKey);
    std::string address = url.empty() ? setting("url") : url;
    if (address.empty()) print("WARNING : NKMoreGames : no page address configured");
    // Joined with "&", so the address needs a query already: "more?lang=en" becomes
    // "more?lang=en&store=amz".
    if (nk::get(nk::rt().global("NKStore"), "amazon").truthy()) address += "&store=amz";
    buildPage(address);
}

nk::Value moduleValue() {
    return Table::record({{"kMoreGamesClosedNotification", kMoreGamesClosedNotification},
                          {"kMoreGamesOpenedNotification", kMoreGamesOpenedNotification},
                          {"open", nk::makeFunction([](const nk::Values& a) {
                               // Without an argument this passes "", which selects the configured
                               // url.
                               open(nk::arg(a, 0).asString(""));
                               return nk::Values{};
                           }, "NKMoreGames.open")}});
}

}  // namespace NKMoreGames
