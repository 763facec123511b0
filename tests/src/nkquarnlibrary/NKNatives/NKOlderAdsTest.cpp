// The older ad interface: Flurry's and Mobclix's banner position rule, the
// wrappers' double init, and the HTML house ad (its request, https only, its
// page shown with navigation off and removed when the ad closes).
#include <filesystem>

#include "engine/native/UrlOpener.hpp"
#include "engine/native/WebPopup.hpp"
#include "engine/net/Http.hpp"
#include "nkquarnlibrary/NKAds/NKInterstitial/NKInterstitialHTML.hpp"
#include "nkquarnlibrary/NKNatives/NKFlurryAds.hpp"
#include "nkquarnlibrary/NKNatives/NKLeadbolt.hpp"
#include "nkquarnlibrary/NKNatives/NKMobclix.hpp"
#include "src/nkquarnlibrary/NKNatives/PluginNetworkFixture.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"

namespace {

using adnetstest::json;
using adnetstest::PluginNetworks;

// The cast gives null when the loaded module is not a T, and the tests use the result without
// checking, so T must be a type the module's object really has.
template <class T>
std::shared_ptr<T> older(const char* path) {
    return std::dynamic_pointer_cast<T>(NKRequire::require(path).asObject());
}

TEST_F(PluginNetworks, FlurrysBannerMovesUpByItsHeightAndPassesZeroAsX) {
    start("{}", adnetstest::kIPad);
    auto flurry = older<NKOlderInterstitial::Module>(NKFlurryAds::kModulePath);
    flurry->init(json(R"({"bannerId": "b", "bannerPosition": "BottomBanner"})"), {}, {});
    // The same object serves both interfaces, so the banner side is reached by a cast and not by
    // loading again.
    auto banner = std::dynamic_pointer_cast<NKOlderInterface::Banner>(flurry);
    const auto& s = NKScreenDimensions::screen();
    // On an iPad at a quarter the banner is 90 x 0.25 x 2 = 45 high.
    banner->showBanner(s.screenLeft + 300, s.screenTop + 145, NKAdNetwork::Anchor{0.5, 1}, {});
    auto shown = plugin("NKNFlurryAds").callsOf("showBanner");
    // An assertion that stops the test, since the next line indexes the first call.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], (nk::Values{0, 100 / 0.25 / 2, "BottomBanner"}));
    // With just a bannerId configured, the plugin still gets three arguments, nil holding the
    // second place.
    EXPECT_EQ(plugin("NKNFlurryAds").callsOf("init")[0], (nk::Values{"b", nk::Value(), false}));
}

// Three rules side by side: Mobclix passes every init on, Leadbolt passes on the first one it
// accepts, and Flurry starts once but registers callbacks at each accepted init.
TEST_F(PluginNetworks, OlderWrappersStartOnceOrEveryTimeAsTheirNetworkDoes) {
    start();
    auto mobclix = older<NKMobclix::Mobclix>(NKMobclix::kModulePath);
    mobclix->init(json(R"({"applicationId": "m1"})"));
    mobclix->init(json(R"({"applicationId": "m2"})"));
    EXPECT_EQ(calls("NKNMobclix", "init"), 2u) << "Mobclix starts again at every init";
    auto leadbolt = older<NKOlderInterstitial::Module>(NKLeadbolt::kModulePath);
    leadbolt->init(json("{}"), {}, {});  // refused: no appId
    // The refused init before this one doesn't use up the single start, so "first" is what reaches
    // the plugin and "second" is ignored.
    leadbolt->init(json(R"({"appId": "first"})"), {}, {});
    leadbolt->init(json(R"({"appId": "second"})"), {}, {});
    ASSERT_EQ(calls("NKNLeadbolt", "init"), 1u);
    EXPECT_EQ(plugin("NKNLeadbolt").callsOf("init")[0], (nk::Values{"first"}));
    auto flurry = older<NKOlderInterstitial::Module>(NKFlurryAds::kModulePath);
    // Before Flurry has started, an init with no id throws. It registers nothing either, which is
    // why two registrations are counted below and not three.
    EXPECT_THROW(flurry->init(json("{}"), {}, {}), nk::Error);
    int clicks = 0;
    flurry->init(json(R"({"interstitialId": "i"})"), [&] { ++clicks; }, {});
    flurry->init(json(R"({"interstitialId": "other"})"), [&] { ++clicks; }, {});
    EXPECT_EQ(calls("NKNFlurryAds", "init"), 1u);
    EXPECT_EQ(calls("NKNFlurryAds", "registerDidClickCallback"), 2u) << "every init registers its callbacks";
    // Its interstitial through the older interface: shown, then closed by the player.
    int closes = 0;
    // The same empty parameters pass now that Flurry has started, and this init's close callback
    // is the one expected to hear the player close the ad.
    flurry->init(json("{}"), {}, [&] { ++closes; });
    flurry->cacheScreen("GameOverScreen");
    // Gives the caching time to finish before the ad is asked for.
    runFor(20);
    flurry->showInterstitial("GameOverScreen", {});
    plugin("NKNFlurryAds").closeByPlayer();
    EXPECT_EQ(closes, 1);
}

// Stands in for the ad server: each request is logged and answered with the text in `answer`, so a
// test checks both what was asked and what the ad did with the reply.
class HouseAd : public PluginNetworks {
protected:
    std::vector<std::pair<std::string, std::string>> requests;  // method and address
    // Read when a request arrives, not when the responder is set, so a test may change it after
    // SetUp.
    std::string answer = "<html>house ad</html>";

