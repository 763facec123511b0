/*
 * Configures three recording plugins by passing the base class a name, a list of function names
 * and, for two of them, routines that compute an answer. Those routines read the scenario through
 * one shared helper, with a default for what it leaves out.
 */
#include "engine/native/AnalyticsPlugins.hpp"

#include "engine/core/Runtime.hpp"
#include "engine/native/ServiceScenario.hpp"

namespace nk {

namespace {
// The scenario's setting of a stand-in, else `fallback`.
Value setting(Runtime& runtime, const char* plugin, const char* key, const Value& fallback) {
    // Just nil gives way to the fallback: a scenario that sets false gets false back, even where
    // the fallback is true.
    Value v = get(runtime.service<ServiceScenario>().section(plugin), key);
    return v.isNil() ? fallback : v;
}
}  // namespace

GoogleAnalyticsPlugin::GoogleAnalyticsPlugin(Runtime& runtime)
    : RecordingPlugin(runtime, kName,
                      {"newTracker", "setScreenName", "sendViewHit", "dispatchLocalHits", "isDryRunEnabled", "setDryRun",
                       "setLocalDispatchPeriod", "setAppOptOut", "setSampleRate", "setSessionTimeout", "sendSocialHit",
                       "sendTimingHit", "sendEventHit", "sendPurchaseHit", "sendErrorHit"},
                      {{"isDryRunEnabled", [&runtime](const Values&) {
                            // Looked up when the function is called, not at construction. The
                            // routine holds the runtime by reference, so the runtime must outlive
                            // the plugin.
                            return setting(runtime, kName, "dryRun", false);
                        }}}) {}

AnalyticsLibraryPlugin::AnalyticsLibraryPlugin(Runtime& runtime) : RecordingPlugin(runtime, kName, {"init", "logEvent"}) {}

AppTrackerPlugin::AppTrackerPlugin(Runtime& runtime)
    : RecordingPlugin(runtime, kName, {"init", "logPurchase"},
                      {{"logPurchase", [&runtime](const Values&) {
                            // Without a setting in the scenario, a purchase is answered with true.
                            return setting(runtime, kName, "logPurchase", true);
                        }}}) {}

}  // namespace nk
