/*
 * Hits from native callers and from the script record of `moduleValue` end in the same send
 * functions, which call the back-end by operation name through `track` and, outside debug builds,
 * keep a copy in `Sent`. One `State` per runtime holds the back-end, the sampling decision, the
 * screen name and those copies. The first use of `state()` requires the module, and `load` then
 * picks the back-end, creates the tracker, and starts the install step and the sampling request.
 * The answer to that request may later switch `collecting` off, which silences views, events,
 * social hits and timings.
 */
#include "nkquarnlibrary/NKAnalytics.hpp"

#include <cmath>

#include "engine/core/Error.hpp"
#include "engine/core/Json.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/RuntimeEvents.hpp"
#include "engine/core/Scope.hpp"
#include "engine/net/Address.hpp"
#include "engine/net/Http.hpp"
#include "engine/time/TimerService.hpp"
#include "nkquarnlibrary/NKAnalyticsDebugTracker.hpp"
#include "nkquarnlibrary/NKNatives/NKGoogleAnalytics.hpp"
#include "nkquarnlibrary/NKNatives/NKOptionalPlugin.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"

namespace NKAnalytics {

namespace {

constexpr const char* kAnalyticsLibrary = "analytics";

// Made on first use by the runtime's service lookup. The callbacks it registers capture `this`, so
// they must not outlive it; `scope` holds them for that reason.
struct State {
    // The services its registrations go to are made first, so they outlive it.
    explicit State(nk::Runtime& runtime)
        : events(runtime.service<nk::RuntimeEvents>()), timers(runtime.service<nk::TimerService>()) {}

    // The install step on a 0 ms timer, and the "unhandledError" listener for
    // the life of the runtime.
    void registerLoadWork() {
        // `scope` gets both the cancel and the is-active operation of the timer, since this
        // registration can run out by itself while the listener below lasts until removed.
        scope.hold<&nk::TimerService::cancel, &nk::TimerService::isActive>(
            timers, timers.performWithDelay(0, [this](const nk::TimerEvent&) { logInstall(); }));
    }
    void listenForUnhandledErrors() {
        scope.hold<&nk::RuntimeEvents::removeEventListener>(
            events, events.addEventListener("unhandledError", [this](const nk::TablePtr& e) { reportError(e); }));
    }

    // The install step: the event once per install, sent through the sampled path.
    void logInstall() {
        // The stored flag makes later runs leave here. It is written after the hit, and also when
        // `collecting` is false and `sendEventHit` returned without sending.
        if (NKSettings::read(kLoggedInstallKey).truthy()) return;
        nk::Value store = nk::rt().global("NKStore");
        // Apple is the fallback here, even with no store flag set, whereas `storeEntry` gives nil
        // in that case.
        const char* name =
            nk::get(store, "google").truthy() ? "Google" : nk::get(store, "amazon").truthy() ? "Amazon" : "Apple";
        sendEventHit("NK-General", "Install", name);
        NKSettings::write(kLoggedInstallKey, true);
    }
    // The console has the whole error; the hit its first line.
    void reportError(const nk::TablePtr& event) {
        std::string message = event->get("errorMessage").asString("");
        nk::rt().console().print("Unhandled error: " + message);
        sendErrorHit(message);
    }

