/*
 * Builds a record of functions that print to the console instead of sending anything. Most come
 * from a table pairing an operation with its label; `logEvent` is added by hand because it formats
 * its parameters differently. The functions keep no state between calls.
 */
#include "nkquarnlibrary/NKAnalyticsDebugTracker.hpp"

#include <utility>

#include "engine/core/Runtime.hpp"

namespace NKAnalyticsDebugTracker {

namespace {

// The names must match the ones callers look up: NKAnalytics ignores an operation it does not
// find, so a misspelt entry would just print nothing.
constexpr std::pair<const char*, const char*> kLabels[] = {
    {"newTracker", "NKAnalytics :: debug :: Creating new tracker with id: "},
    {"setScreenName", "NKAnalytics :: debug :: Setting screen name: "},
    {"sendViewHit", "NKAnalytics :: debug :: Sending view hit"},
    {"dispatchLocalHits", "NKAnalytics :: debug :: Dispatching local hits"},
    {"isDryRunEnabled", "NKAnalytics :: debug :: Is dry run enabled ? yes"},
    {"setDryRun", "NKAnalytics :: debug :: Setting dry run to "},
    {"setLocalDispatchPeriod", "NKAnalytics :: debug :: Setting dispatch period"},
    {"setAppOptOut", "NKAnalytics :: debug :: Setting opt out to "},
    {"setSampleRate", "NKAnalytics :: debug :: Setting sample rate to "},
    {"setSessionTimeout", "NKAnalytics :: debug :: Setting session timeout"},
    {"sendPurchaseHit", "NKAnalytics :: debug :: Sending purchase hit"},
    {"sendSocialHit", "NKAnalytics :: debug :: Sending social hit "},
    {"sendTimingHit", "NKAnalytics :: debug :: Sending timing hit "},
    {"sendEventHit", "NKAnalytics :: debug :: Sending event hit "},
    {"sendErrorHit", "NKAnalytics :: debug :: Sending error hit "},
};

// The label, then each argument after a tab.
std::string line(const std::string& label, const nk::Values& args) {
    std::string out = label;
    for (const auto& a : args) out += "\t" + a.toString();
    return out;
}

}  // namespace

nk::Value moduleValue() {
    auto record = nk::Table::make();
    for (const auto& [operation, label] : kLabels) {
        std::string name = operation;
        // Each function owns copies of its name and label.
        record->rawSet(name, nk::makeFunction([name, text = std::string(label)](const nk::Values& args) {
                           nk::rt().console().print(line(text, args));
                           // The one operation with a result; it must agree with the "yes" fixed
                           // in its label.
                           return name == "isDryRunEnabled" ? nk::Values{true} : nk::Values{};
                       }, name));
    }
    // ("start", {mode = "hard"}) prints "Event: start", a tab and "mode = hard". A second argument
    // that is not a table is left out.
    record->rawSet("logEvent", nk::makeFunction([](const nk::Values& args) {
                       std::string text = "Event: " + nk::arg(args, 0).toString();
                       nk::Value params = nk::arg(args, 1);
                       if (params.isTable()) {
                           for (const auto& [k, v] : params.asTable()->entries()) text += "\t" + k.toString() + " = " + v.toString();
                       }
                       nk::rt().console().print(text);
                       return nk::Values{};
                   }, "logEvent"));
    return record;
}

}  // namespace NKAnalyticsDebugTracker
