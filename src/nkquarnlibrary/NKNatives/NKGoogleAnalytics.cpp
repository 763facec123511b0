/*
 * Builds a record of tracker operations that pass their arguments to the native plugin's functions
 * of the same names and return its results. The plugin sits in per-runtime state filled by load(),
 * which the record's functions read on each call.
 */
#include "nkquarnlibrary/NKNatives/NKGoogleAnalytics.hpp"

#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKNatives/NKOptionalPlugin.hpp"

namespace NKGoogleAnalytics {

namespace {
struct State {
    bool taken = false;
    nk::Value plugin;
};

// A plugin function is reachable only if its name is listed here, spelled as in the plugin.
constexpr const char* kOperations[] = {"newTracker",        "setScreenName", "sendViewHit",    "dispatchLocalHits",
                                       "isDryRunEnabled",   "setDryRun",     "setLocalDispatchPeriod",
                                       "setAppOptOut",      "setSampleRate", "setSessionTimeout",
                                       "sendSocialHit",     "sendTimingHit", "sendEventHit",   "sendPurchaseHit",
                                       "sendErrorHit"};
}  // namespace

void load() {
    auto& s = nk::rt().service<State>();
    if (s.taken) return;
    // Set before the take, so a missing plugin is looked for only once.
    s.taken = true;
    s.plugin = NKOptionalPlugin::take(kPluginName);
}

nk::Value moduleValue() {
    auto record = nk::Table::make();
    for (const char* operation : kOperations) {
        std::string name = operation;
        record->rawSet(name, nk::makeFunction([name](const nk::Values& args) {
                           // Looked up at call time rather than captured, so a record built before
                           // load() works once the plugin is taken.
                           nk::Value fn = nk::get(nk::rt().service<State>().plugin, name);
                           return fn.isFunction() ? fn.call(args) : nk::Values{};
                       }, name));
    }
    return record;
}

}  // namespace NKGoogleAnalytics