    // Set before the module is required, while `loaded` is set inside `load`; two flags are needed
    // because `load` can also be entered without `state()`.
    bool asked = false;   // the module was required for this runtime
    bool loaded = false;
    // Stays true until a sampling document is read, so hits sent before the answer go out whatever
    // the draw says later.
    bool collecting = true;
    // Nil until `load` fills it; `track` then finds no function and does nothing.
    nk::Value tracker;  // the back-end's record
    nk::Value library;  // the analytics library's back-end (init, logEvent), when there is one
    // The last name set, copied into each kept view, event, social and timing hit.
    std::string screenName;
    Sent sent;
    nk::RuntimeEvents& events;
    nk::TimerService& timers;
    nk::Scope scope;  // last: its registrations end first
};

// Entry point of the operations that need the back-end. `load` itself uses the plain service
// lookup, as do `sent` and `clearSent`, so looking at the kept hits does not load the module.
State& state() {
    auto& s = nk::rt().service<State>();
    // The flag goes up before the require, so a call that comes back here during loading gets the
    // state at once instead of requiring the module again.
    if (!s.asked) {
        s.asked = true;  // a runtime without the module sends to no back-end
        NKRequire::require(kModulePath);
    }
    return s;
}

// Read anew at each call, while the back-end is chosen once in `load`. A change of the flag after
// loading alters only whether hits are kept in `Sent`.
bool debugBuild() { return nk::get(nk::rt().global("configNK"), "debug").truthy(); }

// The operation is looked up at call time, and a back-end without it gives an empty result instead
// of an error. A misspelt operation name is therefore silent.
nk::Values track(const char* operation, const nk::Values& args) {
    nk::Value fn = nk::get(state().tracker, operation);
    return fn.isFunction() ? fn.call(args) : nk::Values{};
}

// Never returns, so callers may use the value they checked right after the call.
[[noreturn]] void stop(const std::string& operation, const std::string& text) {
    nk::stopWith("ERROR : NKAnalytics : " + operation + " - " + text);
}

// The entry of a per-store record {iOS, android, amazon} for the active
// store, tested Google, Apple, Amazon; nil without a store flag.
nk::Value storeEntry(const nk::Value& perStore) {
    nk::Value store = nk::rt().global("NKStore");
    // The flag and the record's key differ for two stores: with `google` set, {iOS = 10, android =
    // 20} gives 20. The first flag that is set wins.
    for (auto [flag, key] : {std::pair{"google", "android"}, {"apple", "iOS"}, {"amazon", "amazon"}}) {
        if (nk::get(store, flag).truthy()) return nk::get(perStore, key);
    }
    return {};
}

// A rate of the document: a number from 0 to 100, or a per-store record of
// them; anything else counts as absent.
std::optional<double> rate(const nk::Value& field) {
    // A per-store record is reduced to one value first, then checked like a plain one. With {iOS =
    // 20, android = 150}, an Apple install gets 20 and a Google install gets nothing, so the
    // caller's fallback applies. The finite check also turns NaN away.
    nk::Value v = field.isTable() ? storeEntry(field) : field;
    if (!v.isNumber() || !std::isfinite(v.asNumber()) || v.asNumber() < 0 || v.asNumber() > 100) return std::nullopt;
    return v.asNumber();
}

void samplingStep(const nk::HttpResponse& answer) {
    // A failed download leaves the tracker's rate and `collecting` as they were.
    if (answer.isError || answer.body.empty()) {
        nk::rt().console().print(kDownloadFailed);
        return;
    }
    auto document = nk::json::decode(answer.body);
    // Text that does not decode, a plain value or a list is dropped without a message; only a
    // keyed record is read further.
    if (!document || !document->isTable() || document->asTable()->rawLength() > 0) return;
    const nk::Value& d = *document;
    // The tracker's rate falls back from `nativeSampleRate` to `sampleRate` to 100. The script
    // rate below has no such middle step: a document with only `sampleRate` 25 gives the tracker
    // 25 and the script 100.
    double trackerRate = rate(d["nativeSampleRate"]).value_or(rate(d["sampleRate"]).value_or(100));
    setSampleRate(trackerRate);
    double scriptRate = rate(d["scriptSampleRate"]).value_or(100);
    nk::Value record = NKSettings::read(kSampleRateKey);
    // The draw is stored with the rate it was made for and repeated only when the rate changes or
    // the record is malformed, so an install keeps its side between runs. With {rate = 10,
    // collecting = false} stored, a document saying 10 keeps it out, and one saying 50 draws
    // again.
    if (!record.isTable() || record["rate"] != nk::Value(scriptRate) || !record["collecting"].isBoolean()) {
        // At a rate of 25 the limit is 0.25: a draw of 0.2 collects, a draw of 0.3 does not.
        bool collecting = nk::rt().random() <= scriptRate / 100;
        record = nk::Table::record({{"rate", scriptRate}, {"collecting", collecting}});
        NKSettings::write(kSampleRateKey, record);
    }
    state().collecting = record["collecting"].asBool();
}

void requestSamplingDocument(const nk::Value& url) {
    const std::string address = url.asString("");
    // A faulty address is reported and nothing is requested, so `collecting` stays true and the
    // tracker's rate is not set from here.
    if (auto fault = nk::secureAddressFault(address)) {
        nk::rt().console().print("NKAnalytics :: Error :: the sampling address '" + address + "' " + *fault);
        return;
    }
    nk::rt().service<nk::Http>().request(address, "GET", samplingStep);
}

// The analytics library, on the phone platforms only.
void initAnalyticsLibrary(const nk::Value& config, State& s) {
    nk::Value platform = nk::rt().global("platform");
    if (!nk::get(platform, "ios").truthy() && !nk::get(platform, "android").truthy()) return;
    s.library = NKOptionalPlugin::take(kAnalyticsLibrary, NKOptionalPlugin::Absence::Quiet);
    // No table means no library; `logEvent` then finds no function and does nothing.
    if (!s.library.isTable()) return;
    nk::Value keys = nk::get(config, "flurry");
    if (!keys.isTable()) {
        nk::rt().console().print(kNoFlurryConfiguration);
        // Dropped again, so `logEvent` does not reach a library that was never given a key.
        s.library = {};
        return;
    }
    nk::Value key = storeEntry(keys);
    if (key.isString()) nk::get(s.library, "init").call({key});
}

}  // namespace

// Copies the line character by character and replaces each path by what follows its last slash.
// "at /home/app/main.lua:12: bad" becomes "at main.lua:12: bad": the path ends at the colon, which
// is then copied as usual.
std::string errorHitText(const std::string& description) {
    std::string line = description.substr(0, description.find('\n'));
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        // A slash opens a path only at the start of the line or after a space, a quote or an
        // opening parenthesis, so "and/or" stays whole.
        bool pathStart = line[i] == '/' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\'' || line[i - 1] == '"' ||
                                            line[i - 1] == '(');
        if (!pathStart) {
            out += line[i];
            continue;
        }
        std::size_t end = line.find_first_of(" '\"():", i);
        if (end == std::string::npos) end = line.size();
        std::string path = line.substr(i, end - i);
        out += path.substr(path.rfind('/') + 1);
        // The loop's increment then lands on the delimiter. As `end` lies beyond the slash, the
        // index never moves back.
        i = end - 1;
    }
    // Cut after the paths are shortened, so dropped directories use up none of the limit.
    if (out.size() > kMaxErrorHitChars) out.resize(kMaxErrorHitChars);
    return out;
}

