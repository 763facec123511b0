// The first analytics wrapper on the real runtime with the event-logger
// stand-in of an iOS device: flat event names, the store build's key, a
// failing logger, the debug build's printing and unhandled errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Error.hpp"
#include "engine/core/Json.hpp"
#include "engine/core/RuntimeEvents.hpp"
#include "engine/display/DeviceProfile.hpp"
#include "engine/native/AnalyticsPlugins.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKUtil.hpp"
#include "nkquarnlibrary/old/NKAnalyticsV1.hpp"
#include "src/StartupFixture.hpp"

namespace {

using nk::Table;
using nk::Value;
using nk::Values;

// Prepares the device and the configuration but leaves loading the analytics module to load(), so
// a test can first replace the configuration or the logger that the module picks up while loading.
class AnalyticsV1 : public startuptest::StartupFixture {
protected:
    explicit AnalyticsV1(bool debug = false) : StartupFixture(options(debug)) {}
    // Static because it runs before the base class, and with it the runtime, has been built.
    static nk::RuntimeOptions options(bool debug) {
        auto o = nk::RuntimeOptions::forTests();
        o.debug = debug;
        return o;
    }
    void SetUp() override {
        StartupFixture::SetUp();
        // Set before any module is loaded, so that one reading the platform while it loads sees
        // this value.
        runtime.service<nk::DeviceProfile>().platformName = "iPhone OS";
        NKRequire::require("NKConfig");
        NKRequire::install();
        NKRequire::require("nkquarnlibrary.NKDevices");
    }
    // Loads the module with these store flags.
    void load(const char* store = "apple") {
        // The store flag has to be set before the module is required, since the key is chosen
        // during loading. Clearing the console then leaves only the lines printed from loading
        // onwards.
        runtime.setGlobal("NKStore", Table::record({{store, true}}));
        runtime.console().clear();
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(NKRequire::require("NKAnalytics-v1").isTable());
    }
    nk::AnalyticsLibraryPlugin& logger() { return runtime.service<nk::AnalyticsLibraryPlugin>(); }
    // Each logged event as "name" or "name {json of its parameters}".
    std::vector<std::string> logged() {
        std::vector<std::string> out;
        for (const auto& args : logger().callsOf("logEvent")) {
            std::string line = nk::arg(args, 0).toString();
            // Missing and nil parameters add nothing, so a bare "Shop-Buy" proves that none were
            // sent.
            if (args.size() > 1 && !args[1].isNil()) line += " " + nk::json::encode(args[1]);
            out.push_back(line);
        }
        return out;
    }
};

struct HitCase {
    const char* name;
    Values args;  // sendEventHit's, or sendSocialHit's when `social`
    bool social;
    const char* event;
};

class AnalyticsV1Hits : public AnalyticsV1, public ::testing::WithParamInterface<HitCase> {};

TEST_P(AnalyticsV1Hits, SendOneFlatEventWithoutParameters) {
    load();
    const HitCase& c = GetParam();
    // Looked up by name in the loaded module's table, so the exported entry is tested and not just
    // the C++ function.
    Value op = NKRequire::require("NKAnalytics-v1")[c.social ? "sendSocialHit" : "sendEventHit"];
    op.call(c.args);
    EXPECT_EQ(logged(), std::vector<std::string>{c.event});
}

// The parts are joined with hyphens and a nil part is skipped: Shop, Buy, nil, 3 gives
// "Shop-Buy-3". An empty label is not nil and leaves its hyphen, "Shop-Buy-", and the value 0
// still counts as a value. A social hit uses three parts at most, so the 9 in the last case is
// dropped.
INSTANTIATE_TEST_SUITE_P(
    Table, AnalyticsV1Hits,
    ::testing::Values(HitCase{"CategoryAndAction", {"Shop", "Buy"}, false, "Shop-Buy"},
                      HitCase{"WithLabel", {"Shop", "Buy", "Coins"}, false, "Shop-Buy-Coins"},
                      HitCase{"WithLabelAndValue", {"Shop", "Buy", "Coins", 3}, false, "Shop-Buy-Coins-3"},
                      HitCase{"ValueWithoutLabel", {"Shop", "Buy", Value(), 3}, false, "Shop-Buy-3"},
                      HitCase{"ValueZero", {"Shop", "Buy", Value(), 0}, false, "Shop-Buy-0"},
                      HitCase{"FractionalValue", {"Shop", "Buy", Value(), 2.5}, false, "Shop-Buy-2.5"},
                      HitCase{"EmptyLabel", {"Shop", "Buy", ""}, false, "Shop-Buy-"},
                      HitCase{"SocialWithoutTarget", {"Twitter", "Tweet"}, true, "Twitter-Tweet"},
                      HitCase{"SocialTargetIsTheLabel", {"Twitter", "Tweet", "t", 9}, true, "Twitter-Tweet-t"}),
    [](const ::testing::TestParamInfo<HitCase>& info) { return std::string(info.param.name); });

TEST_F(AnalyticsV1, LoadingBindsTheLoggerAndInitialisesItWithTheStoresKeyOnce) {
    // Keys at the top level, unlike the usual configuration. The replacement must be in place
    // before load().
    loader().replaceModule("NKConfig.NKAnalyticsConfig", [](const std::string&) {
        return Value(Table::record({{"iOS", "ios-key"}, {"android", "android-key"}}));
    });
    // The device says iOS while the store flag says google, so the android key below shows that
    // the flag decides.
    load("google");
    EXPECT_EQ(runtime.console().lines(), std::vector<std::string>{NKAnalyticsV1::kLoadMessage});
    auto inits = logger().callsOf("init");
    ASSERT_EQ(inits.size(), 1u);
    EXPECT_EQ(nk::arg(inits[0], 0), Value("android-key"));
    EXPECT_TRUE(runtime.global("analytics")["oldLogEvent"].isFunction()) << "a release build keeps the logger's own";
    // A second require returns the loaded module without running its start again, so the count
    // stays at one.
    NKRequire::require("NKAnalytics-v1");
    EXPECT_EQ(logger().callsOf("init").size(), 1u) << "loaded once";
}

TEST_F(AnalyticsV1, AStoreKeyMissingAtTheTopLevelWarnsOnceAndInitialisesWithNone) {
    load("apple");  // the configuration keeps its keys one level down, under flurry
    auto inits = logger().callsOf("init");
    ASSERT_EQ(inits.size(), 1u);
    // The logger is still initialised, only with nil for the key.
    EXPECT_TRUE(nk::arg(inits[0], 0).isNil());
    EXPECT_EQ(runtime.console().count("WARNING : NKAnalytics-v1 : load - NKAnalyticsConfig has no key \"iOS\""), 1u);
}

TEST_F(AnalyticsV1, NoStoreFlagLeavesTheLoggerUninitialised) {
    // With a store the module does not know, init is not called at all, unlike the missing key
    // above, where it is called with nil.
    load("dummystore");
    EXPECT_TRUE(logger().callsOf("init").empty());
}

TEST_F(AnalyticsV1, AFailingLoggerCostsTwoAttemptsAndTheCallerNoError) {
    std::vector<std::string> attempts;
    loader().replaceModule("analytics", [&attempts](const std::string&) {
        auto fail = nk::makeFunction([&attempts](const Values& a) -> Values {
            // Noted before the throw, so that failed attempts are counted too.
            attempts.push_back(nk::arg(a, 0).toString() + " " + nk::json::encode(nk::arg(a, 1)));
            throw nk::Error("the logger is down");
        });
        // init works here, so that loading passes and only logging an event fails.
        return Value(Table::record({{"init", nk::makeFunction([](const Values&) { return Values{}; })},
                                    {"logEvent", Value(fail)}}));
    });
    load();
    EXPECT_NO_THROW(NKAnalyticsV1::sendEventHit("Shop", "Buy"));
    // The event fails first, with no parameters encoded as null. One analyticsError naming the
    // event follows; its own failure is not reported again, which would otherwise repeat without
    // end.
    EXPECT_EQ(attempts, (std::vector<std::string>{"Shop-Buy null", "analyticsError {\"event\":\"Shop-Buy\"}"}));
}

TEST_F(AnalyticsV1, AnUnhandledErrorIsLoggedScrubbedAndTheRuntimesHandlingGoesOn) {
    load();
    // Added after the module was loaded, so a count of one shows that the module's own listener
    // did not stop the event.
    int laterListener = 0;
    runtime.service<nk::RuntimeEvents>().addEventListener("unhandledError", [&](const nk::TablePtr&) { ++laterListener; });
    auto failing = nk::makeFunction([](const Values&) -> Values {
        throw nk::Error("/home/builder/src/Shop.cpp:12: no such product\nstack traceback: /home/builder/x");
    });
    // safeCall catches the throw and raises the unhandledError event, so the test itself sees no
    // exception.
    NKUtil::safeCall(Value(failing));
    EXPECT_EQ(logged(),
              std::vector<std::string>{"quarnError {\"error\":\"Shop.cpp:12: no such product\",\"stackTrace\":\"\"}"});
    EXPECT_EQ(laterListener, 1);
}

class AnalyticsV1Debug : public AnalyticsV1 {
protected:
    // The debug flag is a runtime option, fixed when the runtime is built, hence a class of its
    // own.
    AnalyticsV1Debug() : AnalyticsV1(true) {}
};

TEST_F(AnalyticsV1Debug, PrintsEventsAndParametersAndSendsNothing) {
    load();
    NKAnalyticsV1::sendEventHit("Shop", "Buy", "Coins");
    EXPECT_TRUE(runtime.console().contains("Shop-Buy-Coins"));
    auto failing = nk::makeFunction([](const Values&) -> Values { throw nk::Error("boom"); });
    NKUtil::safeCall(Value(failing));
    EXPECT_TRUE(runtime.console().contains("quarnError"));
    EXPECT_TRUE(runtime.console().contains("boom"));
    EXPECT_TRUE(logger().callsOf("logEvent").empty());
    // In a debug build the logger's own function is not kept under oldLogEvent, as it is in a
    // release build.
    EXPECT_FALSE(runtime.global("analytics")["oldLogEvent"].isFunction());
}

}  // namespace
