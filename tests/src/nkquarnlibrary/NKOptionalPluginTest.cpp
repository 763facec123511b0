// Optional native plugins: a wrapper takes its plugin only when the app's
// native part registered it before the wrapper loaded; without it the wrapper
// says so once and answers every call harmlessly.
#include <gtest/gtest.h>

#include "engine/core/ModuleLoader.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/native/AnalyticsPlugins.hpp"
#include "engine/native/ServiceScenario.hpp"
#include "modules/Modules.hpp"
#include "nkquarnlibrary/NKGTM.hpp"
#include "nkquarnlibrary/NKNatives/NKAppTracker.hpp"
#include "nkquarnlibrary/NKNatives/NKGoogleAnalytics.hpp"
#include "nkquarnlibrary/NKRequire.hpp"

namespace {

class OptionalPlugins : public ::testing::Test {
protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};

    // The scenario text is spliced together here, so "[]" becomes {"plugins": []}. The order
    // matters: the scenario is installed first, then the modules are registered, and the tests
    // require a wrapper only after this has run.
    void start(const char* plugins) {
        nk::ServiceScenario::install(runtime, nk::ServiceScenario::parse(std::string("{\"plugins\": ") + plugins + "}", "s", "."));
        registerModules(runtime.service<nk::ModuleLoader>());
        NKRequire::require("NKConfig");
    }
    // Counts one plugin's notice on the console, so that a test can tell a notice given once from
    // one repeated or never given.
    std::size_t missing(const std::string& plugin) {
        return runtime.console().count("Quarn Enterprise: " + plugin + " missing.");
    }
};

TEST_F(OptionalPlugins, WithoutAnyPluginEveryWrapperLoadsSayingSoOnceAndAnswersHarmlessly) {
    start("[]");
    nk::Value analytics = NKRequire::require(NKGoogleAnalytics::kModulePath);
    // Requiring the same path again must hand back the loaded module. If the wrapper ran again,
    // the count below would be 2.
    NKRequire::require(NKGoogleAnalytics::kModulePath);
    NKRequire::require(NKGTM::kModulePath);
    NKRequire::require(NKAppTracker::kModulePath);
    EXPECT_EQ(missing("NKNGoogleAnalytics"), 1u);
    EXPECT_EQ(missing("NKNTagsManager"), 1u);
    EXPECT_EQ(missing("NKNAppTracker"), 0u) << "the attribution wrapper is silent";
    EXPECT_TRUE(analytics["isDryRunEnabled"].call().empty());
    EXPECT_TRUE(analytics["sendEventHit"].call({"Level", "Start"}).empty());
    EXPECT_FALSE(NKAppTracker::logPurchase("gems_100", 0.99, "EUR"));
    EXPECT_FALSE(NKGTM::hasLoaded());
    // The plugin's service exists even when no plugin is listed, so its call log can show that
    // nothing got through.
    EXPECT_TRUE(runtime.service<nk::GoogleAnalyticsPlugin>().calls().empty());
}

TEST_F(OptionalPlugins, APluginRegisteredAfterItsWrapperLoadedIsNeverTaken) {
    start("[]");
    nk::Value analytics = NKRequire::require(NKGoogleAnalytics::kModulePath);
    // The plugin becomes loadable here, after the wrapper has already loaded without it.
    runtime.service<nk::ModuleLoader>().registerModule(
        nk::GoogleAnalyticsPlugin::kName, [this](const std::string&) { return runtime.service<nk::GoogleAnalyticsPlugin>().moduleValue(); });
    NKRequire::require(nk::GoogleAnalyticsPlugin::kName);  // loaded now, and still not taken
    analytics["sendEventHit"].call({"Level", "Start"});
    // The service records what reaches it. An empty log shows that the late plugin did not receive
    // the hit sent just above.
    EXPECT_TRUE(runtime.service<nk::GoogleAnalyticsPlugin>().calls().empty());
}

TEST_F(OptionalPlugins, APresentPluginIsTakenAndEachCallForwardedUnchanged) {
    start("[\"NKNGoogleAnalytics\", \"NKNAppTracker\"]");
    nk::Value analytics = NKRequire::require(NKGoogleAnalytics::kModulePath);
    analytics["sendTimingHit"].call({"Load", 120, "home"});
    EXPECT_TRUE(NKAppTracker::logPurchase("gems_100", 0.99, "EUR"));
    EXPECT_EQ(missing("NKNGoogleAnalytics"), 0u);
    auto calls = runtime.service<nk::GoogleAnalyticsPlugin>().callsOf("sendTimingHit");
    // A fatal check, since the next line reads element 0. Each entry is the argument list of one
    // call, and 120 must arrive as a number, not as text.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], (nk::Values{"Load", 120, "home"}));
    auto& tracker = runtime.service<nk::AppTrackerPlugin>();
    ASSERT_EQ(tracker.callsOf("init").size(), 1u) << "init once, at load";
    EXPECT_EQ(tracker.callsOf("init")[0][0], nk::Value("DDDDDDDDDDDDDDDDDDDDDD"));
    EXPECT_EQ(tracker.callsOf("logPurchase").size(), 1u);
}

}  // namespace
