/*
 * Binds a global event logger, starts it with the active store's key, wraps its logEvent and turns
 * hits into flat event names. load does the set-up in an order that matters: the logger is made
 * and published, then initialised, then the unhandled-error listener is added and logEvent
 * replaced. The hit functions and the error report look the logger up in the global each time, so
 * they go through whichever logEvent is current. Failures inside the logger are caught by guarded,
 * so that analytics does not break its callers.
 */
#include "nkquarnlibrary/old/NKAnalyticsV1.hpp"

#include <exception>

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/RuntimeEvents.hpp"
#include "engine/core/Scope.hpp"
#include "nkquarnlibrary/NKAnalytics.hpp"
#include "nkquarnlibrary/NKNatives/NKOptionalPlugin.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKUtil.hpp"

namespace NKAnalyticsV1 {

using nk::Table;
using nk::Value;
using nk::Values;

namespace {

constexpr const char* kLoggerPlugin = "analytics";

// The "unhandledError" listener, held for the rest of the run.
struct State {
    // Asking for RuntimeEvents here means that service exists before the scope takes a listener on
    // it.
    explicit State(nk::Runtime& runtime) : events(runtime.service<nk::RuntimeEvents>()) {}
    nk::RuntimeEvents& events;
    bool loaded = false;
    nk::Scope scope;
};

State& state() { return nk::rt().service<State>(); }

Value logger() { return nk::rt().global("analytics"); }

bool debugBuild() { return nk::get(nk::rt().global("configNK"), "debug").truthy(); }

// A call that may fail; false when it raised an error.
bool guarded(const Value& fn, const Values& args) {
    try {
        // A value that is no function is skipped and still counts as success, so a logger without
        // logEvent triggers no follow-up attempt.
        if (fn.isFunction()) fn.call(args);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The platform's library on the phone platforms, a record that does nothing elsewhere.
Value eventLogger() {
    Value platform = nk::rt().global("platform");
    if (nk::get(platform, "ios").truthy() || nk::get(platform, "android").truthy()) {
        Value library = NKOptionalPlugin::take(kLoggerPlugin, NKOptionalPlugin::Absence::Quiet);
        // The two functions are copied into a new record, so replacing logEvent later leaves the
        // plugin's own table untouched. A phone without the plugin falls through to the record
        // that does nothing.
        if (library.isTable()) return Table::record({{"init", library["init"]}, {"logEvent", library["logEvent"]}});
    }
    auto nothing = nk::makeFunction([](const Values&) { return Values{}; }, "analytics");
    return Table::record({{"init", Value(nothing)}, {"logEvent", Value(nothing)}});
}

// The key of the active store build, tested google, apple, amazon; nothing without a flag.
void initialise(const Value& analytics) {
    Value store = nk::rt().global("NKStore");
    // The first flag set wins: with both google and apple true, the field is "android". The fields
    // are the config's key names, which differ from the store names.
    const char* field = nk::get(store, "google").truthy()  ? "android"
                        : nk::get(store, "apple").truthy() ? "iOS"
                        : nk::get(store, "amazon").truthy() ? "amazon"
                                                            : nullptr;
    // Without a store the logger is never initialised, and the config module is not loaded either.
    if (!field) return;
    Value configNK = nk::rt().global("configNK");
    Value config = NKRequire::require(nk::get(configNK, "libConfigPath").asString("NKConfig.") + "NKAnalyticsConfig");
    Value key = nk::get(config, field);
    if (key.isNil()) {
        nk::rt().console().print(nk::warningText("NKAnalytics-v1", "load",
                                                 std::string("NKAnalyticsConfig has no key \"") + field +
                                                     "\"; the event logger starts without one"));
    }
    // A nil key is still passed on, and an error raised by init is swallowed so that loading
    // continues.
    guarded(analytics["init"], {key});
}

void replaceLogEvent(const Value& analytics) {
    // In a debug build the logger's own function is neither called nor kept as oldLogEvent.
    if (debugBuild()) {
        analytics.asTable()->set("logEvent", nk::makeFunction([](const Values& a) {
            nk::rt().console().print(nk::arg(a, 0).toString());
            NKUtil::printTable(nk::arg(a, 1));
            return Values{};
        }, "logEvent"));
        return;
    }
    // Must be read before logEvent is overwritten; otherwise the wrapper would capture itself and
    // call itself without end.
    Value own = analytics["logEvent"];
    analytics.asTable()->set("oldLogEvent", own);
    analytics.asTable()->set("logEvent", nk::makeFunction([own](const Values& a) {
        if (!guarded(own, {nk::arg(a, 0), nk::arg(a, 1)})) {
            // The second attempt also uses the original function, not the wrapper, so a logger
            // that keeps failing is tried twice at most. It carries just the event name, leaving
            // out the parameters that may have caused the failure.
            guarded(own, {Value("analyticsError"), Value(Table::record({{"event", nk::arg(a, 0)}}))});
        }
        return Values{};
    }, "logEvent"));
}

// Runs as the unhandled-error listener, so the logging is guarded to keep a failing logger from
// raising another error from within it.
void reportError(const nk::TablePtr& event) {
    std::string message = NKAnalytics::errorHitText(event->get("errorMessage").asString(""));
    Value logEvent = nk::get(logger(), "logEvent");
    guarded(logEvent, {Value("quarnError"), Value(Table::record({{"error", message}, {"stackTrace", ""}}))});
}

}  // namespace

void load() {
    auto& s = state();
    if (s.loaded) return;
    // Set before the work, so a call that arrives while the config module is being loaded returns
    // at once instead of starting over.
    s.loaded = true;
    nk::rt().console().print(kLoadMessage);
    Value analytics = eventLogger();
    // Published before initialise, and later changes are made to this same table, so the global
    // shows the replaced logEvent too.
    nk::rt().setGlobal("analytics", analytics);
    initialise(analytics);
    s.scope.hold<&nk::RuntimeEvents::removeEventListener>(
        s.events, s.events.addEventListener("unhandledError", [](const nk::TablePtr& e) { reportError(e); }));
    replaceLogEvent(analytics);
}

// Label and value are tested separately, and just for nil. ("Shop", "Buy", nil, 3) gives
// "Shop-Buy-3", with the value in the label's place, and an empty label still adds its dash.
std::string eventName(const std::string& category, const std::string& action, const Value& label, const Value& value) {
    std::string name = category + "-" + action;
    if (!label.isNil()) name += "-" + label.toString();
    if (!value.isNil()) name += "-" + value.toString();
    return name;
}

void sendEventHit(const std::string& category, const std::string& action, const Value& label, const Value& value) {
    Value logEvent = nk::get(logger(), "logEvent");
    // Before loading there may be no logger, and the hit is then dropped silently.
    if (logEvent.isFunction()) logEvent.call({Value(eventName(category, action, label, value))});
}

// The target takes the label's place, so ("Net", "Share", "Page") is logged as "Net-Share-Page".
void sendSocialHit(const std::string& network, const std::string& action, const Value& target) {
    sendEventHit(network, action, target);
}

Value moduleValue() {
    return Table::record(
        {{"sendEventHit", nk::makeFunction([](const Values& a) {
              // Category and action become text at once, while label and value stay as they are so
              // that eventName can still tell an omitted one.
              sendEventHit(nk::arg(a, 0).toString(), nk::arg(a, 1).toString(), nk::arg(a, 2), nk::arg(a, 3));
              return Values{};
          }, "sendEventHit")},
         {"sendSocialHit", nk::makeFunction([](const Values& a) {
              sendSocialHit(nk::arg(a, 0).toString(), nk::arg(a, 1).toString(), nk::arg(a, 2));
              return Values{};
          }, "sendSocialHit")}});
}

}  // namespace NKAnalyticsV1