void load() {
    auto& s = nk::rt().service<State>();
    if (s.loaded) return;
    // Both flags are raised before any work: a nested `load` returns at once, and the `track` call
    // below reaches `state()` without requiring the module again.
    s.loaded = s.asked = true;
    s.tracker = debugBuild() ? NKAnalyticsDebugTracker::moduleValue() : NKRequire::require(NKGoogleAnalytics::kModulePath);
    nk::Value configNK = nk::rt().global("configNK");
    // `libConfigPath` is joined as it stands, so it must bring its own trailing dot, as the
    // default does.
    nk::Value config = NKRequire::require(nk::get(configNK, "libConfigPath").asString("NKConfig.") + "NKAnalyticsConfig");
    s.collecting = true;
    nk::Value propertyId = nk::get(config, "propertyId");
    // Without a table of ids there is no tracker, install step or sampling request, but the error
    // listener and the analytics library are still set up.
    if (propertyId.isTable()) {
        nk::Value id = storeEntry(propertyId);
        // The tracker is created before the install step is scheduled, so it exists when that step
        // sends its event.
        if (id.truthy()) track("newTracker", {id});
        s.registerLoadWork();
        requestSamplingDocument(nk::get(config, "url"));
    } else {
        nk::rt().console().print(kNoConfiguration);
    }
    s.listenForUnhandledErrors();
    initAnalyticsLibrary(config, s);
}

bool collectingHits() { return state().collecting; }

void setScreenName(const std::string& screenName) {
    auto& s = state();
    // Stored before `sendViewHit`, which copies it into the kept view. Storing and forwarding
    // happen even when `collecting` is false; only the view hit is held back.
    s.screenName = screenName;
    track("setScreenName", {screenName});
    sendViewHit();
}

void sendViewHit() {
    auto& s = state();
    if (!s.collecting) return;
    track("sendViewHit", {});
    if (!debugBuild()) s.sent.views.push_back({s.screenName});
}

void sendEventHit(const std::string& category, const std::string& action, const nk::Value& label,
                  const nk::Value& value) {
    auto& s = state();
    if (!s.collecting) return;
    track("sendEventHit", {category, action, label, value});
    if (!debugBuild()) s.sent.events.push_back({category, action, label, value, s.screenName});
}

void sendSocialHit(const std::string& network, const std::string& action, const nk::Value& target) {
    auto& s = state();
    if (!s.collecting) return;
    track("sendSocialHit", {network, action, target});
    if (!debugBuild()) s.sent.social.push_back({network, action, target, s.screenName});
    // The network becomes the event's action and the social action its label. This call adds a
    // second entry, in `events`.
    sendEventHit("NK-Social", network, action);
}

