// Analytics on the real runtime and its virtual clock: the sampling document
// served by a services scenario, the draw kept in the settings store, the
// install event, sampled and unsampled hits, segments, and the printing
// back-end of debug builds.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "engine/core/Error.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/native/AnalyticsPlugins.hpp"
#include "engine/native/ServiceScenario.hpp"
#include "modules/Modules.hpp"
#include "nkquarnlibrary/NKAnalytics.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"
#include "nkquarnlibrary/NKUtil.hpp"
#include "support/CaseNames.hpp"

namespace {

// The build settings' sampling address.
constexpr const char* kSampling = "https://analytics.nkquarn.example/plumesofdorvane/sampling.json";

// Launches of the library's analytics on one documents directory: each a
// fresh runtime whose sampling address answers as told.
class AnalyticsLaunches : public ::testing::Test {
protected:
    // Kept between launches, so the settings store written by one launch is read by the next.
    nk::RuntimeOptions options = nk::RuntimeOptions::forTests();
    std::unique_ptr<nk::Runtime> runtime;

    // `answer`: the scenario's answer record for the sampling address, or
    // nothing to leave it unserved (offline).
    void launch(std::optional<std::string> answer, std::uint64_t seed = 1, bool debug = false) {
        // Starts one launch. The old runtime is destroyed before a new one is built on the same
        // directory. The scenario is installed before NKAnalytics is required, so that the
        // module's request finds its answer, and the clock then runs on to let that answer arrive.
        runtime.reset();
        options.seed = seed;
        options.debug = debug;
        runtime = std::make_unique<nk::Runtime>(options);
        // The answer is spliced in as raw JSON under the address, so callers pass a whole record
        // such as {"body": {...}}. Without one the http record is empty and the address has no
        // answer.
        std::string http = answer ? std::string("{\"") + kSampling + "\": " + *answer + "}" : "{}";
        nk::ServiceScenario::install(*runtime, nk::ServiceScenario::parse("{\"http\": " + http + "}", "s", "."));
        registerModules(runtime->service<nk::ModuleLoader>());
        NKRequire::require("NKConfig");
        NKRequire::require(NKAnalytics::kModulePath);
        runtime->runFor(100);
    }
    nk::GoogleAnalyticsPlugin& tracker() { return runtime->service<nk::GoogleAnalyticsPlugin>(); }
    // Gives one text per call of the operation, its arguments joined by single spaces. Absent
    // arguments show as nil, as in "NK-General Install Google nil", so a test compares all
    // arguments at once.
    std::vector<std::string> trackerCalls(const std::string& operation) {
        std::vector<std::string> out;
        for (const auto& args : tracker().callsOf(operation)) {
            std::string line;
            for (const auto& a : args) line += (line.empty() ? "" : " ") + a.toString();
            out.push_back(line);
        }
        return out;
    }
    // The stored record has two fields: the rate it was drawn for and whether that draw came out
    // as collecting.
    nk::Value draw() { return NKSettings::read(NKAnalytics::kSampleRateKey); }
    // Counts over the current launch's hits, so a second launch starts from none.
    std::size_t installEvents() {
        return static_cast<std::size_t>(std::count_if(NKAnalytics::sentEventHits().begin(),
                                                      NKAnalytics::sentEventHits().end(),
                                                      [](const auto& h) { return h.action == "Install"; }));
    }
};

TEST_F(AnalyticsLaunches, ARateKeepsItsDrawFromLaunchToLaunchAndANewRateDrawsAgain) {
    // At 100 the draw can come out one way only, which makes the first launch certain whatever the
    // seed.
    launch("{\"body\": {\"scriptSampleRate\": 100}}");
    EXPECT_TRUE(NKAnalytics::collectingHits());
    EXPECT_EQ(draw()["rate"].asNumber(), 100);
    EXPECT_EQ(draw()["collecting"], nk::Value(true));

    // The rate differs from the stored 100, so a new draw is made. Its outcome is left open and
    // read back, since a rate of 50 can go either way.
    launch("{\"body\": {\"scriptSampleRate\": 50}}", 2);
    ASSERT_EQ(draw()["rate"].asNumber(), 50);
    bool first = draw()["collecting"].asBool();
    EXPECT_EQ(NKAnalytics::collectingHits(), first);
    // The stored outcome turned round: a launch that drew again could not be
    // sure to keep it; one that keeps the draw takes it as stored.
    NKSettings::write(NKAnalytics::kSampleRateKey, nk::Table::record({{"rate", 50}, {"collecting", !first}}));
    launch("{\"body\": {\"scriptSampleRate\": 50}}", 3);
    EXPECT_EQ(NKAnalytics::collectingHits(), !first);
    EXPECT_EQ(draw()["collecting"].asBool(), !first);

    // Again a new rate, so the turned-round outcome no longer binds. The test checks just that the
    // run and the store agree.
    launch("{\"body\": {\"scriptSampleRate\": 60}}", 4);
    EXPECT_EQ(draw()["rate"].asNumber(), 60);
    EXPECT_EQ(NKAnalytics::collectingHits(), draw()["collecting"].asBool());

    // The other certain end of the range: nobody is in the sample.
    launch("{\"body\": {\"scriptSampleRate\": 0}}", 5);
    EXPECT_FALSE(NKAnalytics::collectingHits());
}

// One sampling document and the rate the tracker must get from it. The rate is text because
// trackerCalls turns arguments into text.
struct TrackerRateCase {
    const char* description;
    const char* document;
    const char* rate;  // what setSampleRate received
};

class AnalyticsTrackerRate : public AnalyticsLaunches, public ::testing::WithParamInterface<TrackerRateCase> {};

// Expects exactly one setSampleRate call per launch, so a fallback that first set a wrong rate and
// then corrected it would fail too.
TEST_P(AnalyticsTrackerRate, FallsBackFromTheStoresEntryToSampleRateTo100) {
    launch(std::string("{\"body\": ") + GetParam().document + "}");
    EXPECT_EQ(trackerCalls("setSampleRate"), std::vector<std::string>{GetParam().rate});
}

// The active store here is android. With just an iOS entry of 5, the rate comes from sampleRate,
// 30, or is 100 when that is missing as well. A plain number stands for any store, so 15 wins over
// 30, while 150 is out of range and gives way to 30. Text is not converted: "20" ends at 100.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnalyticsTrackerRate,
    ::testing::Values(TrackerRateCase{"the active store's entry", "{\"nativeSampleRate\": {\"android\": 20, \"iOS\": 5}}", "20"},
                      TrackerRateCase{"a record lacking the active store", "{\"nativeSampleRate\": {\"iOS\": 5}, \"sampleRate\": 30}", "30"},
                      TrackerRateCase{"neither", "{\"nativeSampleRate\": {\"iOS\": 5}}", "100"},
                      TrackerRateCase{"a number", "{\"nativeSampleRate\": 15, \"sampleRate\": 30}", "15"},
                      TrackerRateCase{"a rate beyond 100 counts as absent", "{\"nativeSampleRate\": 150, \"sampleRate\": 30}", "30"},
                      TrackerRateCase{"a text counts as absent", "{\"nativeSampleRate\": \"20\"}", "100"}),
    [](const ::testing::TestParamInfo<TrackerRateCase>& info) {
        // gtest wants unique names made of letters, digits and underscores, so the free
        // description goes through caseName together with the index.
        return plumes::testing::caseName(info.param.description, info.index);
    });

