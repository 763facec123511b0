// A services scenario: read from its JSON, refused naming the file and the key,
// and answering the run's requests on the run's clock, traced when asked.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <optional>

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/native/AnalyticsPlugins.hpp"
#include "engine/native/ServiceScenario.hpp"
#include "engine/native/ServiceTrace.hpp"
#include "engine/net/Http.hpp"
#include "support/CaseNames.hpp"

namespace {

// One text that parsing must refuse. The message leaves out the source name, which the test puts
// in front; the description becomes the name of the test case.
struct Refusal {
    const char* description;
    const char* text;
    const char* message;
};

class ServiceScenarioRefusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(ServiceScenarioRefusals, NameTheFileAndTheKey) {
    try {
        // The second argument is the name that each message begins with, and the third is the
        // folder in which an answer's file is looked up. That folder does not exist, which is what
        // the missing file case relies on.
        nk::ServiceScenario::parse(GetParam().text, "services scenario 's.json'", "/nonexistent");
        ADD_FAILURE() << "accepted: " << GetParam().text;
    } catch (const nk::Error& e) {
        // A message is matched as a prefix: the list of known sections grows at its end.
        const std::string what = e.what();
        // Cutting the actual message to the expected length compares it as a prefix. A message
        // shorter than expected is simply compared whole and fails.
        const std::string expected = std::string("services scenario 's.json': ") + GetParam().message;
        EXPECT_EQ(what.substr(0, expected.size()), expected);
    }
}

// The expected messages fix how a place in the scenario is written. List positions count from 1,
// so the 3 after a plugin name is 'plugins[2]'; an address stands quoted in brackets, while plain
// keys follow a dot. The refused value is printed again from the parsed JSON and not quoted from
// the text: {"a": 1} appears as {"a":1} and 1e300 as 1e+300. Numbers are refused both outside
// their range and for having a fraction.
INSTANTIATE_TEST_SUITE_P(
    Cases, ServiceScenarioRefusals,
    ::testing::Values(
        Refusal{"not JSON", "{\"trace\": tru", "not JSON, or nested more than 256 deep"},
        Refusal{"a list", "[1, 2]", "not a JSON object"},
        Refusal{"a number", "7", "not a JSON object"},
        Refusal{"trace of the wrong kind", "{\"trace\": \"yes\"}", "'trace' must be true or false, got \"yes\""},
        Refusal{"plugins as a record", "{\"plugins\": {\"a\": 1}}", "'plugins' must be a list of plugin names, got {\"a\":1}"},
        Refusal{"a plugin that is no name", "{\"plugins\": [\"NKNAppTracker\", 3]}", "'plugins[2]' must be a plugin name, got 3"},
        Refusal{"http as a list", "{\"http\": [1]}", "'http' must be a record, got [1]"},
        Refusal{"an answer that is no record", "{\"http\": {\"https://a.b/c\": 200}}",
                "'http[\"https://a.b/c\"]' must be a record, got 200"},
        Refusal{"a status out of range", "{\"http\": {\"https://a.b/c\": {\"status\": 99}}}",
                "'http[\"https://a.b/c\"].status' must be a whole number from 100 to 599, got 99"},
        Refusal{"a fractional delay", "{\"http\": {\"https://a.b/c\": {\"delayMs\": 1.5}}}",
                "'http[\"https://a.b/c\"].delayMs' must be a whole number from 0 to 3600000, got 1.5"},
        Refusal{"a huge delay", "{\"http\": {\"https://a.b/c\": {\"delayMs\": 1e300}}}",
                "'http[\"https://a.b/c\"].delayMs' must be a whole number from 0 to 3600000, got 1e+300"},
        Refusal{"a body of the wrong kind", "{\"http\": {\"https://a.b/c\": {\"body\": 5}}}",
                "'http[\"https://a.b/c\"].body' must be a text or a record, got 5"},
        Refusal{"a missing file", "{\"http\": {\"https://a.b/c\": {\"file\": \"gone.json\"}}}",
                "'http[\"https://a.b/c\"].file' names '/nonexistent/gone.json', which cannot be read"},
        Refusal{"an unknown answer key", "{\"http\": {\"https://a.b/c\": {\"stauts\": 200}}}",
                "unknown key 'http[\"https://a.b/c\"].stauts' (expected status, body, file, delayMs, noAnswer or offline)"},
        Refusal{"offline of the wrong kind", "{\"http\": {\"https://a.b/c\": {\"offline\": 1}}}",
                "'http[\"https://a.b/c\"].offline' must be true or false, got 1"},
        Refusal{"a section of the wrong kind", "{\"NKNAppTracker\": true}", "'NKNAppTracker' must be a record, got true"},
        Refusal{"a section's value of the wrong kind", "{\"NKNAppTracker\": {\"logPurchase\": \"no\"}}",
                "'NKNAppTracker.logPurchase' must be true or false (what logPurchase answers), got \"no\""},
        Refusal{"a section's unknown key", "{\"NKNGoogleAnalytics\": {\"dryrun\": true}}",
                "unknown key 'NKNGoogleAnalytics.dryrun' (expected dryRun)"},
        Refusal{"an unknown key", "{\"htp\": {}}",
                "unknown key 'htp' (expected trace, plugins, http, NKNGoogleAnalytics, NKNAppTracker, NKNFacebook, mailComposer, rateApp"},
        Refusal{"an ad plugin's delay out of range", "{\"NKNInMobi\": {\"loadMs\": -1}}",
                "'NKNInMobi.loadMs' must be a whole number from 0 to 3600000, got -1"},
        Refusal{"an ad plugin's count with a fraction", "{\"NKNVungle\": {\"offers\": 1.5}}",
                "'NKNVungle.offers' must be a whole number from 0 to 1000, got 1.5"},
        Refusal{"an ad plugin's unknown outcome", "{\"NKNAdX-2\": {\"interstitial\": \"sometimes\"}}",
                "'NKNAdX-2.interstitial' must be one of loads, fails, never (what a cacheInterstitial brings), got "
                "\"sometimes\""}),
    [](const ::testing::TestParamInfo<Refusal>& info) {
        // GoogleTest accepts only letters, digits and underscores in the name of a case, so the
        // free text of the description goes through caseName first.
        return plumes::testing::caseName(info.param.description, info.index);
    });

TEST(ServiceScenarioFile, AFileThatIsNotThereOrTooLargeIsNamed) {
    // The process id keeps test processes that run at the same time out of each other's folders.
    auto dir = std::filesystem::temp_directory_path() / ("scenario-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // One byte over the limit is the smallest size that must be refused. The content is all
    // spaces, but the expected message speaks of the size and not of bad JSON.
    std::ofstream(dir / "big.json") << std::string(nk::ServiceScenario::kMaxBytes + 1, ' ');
    // Each message starts with the quote that closes the file name, because the expected text is
    // put together as the opening words, the path and then this ending. The third entry passes the
    // folder itself.
    for (auto [file, message] : {std::pair{dir / "missing.json", "' cannot be read"},
                                 std::pair{dir / "big.json", "': larger than 1048576 bytes"},
                                 std::pair{dir, "' is a directory"}}) {
        try {
            nk::ServiceScenario::load(file);
            // Reached only when load returns without throwing, which is a failure for all three
            // paths.
            ADD_FAILURE() << "read " << file;
        } catch (const nk::Error& e) {
            EXPECT_EQ(std::string(e.what()), "services scenario '" + file.string() + message);
        }
    }
    std::filesystem::remove_all(dir);
}

// One request answered under a scenario: when the answer came and what it held.
struct AnswerCase {
    const char* description;
    const char* http;  // the scenario's "http" record
    const char* url;
    // Counted from the start of the run and not from the request, which is made at 10 ms: a delay
    // of 500 is written as 510. When this is empty the four fields after it are not compared.
    std::optional<double> answeredBy;  // ms of the run's clock; nothing: never
    bool isError;
    // 0 when the request failed, since no server answered.
    int status;
    const char* body;
    const char* traced;  // the report back, after "service: <ms> Http -> "
};

class ServiceScenarioAnswers : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(ServiceScenarioAnswers, ComeAsTheScenarioSays) {
    const auto& c = GetParam();
    auto dir = std::filesystem::temp_directory_path() / ("answers-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The scenario's folder is the third argument of parse below, so an answer can name this file
    // without a path. The folder is removed only after the run, whenever the file is read.
    std::ofstream(dir / "answer.json") << "{\"from\":\"file\"}";
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    // The scenario is installed before the request is made. Tracing is switched on for each case,
    // because the console lines are checked along with the answer.
    nk::ServiceScenario::install(runtime, nk::ServiceScenario::parse(std::string("{\"trace\": true, \"http\": ") + c.http + "}",
                                                                     "s", dir));
    std::optional<nk::HttpResponse> answer;
    // Stays negative when the callback does not run, so it cannot be mistaken for a time on the
    // run's clock.
    double at = -1;
    // Moves the clock off zero, so that the time in the trace line and in answeredBy is seen to
    // come from the run's clock.
    runtime.frame(10);
    runtime.service<nk::Http>().request(c.url, "GET", [&](const nk::HttpResponse& r) {
        answer = r;
        at = runtime.now();
    });
    // 3000 ms is well beyond the longest delay in the table, 500, so a request with no answer by
    // then counts as never answered.
    runtime.runFor(3000, 10);
    std::filesystem::remove_all(dir);
    // The request is traced when it is made, even if no answer follows; this check therefore
    // stands before the branch for the unanswered case.
    EXPECT_EQ(runtime.console().count(std::string("service: 10 Http.GET [\"") + c.url + "\"]"), 1u);
    if (!c.answeredBy) {
        // Without an answer the callback must not have run and the trace must show no report back.
        EXPECT_FALSE(answer);
        EXPECT_EQ(runtime.console().count("Http ->"), 0u);
        return;
    }
    ASSERT_TRUE(answer);
    // An answer may not come early, and may come up to two frames of 10 ms late. With a delay of
    // 500 the accepted times run from 510 to just under 530.
    EXPECT_GE(at, *c.answeredBy);
    EXPECT_LT(at, *c.answeredBy + 20);
    EXPECT_EQ(answer->isError, c.isError);
    EXPECT_EQ(answer->status, c.status);
    EXPECT_EQ(answer->body, c.body);
    EXPECT_EQ(runtime.console().count(std::string("Http -> ") + c.traced), 1u);
}

// The trace gives the length of the body and not the body: hello is 5 bytes, {"rate":50} is 11 and
// the file's text is 15. A record given as body is sent as compact JSON, without the spaces of the
// scenario. The last case differs from the listed address only by its query, which is enough to
// miss it: addresses are compared whole, and one that is not listed fails as if there were no
// network.
INSTANTIATE_TEST_SUITE_P(
    Cases, ServiceScenarioAnswers,
    ::testing::Values(
        AnswerCase{"a text body", "{\"https://a.b/c\": {\"body\": \"hello\"}}", "https://a.b/c", 10, false, 200, "hello",
                   "answer {\"bytes\":5,\"status\":200,\"url\":\"https://a.b/c\"}"},
        AnswerCase{"a record body as JSON", "{\"https://a.b/c\": {\"status\": 404, \"body\": {\"rate\": 50}}}",
                   "https://a.b/c", 10, false, 404, "{\"rate\":50}",
                   "answer {\"bytes\":11,\"status\":404,\"url\":\"https://a.b/c\"}"},
        AnswerCase{"a file beside the scenario, delayed", "{\"https://a.b/c\": {\"file\": \"answer.json\", \"delayMs\": 500}}",
                   "https://a.b/c", 510, false, 200, "{\"from\":\"file\"}",
                   "answer {\"bytes\":15,\"status\":200,\"url\":\"https://a.b/c\"}"},
        AnswerCase{"no answer", "{\"https://a.b/c\": {\"noAnswer\": true}}", "https://a.b/c", std::nullopt, false, 0, "", ""},
        AnswerCase{"offline", "{\"https://a.b/c\": {\"offline\": true, \"delayMs\": 100}}", "https://a.b/c", 110, true, 0, "",
                   "failed {\"error\":\"no network connection\",\"url\":\"https://a.b/c\"}"},
        AnswerCase{"an unlisted address", "{\"https://a.b/c\": {\"body\": \"x\"}}", "https://a.b/c?other", 10, true, 0, "",
                   "failed {\"error\":\"no network connection\",\"url\":\"https://a.b/c?other\"}"}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) {
        return plumes::testing::caseName(info.param.description, info.index);
    });

TEST(ServiceScenarioPlugins, AbsentListMeansAllAndAListOnlyThose) {
    // A scenario built without any JSON has no plugin list, which leaves plugins present.
    nk::ServiceScenario none;
    EXPECT_TRUE(none.pluginPresent("NKNAppTracker"));
    auto some = nk::ServiceScenario::parse("{\"plugins\": [\"NKNAppTracker\"]}", "s", ".");
    EXPECT_TRUE(some.pluginPresent("NKNAppTracker"));
    EXPECT_FALSE(some.pluginPresent("NKNGoogleAnalytics"));
    // An empty list is not the same as an absent one: it names no plugin, so none is there.
    EXPECT_FALSE(nk::ServiceScenario::parse("{\"plugins\": []}", "s", ".").pluginPresent("NKNAppTracker"));
}

TEST(ServiceScenarioStandIns, ASectionSetsItsStandInsAnswersAndTheTraceShowsEachCall) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    // Only one of the two plugins used below has a section, so the other shows what happens when
    // the scenario is silent about it.
    nk::ServiceScenario::install(runtime, nk::ServiceScenario::parse(
                                              "{\"trace\": true, \"NKNAppTracker\": {\"logPurchase\": false}}", "s", "."));
    // The functions are looked up and called through the module's value, the way a script would
    // reach them, so the trace covers the same path.
    nk::Value tracker = runtime.service<nk::AppTrackerPlugin>().moduleValue();
    nk::Value analytics = runtime.service<nk::GoogleAnalyticsPlugin>().moduleValue();
    // Sets the clock to 250, the time expected in both trace lines.
    runtime.frame(250);
    EXPECT_FALSE(tracker["logPurchase"].call1({"gems_100", 0.99, "EUR"}).truthy());
    EXPECT_FALSE(analytics["isDryRunEnabled"].call1().truthy()) << "unset: the plugin's own answer";
    // The empty value in the third place must keep its position: the trace prints it as null and
    // does not drop it or move the 3 forward.
    analytics["sendEventHit"].call({"Level", "Start", nk::Value(), 3});
    EXPECT_EQ(runtime.console().count("service: 250 NKNAppTracker.logPurchase [\"gems_100\",0.99,\"EUR\"]"), 1u);
    EXPECT_EQ(runtime.console().count("service: 250 NKNGoogleAnalytics.sendEventHit [\"Level\",\"Start\",null,3]"), 1u);
    // The plugin keeps its own record of calls, which is checked separately from the console.
    ASSERT_EQ(runtime.service<nk::GoogleAnalyticsPlugin>().callsOf("sendEventHit").size(), 1u);

    // A second runtime with no scenario installed; the same kind of call must leave its console
    // without a trace line.
    nk::Runtime quiet{nk::RuntimeOptions::forTests()};
    quiet.service<nk::AppTrackerPlugin>().moduleValue()["logPurchase"].call1({"gems_100"});
    EXPECT_EQ(quiet.console().count("service:"), 0u) << "no trace without a scenario that asks for it";
}

}  // namespace
