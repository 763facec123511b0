// The executable under a services scenario: the analytics' sampling document
// served and traced, an unserved run, a damaged scenario, and scripted presses
// of a native alert.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/Json.hpp"
#include "support/GalleryOutput.hpp"
#include "support/GameRun.hpp"

namespace {

using testsupport::count;
using testsupport::freshDir;
using testsupport::GameRun;
using testsupport::galleryLines;
using testsupport::runGame;

constexpr const char* kSampling = "https://analytics.nkquarn.example/plumesofdorvane/sampling.json";

// A file that cannot be decoded gives an empty Value, so the comparisons in the tests fail instead
// of the reading itself.
nk::Value settingsOf(const std::filesystem::path& documents) {
    std::ifstream in(documents / "NKSettingsFile.json");
    std::stringstream s;
    s << in.rdbuf();
    return nk::json::decode(s.str()).value_or(nk::Value());
}

// A fixed seed: at a sampling rate of 50 this run's draw collects, so its install event goes out.
GameRun runServices(const std::filesystem::path& dir, const std::string& scenario) {
    // The temporary stream closes at the end of this statement, so the scenario is completely
    // written before the game starts. The documents folder is kept between calls with the same
    // `dir`, which is how a second run finds the first one's settings.
    std::ofstream(dir / "s.json") << scenario;
    return runGame("", "--headless --run-for 2000 --seed 2 --documents " + (dir / "docs").string() + " --services " +
                           (dir / "s.json").string());
}

}  // namespace

TEST(ServicesExecutable, TheSamplingDocumentIsFetchedOnceAndTheInstallReportedOnce) {
    auto dir = freshDir("services-sampling");
    // The two rates differ so that the checks can tell them apart: 20 must reach setSampleRate,
    // and 50 must end up in the settings.
    const std::string scenario = std::string("{\"trace\": true, \"http\": {\"") + kSampling +
                                 "\": {\"body\": {\"scriptSampleRate\": 50, \"nativeSampleRate\": 20}}}}";
    GameRun first = runServices(dir, scenario);
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_EQ(count(first.output, std::string("Http.GET [\"") + kSampling + "\"]"), 1u) << first.output;
    EXPECT_EQ(count(first.output, "NKNGoogleAnalytics.newTracker [\"UA-00000000-2\"]"), 1u);
    EXPECT_EQ(count(first.output, "NKNGoogleAnalytics.setSampleRate [20]"), 1u);
    EXPECT_EQ(count(first.output, "NKNGoogleAnalytics.sendEventHit [\"NK-General\",\"Install\",\"Google\"]"), 1u);
    EXPECT_EQ(count(first.output, "Http -> answer {\"bytes\":"), 1u);
    nk::Value settings = settingsOf(dir / "docs");
    // This is the lasting mark of the reported install; the second run below starts with it in its
    // documents.
    EXPECT_EQ(settings["kLoggedInstall"], nk::Value(true));
    EXPECT_EQ(settings["NKCurrentScriptSampleRate"]["rate"], nk::Value(50));
    EXPECT_TRUE(settings["NKCurrentScriptSampleRate"]["collecting"].isBoolean());

    // The same folder and seed again: with the saved settings in place, no install event may go
    // out.
    GameRun second = runServices(dir, scenario);
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_EQ(count(second.output, "\"NK-General\",\"Install\""), 0u);
    // Compared as encoded text, so the whole record has to be unchanged, the collecting decision
    // as well as the rate.
    EXPECT_EQ(nk::json::encode(settingsOf(dir / "docs")["NKCurrentScriptSampleRate"]),
              nk::json::encode(settings["NKCurrentScriptSampleRate"]));
    std::filesystem::remove_all(dir);
}

TEST(ServicesExecutable, AnUnservedSamplingDocumentIsADownloadFailure) {
    auto dir = freshDir("services-unserved");
    // The scenario turns on the trace but serves no address, so the download fails. The run must
    // nevertheless end with status 0.
    GameRun run = runServices(dir, "{\"trace\": true}");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(count(run.output, "NKAnalytics :: Error ::  Download of analytics information failed"), 1u) << run.output;
    EXPECT_EQ(count(run.output, "Http -> failed {\"error\":\"no network connection\",\"url\":\"" + std::string(kSampling)), 1u);
    std::filesystem::remove_all(dir);
}

TEST(ServicesExecutable, ADamagedScenarioStopsBeforeTheRunNamingFileAndKey) {
    auto dir = freshDir("services-damaged");
    // Each pair holds a scenario and the end of its message. The end starts with the quote that
    // closes the file name, so the check below can put the path of s.json in front of it.
    for (auto [text, message] : {std::pair{"{\"trace\": 1}", "': 'trace' must be true or false, got 1"},
                                 std::pair{"{\"NKNAppTracker\": [1]}", "': 'NKNAppTracker' must be a record, got [1]"},
                                 std::pair{"{\"http\": {\"https://a.b/c\": {\"delayMs\": -1}}}",
                                           "': 'http[\"https://a.b/c\"].delayMs' must be a whole number from 0 to 3600000, got -1"},
                                 std::pair{"{", "': not JSON"}}) {
        GameRun run = runServices(dir, text);
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_NE(run.output.find("services scenario '" + (dir / "s.json").string() + message), std::string::npos)
            << run.output;
        // The settings file appears once a run has got going, so its absence shows that the
        // scenario was refused earlier. The folder is shared by all four cases, and none of them
        // may create it.
        EXPECT_FALSE(std::filesystem::exists(dir / "docs" / "NKSettingsFile.json")) << "stopped before the run";
    }
    std::filesystem::remove_all(dir);
}

TEST(ServicesExecutable, AScriptPressesTheFrontAlertsButtons) {
    auto dir = freshDir("services-alert");
    struct Case {
        const char* line;
        const char* outcome;
    };
    // The demo's button at (240, 139) shows the alert "Never", "Later".
    for (auto c : {Case{"alert 2", "alert later"}, Case{"alert 1", "alert never again"}, Case{"alert cancel", "alert later"}}) {
        // Each case starts without documents, so an answer saved by the case before cannot affect
        // whether the alert is shown.
        std::filesystem::remove_all(dir / "docs");
        // The tap at 300 opens the alert, the line at 400 answers it, and the press at 500 finds
        // none open. The run lasts until 700, which leaves time for all three.
        std::ofstream(dir / "press.txt") << "300 tap 240 139\n400 " << c.line << "\n500 alert 1\n";
        GameRun run = runGame("", "--headless --run-for 700 --documents " + (dir / "docs").string() +
                                      " --content Gallery.ControlsGallery:Meters/alert --script " +
                                      (dir / "press.txt").string());
        ASSERT_EQ(run.status, 0) << run.output;
        // Button 1 is "Never" and button 2 is "Later"; cancelling must have the same outcome as
        // "Later".
        EXPECT_EQ(galleryLines(run.output), (std::vector<std::string>{"tab Meters, demo alert", "alert shown", c.outcome}))
            << c.line;
        // The third script line comes after the alert was answered, so it must be reported and
        // press nothing.
        EXPECT_EQ(count(run.output, "input script line 3: no alert is open; nothing pressed"), 1u) << run.output;
    }
    std::filesystem::remove_all(dir);
}