void sendTimingHit(const std::string& category, double value, const std::string& name, const nk::Value& label) {
    auto& s = state();
    if (!s.collecting) return;
    track("sendTimingHit", {category, value, name, label});
    if (!debugBuild()) s.sent.timings.push_back({category, value, name, label, s.screenName});
}

void sendMultipleHits(const nk::Value& hits) {
    if (!hits.isTable()) return;
    // Entries that are not tables are skipped. {Shop = {Buy = {label = "gem", value = 3}}} sends
    // the event ("Shop", "Buy", "gem", 3).
    for (const auto& [category, actions] : hits.asTable()->entries()) {
        if (!actions.isTable()) continue;
        for (const auto& [action, detail] : actions.asTable()->entries()) {
            sendEventHit(category.toString(), action.toString(), detail["label"], detail["value"]);
        }
    }
}

void sendErrorHit(const std::string& description) {
    auto& s = state();
    // Shortened once, so the tracker and the kept copy hold the same text.
    std::string text = errorHitText(description);
    track("sendErrorHit", {text});
    if (!debugBuild()) s.sent.errors.push_back(text);
}

void sendPurchaseHit(const std::string& storeId, double price, const std::string& currency) {
    auto& s = state();
    track("sendPurchaseHit", {storeId, price, currency});
    if (!debugBuild()) s.sent.purchases.push_back({storeId, price, currency});
}

void setGameLevel(int packOrLevel, std::optional<int> level) {
    // With (2, 5) the name is "GameLevel-Pack2-Level5"; with 3 alone the number counts as the
    // level. Going through `setScreenName` also sends a view hit.
    std::string name = "GameLevel-";
    if (level) name += "Pack" + std::to_string(packOrLevel) + "-";
    setScreenName(name + "Level" + std::to_string(level.value_or(packOrLevel)));
}

std::vector<double> buildSegments(double step, double maxValue) {
    // With a step of 0 the product in the loop below would never pass a positive `maxValue`.
    if (!std::isfinite(step) || step <= 0) stop("buildSegments", "step must be a number above 0, got " + nk::Value(step).toString());
    if (!std::isfinite(maxValue)) stop("buildSegments", "maxValue must be a finite number");
    std::vector<double> out;
    // Multiplying instead of adding up keeps rounding errors from piling up. Step 5 and maximum 12
    // give 5 and 10; a maximum below the step gives an empty list.
    for (double i = 1; i * step <= maxValue; ++i) out.push_back(i * step);
    return out;
}

// Needs at least one segment, which `sendSegmentedValueHit` checks, and ascending order. A bound
// belongs to the segment it opens: with 10, 20, 30 the value 5 gives "<10", 10 gives "10~20" and
// 25 gives "20~30".
std::string segmentLabel(const std::vector<double>& segments, double value) {
    auto text = [](double n) { return nk::Value(n).toString(); };
    if (value < segments.front()) return "<" + text(segments.front());
    for (std::size_t i = 1; i < segments.size(); ++i) {
        if (value < segments[i]) return text(segments[i - 1]) + "~" + text(segments[i]);
    }
    return ">" + text(segments.back());
}

void sendSegmentedValueHit(const std::string& category, const std::string& action, const std::vector<double>& segments,
                           double value) {
    if (segments.empty()) stop("sendSegmentedValueHit", "segments must hold at least one number");
    sendEventHit(category, action, segmentLabel(segments, value), value);
}

void setSampleRate(double rate) { track("setSampleRate", {rate}); }

// Goes to the analytics library, not the tracker: `collecting` has no effect here and nothing is
// kept in `Sent`.
void logEvent(const nk::Values& args) {
    nk::Value fn = nk::get(state().library, "logEvent");
    if (fn.isFunction()) fn.call(args);
}

const Sent& sent() { return nk::rt().service<State>().sent; }
void clearSent() { nk::rt().service<State>().sent = {}; }
const std::vector<std::string>& sentErrorHits() { return sent().errors; }
const std::vector<EventHit>& sentEventHits() { return sent().events; }
const std::vector<PurchaseHit>& sentPurchaseHits() { return sent().purchases; }

