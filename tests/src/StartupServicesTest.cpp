// The services that start-up loads, each on its own: what their loading does,
// and the failures start-up must live with.
#include <filesystem>
#include <fstream>

#include "Main.hpp"
#include "StartupFixture.hpp"
#include "engine/core/Error.hpp"
#include "engine/core/SystemEvents.hpp"
#include "engine/native/RatePopup.hpp"
#include "engine/native/UrlOpener.hpp"
#include "engine/net/Http.hpp"
#include "nkquarnlibrary/NKAds.hpp"
#include "nkquarnlibrary/NKCredits.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "nkquarnlibrary/NKRating.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKStoreRedirector.hpp"
#include "nkquarnlibrary/PersistenceTestSupport.hpp"
#include "nkquarnlibrary/NKTableToFile.hpp"
#include "nkquarnlibrary/NKURLSchemeHandler.hpp"

using startuptest::StartupFixture;

namespace {

// Loads only what the services rest on, the constants and the build configuration. Each test then
// requires the one module that it is about, after preparing files, replacements or responders that
// the module meets while loading.
class Services : public StartupFixture {
protected:
    void SetUp() override {
        // The base class registers the modules, and nothing can be required before that.
        StartupFixture::SetUp();
        NKRequire::require("Constants");
        NKRequire::require("config");
    }
    // Makes a module behave as if it did not exist: requiring it throws. Call it before the module
    // is first required, since a module that has already loaded is not run again.
    void removeModule(const std::string& path) {
        loader().replaceModule(path, [](const std::string&) -> nk::Value { throw nk::Error("absent"); });
    }
};

}  // namespace

// The file holds a single credit when the module loads. The test follows it through completion
// from the defaults, a change in memory and the save that a suspend causes.
TEST_F(Services, CreditsAreCompletedFromTheirDefaultsAndSavedOnSuspend) {
    NKTableToFile::write(nk::Table::record({{"kCreditSoftCurrency", 120}}), NKCredits::kFileName);
    NKRequire::require("nkquarnlibrary.NKCredits");
    auto c = NKCredits::credits();
    EXPECT_EQ(c->get("kCreditSoftCurrency").asNumber(), 120);
    // The fallback of -1 tells a credit that was filled in with 0 from one that is missing.
    EXPECT_EQ(c->get("kCreditHardCurrency").asNumber(-1), 0);
    // Read from disk, not from memory: the completed set is already written when loading ends.
    EXPECT_EQ(NKTableToFile::read(NKCredits::kFileName)["kCreditNoAds"].asNumber(-1), 0);
    c->set("kCreditHardCurrency", 7);
    runtime.service<nk::SystemEvents>().dispatch({nk::SystemEventType::ApplicationSuspend, {}});
    EXPECT_EQ(NKTableToFile::read(NKCredits::kFileName)["kCreditHardCurrency"].asNumber(), 7);
}

// Without defaults there is nothing to complete the credits from. Loading must go on with one
// warning, and it must not leave a file behind.
TEST_F(Services, CreditsWithoutTheirConfigurationWarnAndWriteNothing) {
    removeModule("NKConfig.NKCreditsConfig");
    NKRequire::require("nkquarnlibrary.NKCredits");
    EXPECT_EQ(runtime.console().count("WARNING : NKCredits : init - NKCreditsConfig not found!"), 1u);
    EXPECT_FALSE(std::filesystem::exists(runtime.pathForFile(NKCredits::kFileName, nk::Directory::Documents)));
}

// The responder notes the address and answers successfully. The request goes out while the module
// loads, but its answer is handed over only in a later frame, so start-up does not wait for the
// network.
TEST_F(Services, TheAdsFrontAsksForItsStoresDocumentWithoutWaiting) {
    std::string asked;
    runtime.service<nk::Http>().setResponder([&](const std::string&, const std::string& url) {
        asked = url;
        nk::HttpResponse r;
        r.isError = false;
        r.status = 200;
        r.body = R"({"configs": {"debug": false}})";
        return r;
    });
    NKRequire::require("nkquarnlibrary.NKAds");
    EXPECT_EQ(asked, "https://ads.nkquarn.example/plumesofdorvane/android.json");
    EXPECT_TRUE(NKAds::adsConfiguration().isNil()) << "the answer arrives later, on the main thread";
    runtime.frame(16);
    EXPECT_FALSE(NKAds::adsConfiguration()["configs"].isNil());
    EXPECT_EQ(runtime.console().count("NKAds :: Error ::  Download of ads information failed"), 0u);
}

// No responder is set, so the request fails. The report also comes with the next frame, hence the
// single step before the checks.
TEST_F(Services, AFailedAdsDownloadIsReportedAndLeavesTheAdsUnconfigured) {
    NKRequire::require("nkquarnlibrary.NKAds");
    runtime.frame(16);
    EXPECT_EQ(runtime.console().count("NKAds :: Error ::  Download of ads information failed"), 1u);
    EXPECT_TRUE(NKAds::adsConfiguration().isNil());
}