// An answer that yields no usable sampling document; nullopt means the address is not served at
// all.
struct FailedAnswer {
    const char* description;
    std::optional<std::string> answer;
    bool message;  // the download message printed
};

class AnalyticsFailedDocument : public AnalyticsLaunches, public ::testing::WithParamInterface<FailedAnswer> {};

// The first launch stores a draw that says not to collect. The second must collect all the same,
// which it could not do if it fell back on that stored draw.
TEST_P(AnalyticsFailedDocument, LeavesTheRunCollectingAndTheStoredDrawAlone) {
    launch("{\"body\": {\"scriptSampleRate\": 0}}");
    ASSERT_FALSE(NKAnalytics::collectingHits());
    launch(GetParam().answer, 2);
    EXPECT_TRUE(NKAnalytics::collectingHits());
    EXPECT_EQ(draw()["rate"].asNumber(), 0) << "the stored draw is neither read nor changed";
    EXPECT_EQ(runtime->console().count(NKAnalytics::kDownloadFailed), GetParam().message ? 1u : 0u);
    // The tracker belongs to the second runtime, so the first launch's call is not in this list.
    // No rate is passed on, not even the fallback of 100.
    EXPECT_TRUE(tracker().callsOf("setSampleRate").empty());
}

// The message is tied to nothing having arrived: an empty body or no connection. A body that did
// arrive but is not a JSON record prints nothing, though it leaves the run in the same state.
INSTANTIATE_TEST_SUITE_P(Cases, AnalyticsFailedDocument,
                         ::testing::Values(FailedAnswer{"an empty answer", "{\"body\": \"\"}", true},
                                           FailedAnswer{"no connection", std::nullopt, true},
                                           FailedAnswer{"not JSON", "{\"body\": \"<html>\"}", false},
                                           FailedAnswer{"a list", "{\"body\": [50]}", false}),
                         [](const ::testing::TestParamInfo<FailedAnswer>& info) {
                             return plumes::testing::caseName(info.param.description, info.index);
                         });