    void SetUp() override {
        start();
        runtime.service<nk::Http>().setResponder(nk::Http::BodyResponder(
            [this](const std::string& method, const std::string& url, const std::string& body) {
                requests.emplace_back(method, url + (body.empty() ? "" : " " + body));
                nk::HttpResponse r;
                r.isError = false;
                r.status = 200;
                r.body = answer;
                return r;
            }));
    }
    std::shared_ptr<NKInterstitialHTML::InterstitialHTML> ad() {
        return older<NKInterstitialHTML::InterstitialHTML>(NKInterstitialHTML::kModulePath);
    }
    std::filesystem::path page() { return runtime.pathForFile(NKInterstitialHTML::kPageFile, nk::Directory::Temporary); }
};

TEST_F(HouseAd, TheRequestEncodesItsParametersAsAForm) {
    // A line feed is sent as carriage return and line feed, a space as a plus, and é as its two
    // UTF-8 bytes, each escaped.
    EXPECT_EQ(NKInterstitialHTML::encode("a b\nc&d=é"), "a+b%0D%0Ac%26d%3D%C3%A9");
    auto html = ad();
    html->init(json(R"({"requestUrl": "https://house.example/ad", "requestParams": {"game": "Plumes of Dorvane"}})"),
               {}, {});
    html->cacheScreen("HomeScreen");
    // The first request must have gone out before the next init replaces the address and
    // parameters.
    runFor(50);
    html->init(json(R"({"requestUrl": "https://house.example/ad", "requestType": "POST", "requestParams": {"n": 1}})"),
               {}, {});
    html->cacheScreen("HomeScreen");
    runFor(50);
    ASSERT_EQ(requests.size(), 2u);
    // With no requestType the request is a GET, its parameters put after a question mark. Every
    // pair ends in "&", the last one too.
    EXPECT_EQ(requests[0], (std::pair<std::string, std::string>{"GET", "https://house.example/ad?game=Plumes+of+Dorvane&"}));
    EXPECT_EQ(requests[1], (std::pair<std::string, std::string>{"POST", "https://house.example/ad n=1&"}));
}

TEST_F(HouseAd, AnAddressThatIsNotHttpsIsNeverAsked) {
    auto html = ad();
    html->init(json(R"({"requestUrl": "http://house.example/ad"})"), {}, {});
    // Starts empty, so a callback that never came can be told from one that answered false.
    std::optional<bool> loaded;
    html->showInterstitial("HomeScreen", [&](bool ok) { loaded = ok; });
    runFor(50);
    // The refusal comes before the network: the responder sees nothing, yet the caller is still
    // told false.
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(loaded, std::optional<bool>(false));
    EXPECT_EQ(printed("NKInterstitialHTML :: Error :: requestUrl 'http://house.example/ad' refused"), 1u);
    EXPECT_FALSE(html->showing());
}

TEST_F(HouseAd, ThePageShowsWithNavigationOffAndGoesWhenTheAdCloses) {
    auto html = ad();
    int clicks = 0, closes = 0;
    html->init(json(R"({"requestUrl": "https://house.example/ad"})"), [&] { ++clicks; }, [&] { ++closes; });
    std::optional<bool> loaded;
    html->showInterstitial("HomeScreen", [&](bool ok) { loaded = ok; });
    runFor(50);
    EXPECT_EQ(loaded, std::optional<bool>(true));
    ASSERT_TRUE(html->showing());
    const auto& popup = runtime.service<nk::WebPopup>().showing();
    ASSERT_TRUE(popup);
    // The popup is given the saved file's address, not the server's.
    EXPECT_EQ(popup->url, "file://" + page().string());
    const auto& s = NKScreenDimensions::screen();
    // The page is inset 22 units on either side, hence 44 off the width.
    EXPECT_EQ(popup->x, s.screenLeft + 22);
    EXPECT_EQ(popup->width, s.screenWidth - 44);
    EXPECT_TRUE(std::filesystem::exists(page()));
    // urlRequest answers whether the popup may go to an address: true for the ad's own page, false
    // for another file, which also leaves the ad open.
    EXPECT_TRUE(html->urlRequest("file://" + page().string())) << "the page itself loads";
    EXPECT_FALSE(html->urlRequest("file:///etc/passwd")) << "no other local file";
    EXPECT_TRUE(html->showing());
    html->close();
    // Closing reports once, deletes the page's file and takes the popup down.
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(std::filesystem::exists(page())) << "the page goes with the ad";
    EXPECT_FALSE(runtime.service<nk::WebPopup>().showing());

    // Shown again (fetched again), then a link: a click-through 10 ms later, in the browser.
    html->showInterstitial("HomeScreen", {});
    runFor(50);
    EXPECT_EQ(requests.size(), 2u);
    // The link is refused inside the popup and the ad stays up for the moment; the click-through
    // follows by timer, so the test must run time on before it sees the ad gone.
    EXPECT_FALSE(html->urlRequest("https://shop.example/plumes"));
    EXPECT_TRUE(html->showing());
    runFor(20);
    EXPECT_FALSE(html->showing());
    EXPECT_EQ(clicks, 1);
    // Still the one close from before: leaving through a link counts as a click and not as a
    // close.
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(std::filesystem::exists(page()));
}

TEST_F(HouseAd, NoAnswerOrAnEmptyOneIsNoAd) {
    // The request itself still succeeds with status 200; it is the empty body that makes this no
    // ad.
    answer = "";
    auto html = ad();
    html->init(json(R"({"requestUrl": "https://house.example/ad"})"), {}, {});
    std::optional<bool> loaded;
    html->showInterstitial("HomeScreen", [&](bool ok) { loaded = ok; });
    runFor(50);
    EXPECT_EQ(loaded, std::optional<bool>(false));
    EXPECT_FALSE(html->showing());
}

}  // namespace
