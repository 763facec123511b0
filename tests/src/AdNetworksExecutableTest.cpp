// The executable with the ad networks' plugins as scripted stand-ins: two
// interstitial networks for "GameOverScreen", the first silent and the second
// loading late, asked for from the gallery's "Ads" tab; the ad drawn, closed
// by a tap on its close button, the tab taking taps again; and the no-ads
// credit keeping "HomeScreen" free of ads.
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

constexpr const char* kAdsURL = "https://ads.nkquarn.example/plumesofdorvane/android.json";

// InMobi first (the higher weight), Chartboost as the backfill.
const std::string kDocument = R"({"configs": {"interstitial": {"showAfterCalls": 0}},
  "networks": [
    {"name": "inmobi", "type": ["interstitial"], "enabled": true, "networkParams": {"appId": "in-1"},
     "interstitialWeight": 1, "interstitialBackfillPriority": 1},
    {"name": "chartboost", "type": ["interstitial"], "enabled": true, "networkParams": {"appId": "cb-1"},
     "interstitialWeight": 0, "interstitialBackfillPriority": 2}],
  "types": {"interstitials": {
    "GameOverScreen": {"prob": 1, "networks": ["inmobi", "chartboost"]},
    "HomeScreen": {"prob": 1, "networks": ["chartboost"]}}}})";

const std::string kScenario = std::string(R"({"trace": true, "http": {")") + kAdsURL + R"(": {"body": )" + kDocument +
                              R"(}}, "NKNInMobi": {"interstitial": "never"}, "NKNChartboost": {"loadMs": 2000}})";

// The Interstitials demo's buttons and the ad's close button (top right of the visible screen).
constexpr const char* kHomeScreenTap = "tap 110 124";
constexpr const char* kGameOverTap = "tap 240 124";
constexpr const char* kCloseTap = "tap 450 30";

GameRun runWith(const std::filesystem::path& dir, const std::string& script, int runFor) {
    std::ofstream(dir / "s.json") << kScenario;
    std::ofstream(dir / "taps.txt") << script;
    return runGame("", "--headless --run-for " + std::to_string(runFor) + " --documents " + (dir / "docs").string() +
                           " --services " + (dir / "s.json").string() +
                           " --content Gallery.ControlsGallery:Ads --script " + (dir / "taps.txt").string());
}

// The run-clock time of the first trace line holding `text`, or -1.
double traced(const std::string& output, const std::string& text) {
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("service: ", 0) != 0 || line.find(text) == std::string::npos) continue;
        return std::stod(line.substr(9));
    }
    return -1;
}

TEST(AdNetworksExecutable, TheSilentNetworkIsPassedOverTheLateOneShowsAndATapClosesIt) {
    auto dir = freshDir("adnets-gameover");
    const std::string shots = (dir / "ad.png").string();
    GameRun run = runWith(dir,
                          std::string("500 ") + kGameOverTap + "\n8000 screenshot " + shots + "\n8200 " + kHomeScreenTap +
                              "\n8500 " + kCloseTap +
                              "\n9000 " + kHomeScreenTap + "\n",
                          10000);
    ASSERT_EQ(run.status, 0) << run.output;
    // Both asked in order, the second once the first had its 5 s; the second's ad shown and closed.
    double first = traced(run.output, "NKNInMobi.cacheInterstitial");
    double second = traced(run.output, "NKNChartboost.cacheInterstitial [\"GameOverScreen\"]");
    double loaded = traced(run.output, "NKNChartboost -> interstitialLoaded");
    double shown = traced(run.output, "NKNChartboost.showInterstitial [\"GameOverScreen\"]");
    double closed = traced(run.output, "NKNChartboost -> interstitialClosed");
    ASSERT_GE(first, 500) << run.output;
    EXPECT_GE(second - first, 5000) << run.output;
    EXPECT_GE(loaded - second, 2000) << run.output;
    EXPECT_GE(shown, loaded) << run.output;
    EXPECT_GE(closed, 8500) << run.output;
    EXPECT_EQ(count(run.output, "NKNInMobi -> interstitialLoaded"), 0u) << "the first stays silent";
    EXPECT_EQ(count(run.output, ".showInterstitial"), 1u) << run.output;
    // The tab answered the request; the ad took the tap made while it was up; the tab takes taps again once it has gone.
    EXPECT_EQ(galleryLines(run.output),
              (std::vector<std::string>{"tab Ads, demo Interstitials", "GameOverScreen: true", "HomeScreen: true"}))
        << run.output;
    std::ifstream in(dir / "docs" / "NKInterstitialInfo.json");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(nk::json::decode(text.str()).value_or(nk::Value())["showCount"], nk::Value(2));
    EXPECT_TRUE(std::filesystem::exists(shots));
}

TEST(AdNetworksExecutable, TheNoAdsCreditKeepsTheHomeScreenFreeOfAds) {
    auto dir = freshDir("adnets-noads");
    std::filesystem::create_directories(dir / "docs");
    std::ofstream(dir / "docs" / "NKCreditsFile.json") << R"({"kCreditNoAds": 1})";
    GameRun run = runWith(dir, std::string("500 ") + kHomeScreenTap + "\n", 4000);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(galleryLines(run.output), (std::vector<std::string>{"tab Ads, demo Interstitials", "HomeScreen: false"}))
        << run.output;
    EXPECT_EQ(count(run.output, "NKNChartboost.cacheInterstitial"), 0u) << run.output;
    EXPECT_EQ(count(run.output, ".showInterstitial"), 0u) << run.output;
}

}  // namespace