TEST_F(AnalyticsLaunches, TheInstallEventGoesOncePerInstallWhateverItsSampling) {
    launch("{\"body\": {\"scriptSampleRate\": 100}}");
    EXPECT_EQ(installEvents(), 1u);
    EXPECT_EQ(trackerCalls("sendEventHit"), std::vector<std::string>{"NK-General Install Google nil"});
    // This flag in the settings store is what lasts into the second launch, where the count of
    // install events is 0.
    EXPECT_EQ(NKSettings::read(NKAnalytics::kLoggedInstallKey), nk::Value(true));
    EXPECT_EQ(trackerCalls("newTracker"), std::vector<std::string>{"UA-00000000-2"});
    launch("{\"body\": {\"scriptSampleRate\": 100}}", 2);
    EXPECT_EQ(installEvents(), 0u);
}

TEST_F(AnalyticsLaunches, OutOfTheSampleOnlyPurchasesAndErrorsGoOut) {
    launch("{\"body\": {\"scriptSampleRate\": 0}}");
    tracker();
    // Launching has already made calls of its own, such as newTracker, so the comparison starts
    // after them.
    std::size_t before = tracker().calls().size();
    NKAnalytics::sendSocialHit("Facebook", "Like", "page");
    NKAnalytics::sendEventHit("Level", "Start");
    NKAnalytics::setScreenName("Map");
    NKAnalytics::sendTimingHit("Load", 120, "home");
    NKAnalytics::sendPurchaseHit("gems_100", 0.99, "EUR");
    NKAnalytics::sendErrorHit("file damaged");
    std::vector<std::string> after;
    for (std::size_t i = before; i < tracker().calls().size(); ++i) after.push_back(tracker().calls()[i].operation);
    // The list is in calling order, so it also shows that the social, event and timing hits made
    // no call in between.
    EXPECT_EQ(after, (std::vector<std::string>{"setScreenName", "sendPurchaseHit", "sendErrorHit"}))
        << "the screen name is set, but no view hit";
    EXPECT_TRUE(NKAnalytics::sent().social.empty());
    EXPECT_TRUE(NKAnalytics::sent().views.empty());
}

TEST_F(AnalyticsLaunches, InTheSampleEveryHitCarriesTheScreenName) {
    launch("{\"body\": {\"scriptSampleRate\": 100}}");
    // Set before the hits, since they carry the name current when they are sent. In the sample,
    // setting it also sends the one view hit checked below.
    NKAnalytics::setScreenName("Map");
    NKAnalytics::sendSocialHit("Twitter", "Tweet");
    NKAnalytics::sendTimingHit("Load", 120, "home", "cold");
    const auto& sent = NKAnalytics::sent();
    ASSERT_EQ(sent.views.size(), 1u);
    EXPECT_EQ(sent.views[0].screenName, "Map");
    ASSERT_EQ(sent.social.size(), 1u);
    EXPECT_EQ(sent.social[0].screenName, "Map");
    // A social hit is sent a second time as an event, with the network as action and the social
    // action as label. The timing hit sent later is kept in its own list, so this event is still
    // the last.
    EXPECT_EQ(sent.events.back().category + "/" + sent.events.back().action + "/" + sent.events.back().label.toString(),
              "NK-Social/Twitter/Tweet");
    ASSERT_EQ(sent.timings.size(), 1u);
    EXPECT_EQ(sent.timings[0].screenName, "Map");
    EXPECT_EQ(trackerCalls("sendTimingHit"), std::vector<std::string>{"Load 120 home cold"});
}

