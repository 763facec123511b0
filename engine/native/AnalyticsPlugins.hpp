#pragma once
// The analytics plugins of the platform, as recording stand-ins (runtime
// services): the web-analytics tracker "NKNGoogleAnalytics", the second
// analytics library "analytics" (init, logEvent) and the install-attribution
// tracker "NKNAppTracker" (init, logPurchase). A services scenario's section
// of each sets its answers (ScenarioSections).
#include "engine/native/RecordingPlugin.hpp"

namespace nk {

class GoogleAnalyticsPlugin : public RecordingPlugin {
public:
    static constexpr const char* kName = "NKNGoogleAnalytics";
    explicit GoogleAnalyticsPlugin(Runtime& runtime);
};

class AnalyticsLibraryPlugin : public RecordingPlugin {
public:
    static constexpr const char* kName = "analytics";
    explicit AnalyticsLibraryPlugin(Runtime& runtime);
};

class AppTrackerPlugin : public RecordingPlugin {
public:
    static constexpr const char* kName = "NKNAppTracker";
    explicit AppTrackerPlugin(Runtime& runtime);
};

}  // namespace nk