namespace {

// Script lists count from 1. Anything but a table gives an empty list, on which
// `sendSegmentedValueHit` then stops.
std::vector<double> numbers(const nk::Value& list) {
    std::vector<double> out;
    if (!list.isTable()) return out;
    for (std::size_t i = 1; i <= list.asTable()->rawLength(); ++i) {
        nk::Value n = list.asTable()->rawGet(static_cast<double>(i));
        if (!n.isNumber()) stop("sendSegmentedValueHit", "segments must be numbers, got " + std::string(n.kindName()));
        out.push_back(n.asNumber());
    }
    return out;
}

// Wraps a body without a result as a script function that returns no values.
nk::FunctionPtr function(const char* name, std::function<void(const nk::Values&)> body) {
    return nk::makeFunction([body = std::move(body)](const nk::Values& a) {
        body(a);
        return nk::Values{};
    }, name);
}

}  // namespace

nk::Value moduleValue() {
    using nk::arg;
    auto record = nk::Table::record({
        {"setScreenName", function("setScreenName", [](const nk::Values& a) { setScreenName(arg(a, 0).toString()); })},
        {"sendViewHit", function("sendViewHit", [](const nk::Values&) { sendViewHit(); })},
        {"sendEventHit", function("sendEventHit", [](const nk::Values& a) {
             sendEventHit(arg(a, 0).toString(), arg(a, 1).toString(), arg(a, 2), arg(a, 3));
         })},
        {"sendSocialHit", function("sendSocialHit", [](const nk::Values& a) {
             sendSocialHit(arg(a, 0).toString(), arg(a, 1).toString(), arg(a, 2));
         })},
        {"sendTimingHit", function("sendTimingHit", [](const nk::Values& a) {
             sendTimingHit(arg(a, 0).toString(), arg(a, 1).asNumber(), arg(a, 2).toString(), arg(a, 3));
         })},
        {"sendMultipleHits", function("sendMultipleHits", [](const nk::Values& a) { sendMultipleHits(arg(a, 0)); })},
        {"sendErrorHit", function("sendErrorHit", [](const nk::Values& a) { sendErrorHit(arg(a, 0).asString("")); })},
        {"sendPurchaseHit", function("sendPurchaseHit", [](const nk::Values& a) {
             sendPurchaseHit(arg(a, 0).toString(), arg(a, 1).asNumber(), arg(a, 2).asString(""));
         })},
        {"setGameLevel", function("setGameLevel", [](const nk::Values& a) {
             auto whole = [](const nk::Value& v) {
                 return v.isNumber() ? nk::toInteger<int>(v.asNumber()) : std::nullopt;
             };
             auto first = whole(arg(a, 0));
             if (!first) stop("setGameLevel", "packOrLevel must be a whole number");
             auto level = whole(arg(a, 1));
             // Nil selects the one-number form; a level that is given but does not convert stops
             // instead of being taken as absent.
             if (!arg(a, 1).isNil() && !level) stop("setGameLevel", "level must be a whole number");
             setGameLevel(*first, level);
         })},
        {"buildSegments", nk::makeFunction1([](const nk::Values& a) {
             if (!arg(a, 0).isNumber() || !arg(a, 1).isNumber())
                 stop("buildSegments", "step and maxValue must be numbers");
             nk::Values list;
             for (double n : buildSegments(arg(a, 0).asNumber(), arg(a, 1).asNumber())) list.push_back(n);
             return nk::Value(nk::Table::list(list));
         }, "buildSegments")},
        {"sendSegmentedValueHit", function("sendSegmentedValueHit", [](const nk::Values& a) {
             if (!arg(a, 3).isNumber()) stop("sendSegmentedValueHit", "value must be a number");
             sendSegmentedValueHit(arg(a, 0).toString(), arg(a, 1).toString(), numbers(arg(a, 2)), arg(a, 3).asNumber());
         })},
        {"setSampleRate", function("setSampleRate", [](const nk::Values& a) { setSampleRate(arg(a, 0).asNumber()); })},
        {"logEvent", function("logEvent", [](const nk::Values& a) { logEvent(a); })},
    });
    // These pass their arguments on unchanged and drop the tracker's result. The tracker is looked
    // up at each call, so the record can be built before `load` has chosen one.
    for (const char* forwarded :
         {"dispatchLocalHits", "setDryRun", "setLocalDispatchPeriod", "setAppOptOut", "setSessionTimeout"}) {
        record->rawSet(forwarded, function(forwarded, [name = std::string(forwarded)](const nk::Values& a) {
                           nk::Value fn = nk::get(state().tracker, name);
                           if (fn.isFunction()) fn.call(a);
                       }));
    }
    // Kept apart from the loop because its answer has to reach the caller.
    record->rawSet("isDryRunEnabled", nk::makeFunction([](const nk::Values& a) { return track("isDryRunEnabled", a); },
                                                       "isDryRunEnabled"));
    return record;
}

}  // namespace NKAnalytics