TEST_F(AnalyticsLaunches, GameLevelsNameTheirScreen) {
    launch(std::nullopt);
    // One argument is the level. With two, the pack comes first and the level second, so (2, 5) is
    // level 5 of pack 2.
    NKAnalytics::setGameLevel(3);
    NKAnalytics::setGameLevel(2, 5);
    EXPECT_EQ(trackerCalls("setScreenName"), (std::vector<std::string>{"GameLevel-Level3", "GameLevel-Pack2-Level5"}));
}

TEST_F(AnalyticsLaunches, SegmentsLabelTheirValues) {
    // Offline is enough here: a launch without a sampling document collects, so the hits below go
    // out.
    launch(std::nullopt);
    struct Case {
        double value;
        const char* label;
    };
    // Each bound belongs to the segment above it: 10 falls in "10~20" and not in "<10", and 30
    // already counts as ">30".
    for (auto c : {Case{5, "<10"}, Case{10, "10~20"}, Case{29, "20~30"}, Case{30, ">30"}, Case{45, ">30"}}) {
        EXPECT_EQ(NKAnalytics::segmentLabel({10, 20, 30}, c.value), c.label) << c.value;
    }
    NKAnalytics::sendSegmentedValueHit("Ingame", "Coins", {10, 20, 30}, 29);
    // The segment becomes the label, and the exact 29 still goes along as the value.
    EXPECT_EQ(trackerCalls("sendEventHit").back(), "Ingame Coins 20~30 29");
    // Bounds are multiples of the step up to and including the limit: 45 ends at 40, but 50 is
    // itself a bound.
    EXPECT_EQ(NKAnalytics::buildSegments(10, 45), (std::vector<double>{10, 20, 30, 40}));
    EXPECT_EQ(NKAnalytics::buildSegments(10, 50), (std::vector<double>{10, 20, 30, 40, 50}));
}