// Unlike the credits, the rating module cannot do without its configuration: it turns the failed
// load into its own message and stops.
TEST_F(Services, RatingWithoutItsConfigurationStopsWithItsText) {
    std::string message;
    removeModule("NKConfig.NKRatingConfig");
    try {
        // The "NKConfig." prefix matches the name of the module removed above.
        nk::rt().setGlobal("configNK", nk::Table::record({{"libPath", "nkquarnlibrary."}, {"libConfigPath", "NKConfig."}}));
        NKRating::load();
    } catch (const nk::Error& e) {
        message = e.what();
    }
    EXPECT_EQ(message, "ERROR : NKRating - NKRatingConfig not found!");
}

TEST_F(Services, TheGameConstantsAreBuiltOnceWithTheBroadcastNamesAndThePlayersStart) {
    nk::Value first = NKRequire::require("Screens.ContentGame.ScreenGameConstants");
    EXPECT_EQ(first["kGameNotifications"]["restart"].asString(), "kRestartGame");
    EXPECT_EQ(first["kGameObjectNotifications"]["stop"].asString(), "kStopGameObjects");
    const auto& s = NKScreenDimensions::screen();
    // The player starts a fifth of the way across the visible screen. With a left edge of 0 and a
    // width of 320 that would be 64.
    EXPECT_DOUBLE_EQ(first["kPlayerStartX"].asNumber(), s.screenLeft + s.screenWidth * 0.2);
    EXPECT_EQ(NKRequire::require("Screens.ContentGame.ScreenGameConstants"), first);
}

TEST_F(Services, URLsCarryTheirParametersAndAnOpeningURLIsPosted) {
    // The name holds a space, a semicolon, a slash and a percent sign. Each of them would be
    // misread in a URL if it stayed unescaped, so the round trip below must bring back the same
    // text.
    std::string url = NKURLSchemeHandler::buildURL("otherapp", nk::Table::record({{"level", 3}, {"name", "a b;c/%"}}));
    EXPECT_EQ(url.rfind("otherapp://nkquarn/json;", 0), 0u) << url;
    EXPECT_EQ(url.find(' '), std::string::npos);
    auto back = NKURLSchemeHandler::parametersOf(url);
    EXPECT_EQ(back["name"].asString(), "a b;c/%");
    EXPECT_EQ(back["level"].asNumber(), 3);
    // Without parameters the address still carries an empty JSON object: %7B and %7D are the
    // braces.
    EXPECT_EQ(NKURLSchemeHandler::buildURL("x"), "x://nkquarn/json;%7B%7D");

    // The module has to be loaded before the events are sent, because loading it is what makes it
    // listen for them.
    NKRequire::require("nkquarnlibrary.NKURLSchemeHandler");
    std::vector<nk::Value> posted;
    NKNotification::defaultCenter().registerListener("kApplicationOpenedFromURL", [&](const nk::Values& a) {
        posted.push_back(nk::arg(a, 1));
        return nk::Values{};
    });
    auto& events = runtime.service<nk::SystemEvents>();
    events.dispatch({nk::SystemEventType::ApplicationOpen, url});
    // %ZZ is not a hexadecimal escape. The event must give one warning and no post, which leaves
    // only the first URL in the list.
    events.dispatch({nk::SystemEventType::ApplicationOpen, "plumes://nkquarn/json;%7Bbroken%ZZ"});
    ASSERT_EQ(posted.size(), 1u) << "parameters that do not decode are ignored";
    EXPECT_EQ(posted[0]["level"].asNumber(), 3);
    EXPECT_EQ(runtime.console().count("WARNING : NKURLSchemeHandler : applicationOpen - the parameters hold a malformed escape; ignored"), 1u);
}

// The native popup is tried first. The web page is opened only if the popup does not show and the
// build is for Amazon.
TEST_F(Services, TheStoreRedirectorFallsBackOnTheAmazonPageOnlyInAnAmazonBuild) {
    NKRequire::require("NKConfig");
    auto params = nk::Value(nk::Table::record({{"bundleID", "com.example.other"}}));
    auto& popup = runtime.service<nk::NativeRatePopup>();
    NKStoreRedirector::redirect(params);
    ASSERT_EQ(popup.requests().size(), 1u);
    EXPECT_EQ(popup.requests()[0]["androidAppPackageName"].asString(), "com.example.other");
    // From here on the popup refuses to show. In a Google build that ends the matter, and no
    // address is opened.
    popup.setShows(false);
    NKStoreRedirector::redirect(params);
    EXPECT_TRUE(runtime.service<nk::UrlOpener>().opened().empty());
    // The table is changed in place between two calls, so the redirector must read the store flags
    // on each call. Google goes off as Amazon goes on, which keeps a single store enabled.
    runtime.global("NKStore").asTable()->set("google", false);
    runtime.global("NKStore").asTable()->set("amazon", true);
    NKStoreRedirector::redirect(params);
    EXPECT_EQ(runtime.service<nk::UrlOpener>().opened(),
              (std::vector<std::string>{"https://www.amazon.com/gp/mas/dl/android?p=com.example.other"}));
}
