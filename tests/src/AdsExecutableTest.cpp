// The executable's ads front under a services scenario: one GET of the
// build's document, its failures, a debug document in a build without the
// debug flag, and the gallery's "Ads" tab counting its requests.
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

// A scenario serving `answer` (a JSON answer record) at the ads address, or nothing.
std::string scenario(const std::string& answer) {
    // Without an "http" entry no address is answered, which is how the "unserved" case gets its
    // download failure. The trace stays on, because the request is counted from the traced output.
    if (answer.empty()) return "{\"trace\": true}";
    // The answer is pasted in unquoted, so it has to be a complete JSON value itself, such as
    // {"body": {}}.
    return std::string("{\"trace\": true, \"http\": {\"") + kAdsURL + "\": " + answer + "}}";
}

// The directory must exist already. The services file is overwritten by each call, while the
// documents go to a "docs" folder of their own that a caller can remove between runs.
GameRun runWith(const std::filesystem::path& dir, const std::string& services, const std::string& more = "") {
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the game starts.
    std::ofstream(dir / "s.json") << services;
    return runGame("", "--headless --run-for 1500 --documents " + (dir / "docs").string() + " --services " +
                           (dir / "s.json").string() + " " + more);
}

}  // namespace

TEST(AdsExecutable, TheBuildsDocumentIsAskedForOnceAndItsFailuresNamed) {
    auto dir = freshDir("ads-document");
    struct Case {
        const char* name;
        std::string answer;
        const char* printed;  // empty: no error line
    };
    const Case cases[] = {
        {"served", R"({"body": {"configs": {"interstitial": {"showAfterCalls": 1}}, "networks": []}})", ""},
        {"unserved", "", "NKAds :: Error ::  Download of ads information failed"},
        {"not JSON", R"({"body": "<html>maintenance</html>"})", "NKAds :: Error :: Ad info response contained invalid json"},
    };
    for (const auto& c : cases) {
        // Each case starts without the documents of the one before, so nothing stored by an
        // earlier run can affect the request or its errors.
        std::filesystem::remove_all(dir / "docs");
        GameRun run = runWith(dir, scenario(c.answer));
        ASSERT_EQ(run.status, 0) << c.name << run.output;
        // The request is traced even when nothing answers it, so the "unserved" case expects one
        // line too. A retry would make the count 2.
        EXPECT_EQ(count(run.output, std::string("Http.GET [\"") + kAdsURL + "\"]"), 1u) << c.name << run.output;
        for (const char* error : {"Download of ads information failed", "Ad info response contained invalid json"}) {
            // Both errors are looked for in every case. An empty `printed` contains neither, so
            // "served" expects 0 and 0, while "unserved" expects 1 for the first and 0 for the
            // second.
            bool expected = std::string(c.printed).find(error) != std::string::npos;
            EXPECT_EQ(count(run.output, error), expected ? 1u : 0u) << c.name << ": " << error;
        }
    }
    std::filesystem::remove_all(dir);
}

TEST(AdsExecutable, ADebugDocumentInABuildWithoutTheDebugFlagUsesNoDummies) {
    auto dir = freshDir("ads-debug");
    GameRun run = runWith(dir, scenario(R"({"body": {"configs": {"debug": true}}})"));
    // The status comes first, since a run that crashed early would also print no dummy line.
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(count(run.output, "Using Dummy Ads"), 0u) << run.output;
    std::filesystem::remove_all(dir);
}

TEST(AdsExecutable, TheGalleryTabsRequestsAreSkippedThenAnsweredAndAllCounted) {
    auto dir = freshDir("ads-gallery");
    // The document, the number of taps, the expected lines and the stored count all derive from
    // this number.
    const int skipped = 3;
    const std::string doc = R"({"body": {"configs": {"interstitial": {"showAfterCalls": )" + std::to_string(skipped) +
                            R"(}}, "types": {"interstitials": {"HomeScreen": {"prob": 1}}}}})";
    // "HomeScreen" of the Interstitials demo, 130 points left of the demo's centre and 25 above it.
    std::ofstream script(dir / "taps.txt");
    // One tap more than is skipped: with 3 the taps come at 300, 400, 500 and 600, well before the
    // run ends at 1500.
    for (int i = 0; i <= skipped; ++i) script << 300 + 100 * i << " tap 110 124\n";
    // The stream stays in scope during the run, so it has to be closed here for the game to read
    // all the taps.
    script.close();
    GameRun run = runWith(dir, scenario(doc),
                          "--content Gallery.ControlsGallery:Ads --script " + (dir / "taps.txt").string());
    ASSERT_EQ(run.status, 0) << run.output;
    std::vector<std::string> expected{"tab Ads, demo Interstitials"};
    for (int i = 0; i < skipped; ++i) expected.push_back("HomeScreen: false");
    expected.push_back("HomeScreen: true");
    // The whole list is compared, so an extra line or another order fails as well.
    EXPECT_EQ(galleryLines(run.output), expected) << run.output;
    EXPECT_EQ(count(run.output, "NKAds :: WARNING :: Still skipping calls"), std::size_t(skipped));
    std::ifstream in(dir / "docs" / "NKInterstitialInfo.json");
    std::stringstream text;
    text << in.rdbuf();
    // Skipped and answered requests both count: 3 + 1 gives 4.
    EXPECT_EQ(nk::json::decode(text.str()).value_or(nk::Value())["showCount"], nk::Value(skipped + 1));
    std::filesystem::remove_all(dir);
}