// A step of zero or below could never climb to the limit, and an empty list has no bound to
// compare with. Both throw, with a message that names the function and the argument.
TEST_F(AnalyticsLaunches, ImpossibleSegmentsStopNamingTheArgument) {
    launch(std::nullopt);
    struct Case {
        std::function<void()> call;
        const char* message;
    };
    for (const auto& c :
         {Case{[] { NKAnalytics::buildSegments(0, 45); }, "ERROR : NKAnalytics : buildSegments - step must be a number above 0, got 0"},
          Case{[] { NKAnalytics::buildSegments(-5, 45); }, "ERROR : NKAnalytics : buildSegments - step must be a number above 0, got -5"},
          Case{[] { NKAnalytics::sendSegmentedValueHit("Ingame", "Coins", {}, 3); },
               "ERROR : NKAnalytics : sendSegmentedValueHit - segments must hold at least one number"}}) {
        try {
            c.call();
            // Without this line a call that returned normally would pass unnoticed.
            ADD_FAILURE() << "no stop: " << c.message;
        } catch (const nk::Error& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST_F(AnalyticsLaunches, AnErrorHitCarriesTheFirstLineWithoutTheMachinesPaths) {
    launch(std::nullopt);
    // Two cuts in one text: the directories go and the file name stays, and all from the line
    // break on is dropped.
    NKAnalytics::sendErrorHit("cannot read '/home/someone/.local/share/plumes/NKCreditsFile.json': denied\nstack traceback");
    // Longer text is cut to 200 characters.
    NKAnalytics::sendErrorHit(std::string(300, 'x'));
    ASSERT_EQ(NKAnalytics::sentErrorHits().size(), 2u);
    EXPECT_EQ(NKAnalytics::sentErrorHits()[0], "cannot read 'NKCreditsFile.json': denied");
    EXPECT_EQ(NKAnalytics::sentErrorHits()[1], std::string(200, 'x'));
}

TEST_F(AnalyticsLaunches, AnUnhandledErrorIsAnErrorHitAndPrintedWhole) {
    launch(std::nullopt);
    nk::Value failing = nk::makeFunction([](const nk::Values&) -> nk::Values { throw nk::Error("boom\nsecond line"); }, "f");
    // safeCall must swallow the error, or it would leave the test body. The hit then holds the
    // first line, while the console gets the second one too.
    NKUtil::safeCall(failing);
    ASSERT_EQ(NKAnalytics::sentErrorHits().size(), 1u);
    EXPECT_EQ(NKAnalytics::sentErrorHits()[0], "boom");
    EXPECT_EQ(runtime->console().count("second line"), 1u);
}

TEST_F(AnalyticsLaunches, SeveralHitsAreSentOncePerCategoryAndAction) {
    launch(std::nullopt);
    // The launch has already sent its install event, so the hits are compared from here on.
    std::size_t before = NKAnalytics::sentEventHits().size();
    // The nesting is category, then action, then a record with label and value. An empty record
    // still sends a hit, with both as nil, and a category that does not hold a record is skipped.
    NKAnalytics::sendMultipleHits(nk::Table::record(
        {{"Shop", nk::Table::record({{"Open", nk::Table::record({{"label", "home"}, {"value", 2}})},
                                     {"Close", nk::Table::make()}})},
         {"Level", nk::Table::record({{"Level Won", nk::Table::record({{"label", "Level 3"}})}})},
         {"Broken", "not a record"}}));
    std::vector<std::string> hits;
    for (std::size_t i = before; i < NKAnalytics::sentEventHits().size(); ++i) {
        const auto& h = NKAnalytics::sentEventHits()[i];
        hits.push_back(h.category + "/" + h.action + "/" + h.label.toString() + "/" + h.value.toString());
    }
    // Sorted because the order in which the table's entries are sent is not part of what is
    // checked.
    std::sort(hits.begin(), hits.end());
    EXPECT_EQ(hits, (std::vector<std::string>{"Level/Level Won/Level 3/nil", "Shop/Close/nil/nil", "Shop/Open/home/2"}));
}

TEST_F(AnalyticsLaunches, ADebugBuildPrintsEachCallUnderItsLabel) {
    launch("{\"body\": {\"nativeSampleRate\": 20}}", 1, true);
    NKAnalytics::setScreenName("Map");
    NKAnalytics::sendEventHit("Level", "Start", "Level 1", 3);
    NKAnalytics::sendSocialHit("Twitter", "Tweet", "t");
    NKAnalytics::sendTimingHit("Load", 120, "home", "cold");
    NKAnalytics::sendPurchaseHit("gems_100", 0.99, "EUR");
    NKAnalytics::sendErrorHit("damaged");
    nk::Value module = NKRequire::require(NKAnalytics::kModulePath);
    // Asked before setDryRun changes it: a debug build starts with dry run on.
    EXPECT_EQ(module["isDryRunEnabled"].call1(), nk::Value(true));
    // These settings are reached through the module's table, the way scripts call them.
    module["setDryRun"].call({false});
    module["setAppOptOut"].call({true});
    module["dispatchLocalHits"].call();
    module["setLocalDispatchPeriod"].call({30});
    // Tabs separate the printed arguments, and some labels have a space before the first tab while
    // others do not, so the texts must be kept exactly. The social hit accounts for two lines, its
    // own and that of the event sent with it.
    for (const char* line : {"NKAnalytics :: debug :: Creating new tracker with id: \tUA-00000000-2",
                             "NKAnalytics :: debug :: Setting sample rate to \t20",
                             "NKAnalytics :: debug :: Setting screen name: \tMap",
                             "NKAnalytics :: debug :: Sending view hit",
                             "NKAnalytics :: debug :: Sending event hit \tLevel\tStart\tLevel 1\t3",
                             "NKAnalytics :: debug :: Sending social hit \tTwitter\tTweet\tt",
                             "NKAnalytics :: debug :: Sending event hit \tNK-Social\tTwitter\tTweet\tnil",
                             "NKAnalytics :: debug :: Sending timing hit \tLoad\t120\thome\tcold",
                             "NKAnalytics :: debug :: Sending purchase hit\tgems_100\t0.99\tEUR",
                             "NKAnalytics :: debug :: Sending error hit \tdamaged",
                             "NKAnalytics :: debug :: Is dry run enabled ? yes",
                             "NKAnalytics :: debug :: Setting dry run to \tfalse",
                             "NKAnalytics :: debug :: Setting opt out to \ttrue",
                             "NKAnalytics :: debug :: Dispatching local hits",
                             "NKAnalytics :: debug :: Setting dispatch period\t30"}) {
        // std::count compares whole lines, so a line with extra text does not match, and a call
        // printed twice fails as well as one not printed.
        EXPECT_EQ(std::count(runtime->console().lines().begin(), runtime->console().lines().end(), std::string(line)), 1)
            << line;
    }
    EXPECT_TRUE(tracker().calls().empty()) << "a debug build never reaches the plugin";
    // The lists of sent hits stay empty too, so tests that read them must launch without debug.
    EXPECT_TRUE(NKAnalytics::sentEventHits().empty());
}

}  // namespace
