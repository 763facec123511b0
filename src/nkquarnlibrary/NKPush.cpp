/*
 * Registers the device token with a server and turns arriving notifications into links the player
 * may open. init adds onEvent as the listener; it sends registration events to registerDevice and
 * remote pushes to receivedNotification. From there the text goes through follow, which derives a
 * link with linkOf, tests it with linkFault and asks for confirmation before opening it. Addresses
 * and allowed hosts come from the build settings, and the last token accepted by the server is
 * kept in the settings store.
 */
#include "nkquarnlibrary/NKPush.hpp"

#include <algorithm>
#include <cctype>
#include <regex>

#include "engine/core/Error.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Scope.hpp"
#include "engine/native/Alert.hpp"
#include "engine/native/PushNotifications.hpp"
#include "engine/native/UrlOpener.hpp"
#include "engine/net/Address.hpp"
#include "engine/net/Http.hpp"
#include "engine/net/PercentEncoding.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"

namespace NKPush {

namespace {

constexpr const char* kModule = "NKPush";
// The parentheses matter: linkOf builds the link from capture group 1, so a replacement pattern
// needs a group as well.
constexpr const char* kDefaultPhrase = "([Tt][Rr][Yy] [^[:punct:]]*)";

void warn(const std::string& function, const std::string& text) {
    nk::rt().console().print(nk::warningText(kModule, function, text));
}

nk::Value setting(const char* name) { return nk::get(NKRequire::require("nkquarnlibrary.NKBuildSettingsInfo"), name); }

// The module is optional, so its registration is tested before it is required; without it each
// field reads as nil and the callers use their defaults.
nk::Value config(const char* field) {
    if (!nk::rt().service<nk::ModuleLoader>().isRegistered("NKConfig.NKPushConfig")) return {};
    return nk::get(NKRequire::require("NKConfig.NKPushConfig"), field);
}

// A non-empty `scope` doubles as the sign that init has already run.
struct State {
    explicit State(nk::Runtime& runtime) : push(runtime.service<nk::PushNotifications>()) {}
    nk::PushNotifications& push;
    nk::Scope scope;
};

// A token equal to the stored one is not sent again, while a changed token is. The token is
// appended to the address without a separator, so the setting must already end where the token
// belongs.
void registerDevice(const std::string& token) {
    if (token.empty() || NKSettings::read(kRegisteredKey) == nk::Value(token)) return;
    std::string address = setting("pushRegistrationURL").asString("");
    if (address.empty()) return;
    if (auto fault = nk::secureAddressFault(address)) {
        nk::rt().console().print(nk::errorText(kModule, "register", "the registration address " + *fault));
        return;
    }
    nk::rt().service<nk::Http>().request(address + nk::percentEncode(token), "PUT", [token](const nk::HttpResponse& r) {
        // Storing the token only on a 2xx status keeps a failed attempt eligible for retry at a
        // later registration event. A status of 0 has no code to report, so the error message is
        // used instead.
        if (!r.isError && r.status >= 200 && r.status < 300) {
            NKSettings::write(kRegisteredKey, token);
        } else {
            warn("register", "the registration failed (" + (r.status ? "status " + std::to_string(r.status) : r.errorMessage) +
                                 "); asked again at the next launch");
        }
    });
}

void onEvent(const nk::TablePtr& event) {
    std::string type = event->get("type").asString("");
    if (type == "remoteRegistration") registerDevice(event->get("token").asString(""));
    if (type == "remote") receivedNotification(event);
}

void follow(const std::string& text) {
    auto link = linkOf(text);
    if (!link) return;
    // The check comes before the alert, so the player is never asked about a link that would be
    // refused.
    if (auto fault = linkFault(*link)) {
        warn("followLink", "refused " + *link + ": it " + *fault);
        return;
    }
    nk::rt().service<nk::NativeAlerts>().showAlert(kConfirmTitle, *link, {"Cancel", "Open"},
                                                   [url = *link](const nk::AlertEvent& e) {
                                                       if (e.action == nk::AlertEvent::Action::Clicked && e.index == 2)
                                                           (void)nk::rt().service<nk::UrlOpener>().open(url);
                                                   });
}

}  // namespace

std::optional<std::string> linkOf(const std::string& text) {
    // `npos` is the largest value of its type, so min yields the earlier match when both are found
    // and the single match when one is missing.
    std::size_t at = std::min(text.find("https://"), text.find("http://"));
    if (at != std::string::npos) {
        auto end = std::find_if(text.begin() + static_cast<std::ptrdiff_t>(at), text.end(),
                                [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
        return std::string(text.begin() + static_cast<std::ptrdiff_t>(at), end);
    }
    // With the default pattern, "Try New Quest! Now" captures "Try New Quest" up to the "!", which
    // becomes "try-new-quest" and is appended to the base as it stands. A pattern that does not
    // match or has no group gives no link.
    nk::Value pattern = config("linkRegex");
    std::smatch match;
    try {
        std::regex phrase(pattern.isString() ? pattern.asString() : std::string(kDefaultPhrase));
        if (!std::regex_search(text, match, phrase) || match.size() < 2) return std::nullopt;
    } catch (const std::regex_error&) {
        warn("followLink", "linkRegex is not a pattern");
        return std::nullopt;
    }
    std::string words = match[1].str();
    // The casts to unsigned char are required because isspace and tolower are undefined for
    // negative char values. Each whitespace character becomes its own "-", so two spaces give
    // "--".
    for (char& c : words) c = std::isspace(static_cast<unsigned char>(c)) ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    nk::Value base = config("linkBaseURL");
    return (base.isString() ? base.asString() : setting("pushLinkBaseURL").asString("")) + words;
}

// The returned text completes the sentence "it ..." in follow's warning. Hosts must match exactly,
// so a subdomain needs its own entry, and without a host table every link is refused.
std::optional<std::string> linkFault(const std::string& link) {
    auto address = nk::parseAddress(link);
    if (!address || address->scheme != "https" || address->hasUserInfo) return std::string("is not an https address");
    nk::Value hosts = setting("pushLinkHosts");
    bool allowed = false;
    if (hosts.isTable()) {
        hosts.asTable()->forEach([&](const nk::Value&, const nk::Value& host) {
            // forEach visits the remaining hosts after a match too, so the old value is kept in
            // the expression to stop a later host from undoing it.
            allowed = allowed || (host.isString() && host.asString() == address->host);
        });
    }
    if (!allowed) return std::string("is not on an allowed host");
    return std::nullopt;
}

void receivedNotification(const nk::Value& notification) {
    std::string text = notification["alert"].asString("");
    // Any state but "active", a missing one included, counts as an opened push and goes straight
    // to follow, whose own confirmation still applies.
    if (notification["applicationState"].asString("") != "active") {
        follow(text);
        return;
    }
    nk::rt().service<nk::NativeAlerts>().showAlert(kAlertTitle, text, {"Close", "View"}, [text](const nk::AlertEvent& e) {
        if (e.action == nk::AlertEvent::Action::Clicked && e.index == 2) follow(text);
    });
}

void init() {
    auto& state = nk::rt().service<State>();
    if (!state.scope.empty()) return;
    // The listener is added before registration is requested, so that the resulting token event
    // finds it in place.
    state.scope.hold<&nk::PushNotifications::removeListener>(state.push, state.push.addListener(onEvent));
    state.push.registerForRemote();
}

nk::Value moduleValue() {
    return nk::Table::record(
        {{"init", nk::makeFunction1([](const nk::Values&) { init(); return nk::Value(); }, "init")},
         {"receivedNotification", nk::makeFunction1([](const nk::Values& a) {
              receivedNotification(nk::arg(a, 0));
              return nk::Value();
          }, "receivedNotification")}});
}

}  // namespace NKPush
