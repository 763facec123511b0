// The wrappers' start: what each calls on its plugin and in which order, the
// ids each needs (with and without the plugin), banner sizes by device, the
// secrets that only the build may give, and a build without any plugin.
#include "nkquarnlibrary/NKNativeInfo.hpp"
#include "src/nkquarnlibrary/NKNatives/PluginNetworkFixture.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"
#include "tests/support/CaseNames.hpp"

namespace {

using adnetstest::json;
using adnetstest::PluginNetworks;

// One network and the plugin operations its first init must cause. The key picks the instance, and
// params is the JSON text given to init.
struct InitCase {
    const char* module;
    const char* key;
    const char* plugin;
    const char* params;
    std::vector<std::string> calls;  // the plugin's operations after init, in order
};

class WrapperInit : public PluginNetworks, public ::testing::WithParamInterface<InitCase> {};

TEST_P(WrapperInit, CallsItsPluginInTheOrderOfItsNetwork) {
    // The plugin's recorded operations are compared as a whole list, so an extra, missing or
    // misplaced call fails the case.
    const InitCase& c = GetParam();
    start();
    auto n = network(c.module, c.key);
    ASSERT_TRUE(n);
    // Both callbacks are set so that each wrapper registers whichever of them it supports:
    // NKAmazonAds registers no close callback and NKMobileCore no block interface.
    NKAdNetwork::Callbacks callbacks;
    callbacks.interstitialClose = [] {};
    callbacks.bannerBlockUI = [] {};
    EXPECT_EQ(initError(*n, json(c.params), callbacks), "");
    EXPECT_EQ(operations(c.plugin), c.calls);
    // A second init registers the callbacks it brings, and only them.
    NKAdNetwork::Callbacks closeOnly;
    closeOnly.interstitialClose = [] {};
    // The plugin's record keeps growing, so the second init is judged only by the calls made after
    // this count.
    std::size_t before = plugin(c.plugin).calls().size();
    n->init(json(R"({"appId": "other"})"), closeOnly);
    std::vector<std::string> again;
    for (std::size_t i = before; i < plugin(c.plugin).calls().size(); ++i) again.push_back(plugin(c.plugin).calls()[i].operation);
    // An empty list passes as well, which NKAmazonAds needs because it has no close callback to
    // register. A repeated init or setAutorefresh would fail here.
    for (const auto& op : again) EXPECT_EQ(op, "registerInterstitialClosedCallback") << c.module;
}

const std::string kBlock = "registerBlockInterface", kClosed = "registerInterstitialClosedCallback",
                  kBanner = "registerBannerLoadedCallback", kInter = "registerInterstitialLoadedCallback",
                  kVideo = "registerVideoCallbacks", kReward = "registerIncentivizedVideoCallback";

// The block and close callbacks are registered before the plugin's init and the loaded, reward and
// video callbacks after it. NKMoPub is listed twice because its init depends on the ids: with only
// a tabletBannerId the registrations still happen but init is left out, while a
// phoneInterstitialId brings it in. The params are part of the case name to tell such rows apart.
INSTANTIATE_TEST_SUITE_P(
    Networks, WrapperInit,
    ::testing::Values(
        InitCase{"NKInMobi", "inmobi", "NKNInMobi", R"({"appId": "a"})",
                 {kBlock, kClosed, "init", "setAutorefresh", kBanner, kInter}},
        InitCase{"NKAdX", "adx-1", "NKNAdX-1", R"({"bannerId": "b"})",
                 {kBlock, kClosed, "init", "setAutorefresh", kBanner, kInter}},
        InitCase{"NKAmazonAds", "amazon", "NKNAmazonAds", R"({"appId": "a"})",
                 {kBlock, "init", "setAutorefresh", kBanner}},
        InitCase{"NKMMedia", "mmedia", "NKNMMedia", R"({"interstitialId": "i"})",
                 {kBlock, kClosed, "init", "setAutorefresh", kBanner, kInter}},
        InitCase{"NKMoPub", "mopub", "NKNMoPub", R"({"tabletBannerId": "t"})",
                 {kBlock, kClosed, "setAutorefresh", kBanner, kInter}},
        InitCase{"NKMoPub", "mopub", "NKNMoPub", R"({"phoneInterstitialId": "p"})",
                 {kBlock, kClosed, "init", "setAutorefresh", kBanner, kInter}},
        InitCase{"NKSmaato", "smaato", "NKNSmaato", R"({"phoneBannerId": "p"})",
                 {kBlock, kClosed, "init", "setAutorefresh", kBanner, kInter}},
        InitCase{"NKStartApp", "startapp", "NKNStartApp", R"({"devId": "d", "appId": "a"})",
                 {kBlock, kClosed, "init", "setAutorefresh", kBanner, kInter}},
        InitCase{"NKMobileCore", "mobilecore", "NKNMobileCore", "{}", {kClosed, "init", kInter}},
        InitCase{"NKPlayhaven", "playhaven", "NKNPlayhaven", "{}", {kBlock, kClosed, "init", kInter}},
        InitCase{"NKAppLovin", "applovin", "NKNAppLovin", "{}",
                 {kBlock, kClosed, "init", "setAutorefresh", kBanner, kInter, kReward, kVideo}},
        InitCase{"NKChartboost", "chartboost", "NKNChartboost", R"({"appId": "a"})",
                 {kBlock, kClosed, "init", kInter, kVideo}},
        InitCase{"NKTapJoy", "tapjoy", "NKNTapJoy", R"({"appId": "a"})", {kBlock, kClosed, "init", kInter, kVideo}},
        InitCase{"NKVungle", "vungle", "NKNVungle", R"({"appId": "a"})",
                 {kBlock, kClosed, "init", kInter, kReward, kVideo}}),
    [](const auto& info) { return plumes::testing::caseName(info.param.module + std::string(info.param.params), info.index); });

// One init with ids missing or wrong, and the exact text it must stop with, if any.
struct RefusalCase {
    const char* module;
    const char* key;
    const char* params;
    bool withPlugin;
    const char* error;  // empty: init passes (without a plugin: answering false)
};

class WrapperRefusal : public PluginNetworks, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(WrapperRefusal, AMissingIdStopsInitWithTheNetworksText) {
    const RefusalCase& c = GetParam();
    // An empty plugin list makes a build without plugins; an empty object leaves the fixture's
    // plugins in place.
    start(c.withPlugin ? "{}" : R"({"plugins": []})");
    auto n = network(c.module, c.key);
    ASSERT_TRUE(n);
    // This runs twice with the same params, with a plugin too: a refused init must not count as
    // done, or the second call would pass without an error.
    EXPECT_EQ(initError(*n, json(c.params)), c.error);
    // Without a plugin nothing is ever started, so the check is made again.
    EXPECT_EQ(initError(*n, json(c.params)), c.error);
}

// NKInMobi has a row for each build, since it asks for its appId only when the plugin is there.
// NKAdX, NKMMedia, NKMoPub, NKSmaato, NKChartboost and NKVungle refuse even without a plugin. For
// NKStartApp an unknown banner size is refused although both ids are given.
INSTANTIATE_TEST_SUITE_P(
    Networks, WrapperRefusal,
    ::testing::Values(
        RefusalCase{"NKInMobi", "inmobi", "{}", true, "NKAds :: Error :: NKInMobi requires appId"},
        RefusalCase{"NKInMobi", "inmobi", "{}", false, ""},
        RefusalCase{"NKAdX", "adx-1", "{}", false, "NKAds :: Error :: NKAdX requires at least a bannerId or an interstitialId"},
        RefusalCase{"NKAmazonAds", "amazon", "{}", true, "NKAds :: Error :: NKAmazonAds requires appId"},
        RefusalCase{"NKMMedia", "mmedia", "{}", false, "NKAds :: Error :: NKMMedia requires at least a bannerId or an interstitialId"},
        RefusalCase{"NKMoPub", "mopub", "{}", false, "NKAds :: Error :: NKMoPub requires at least one bannerId or one interstitialId"},
        RefusalCase{"NKSmaato", "smaato", "{}", false, "NKAds :: Error :: NKSmaato requires at least one bannerId or one interstitialId"},
        RefusalCase{"NKStartApp", "startapp", R"({"devId": "d"})", true, "NKAds :: Error :: NKStartApp requires devId and appId"},
        RefusalCase{"NKStartApp", "startapp", R"({"devId": "d", "appId": "a", "phoneBannerSize": "huge"})", true,
                    "NKAds :: Error :: NKStartApp received unknown phoneBannerSize: huge"},
        RefusalCase{"NKChartboost", "chartboost", "{}", false, "NKChartboost - missing app info"},
        RefusalCase{"NKTapJoy", "tapjoy", "{}", true, ""},  // the build's secret key is enough
        RefusalCase{"NKVungle", "vungle", "{}", false, "NKVungle - missing app info"}),
    [](const auto& info) { return plumes::testing::caseName(info.param.module + std::string(info.param.withPlugin ? " plugin" : " none"), info.index); });

TEST_F(PluginNetworks, SecretsComeFromTheBuildAndADocumentsOnesAreIgnoredWithOneWarning) {
    start();
    auto chartboost = network("NKChartboost", "chartboost");
    // The appId is a plain id and may come from the document, but the signature beside it must be
    // passed over with a warning.
    const auto params = json(R"({"appId": "a", "appSignature": "from-the-document"})");
    chartboost->init(params, {});
    // The repeat shows that neither the plugin's init nor the warning happens a second time.
    chartboost->init(params, {});
    auto init = plugin("NKNChartboost").callsOf("init");
    ASSERT_EQ(init.size(), 1u);
    // The signature is the second argument of the plugin's init; the text from the document must
    // not turn up there.
    EXPECT_EQ(init[0][1], nk::Value("0000000000000000000000000000000000000000")) << "the build's signature";
    EXPECT_EQ(printed("NKAds :: Warning :: Network 'chartboost': 'appSignature' of the ads document is ignored"), 1u);
    auto playhaven = network("NKPlayhaven", "playhaven");
    playhaven->init(json(R"({"appToken": "t", "appSecret": "s"})"), {});
    // Each ignored key has a warning of its own, so one document with two such keys gives two
    // lines.
    EXPECT_EQ(printed("'appToken' of the ads document is ignored"), 1u);
    EXPECT_EQ(printed("'appSecret' of the ads document is ignored"), 1u);
    auto smaato = network("NKSmaato", "smaato");
    smaato->init(json(R"({"phoneBannerId": "p"})"), {});
    // The publisher goes first and the document's banner id second.
    EXPECT_EQ(plugin("NKNSmaato").callsOf("init")[0], (nk::Values{1100000000, "p"})) << "the build's publisher";
}

// One banner on one device. The extent is what the wrapper must assume when it turns an anchor
// into a position, and showArgsAfterXY holds whatever the plugin's showBanner gets after x and y.
struct SizeCase {
    const char* name;
    adnetstest::Device device;
    const char* module;
    const char* key;
    const char* plugin;
    const char* params;
    double width, height;  // the banner's extent, content units (from the bottom-centre anchor)
    nk::Values showArgsAfterXY;
};

class BannerSizes : public PluginNetworks, public ::testing::WithParamInterface<SizeCase> {};

// The wrapper takes an anchored point in content units, while the plugin is given the banner's top
// left corner. The test works that corner out from the expected extent, so a wrong size shows up
// as a wrong position.
TEST_P(BannerSizes, TheBottomCentreAnchorMovesTheBannerByItsExtent) {
    const SizeCase& c = GetParam();
    start("{}", c.device);
    auto n = network(c.module, c.key);
    ASSERT_EQ(initError(*n, json(c.params)), "");
    // Bottom centre at a point 200 right of and 150 below the visible screen's corner.
    const auto& screen = NKScreenDimensions::screen();
    // Measured from the visible corner and not from 0, so a wrapper that forgot to subtract
    // screenLeft or screenTop would be caught on screens where these are not 0.
    double x = screen.screenLeft + 200, y = screen.screenTop + 150;
    n->showBanner(x, y, NKAdNetwork::Anchor{0.5, 1}, [](bool, const std::string&) {});
    auto shown = plugin(c.plugin).callsOf("showBanner");
    ASSERT_EQ(shown.size(), 1u);
    // NKAmazonAds passes content coordinates on as they are, hence scale 1 and origin 0. The
    // others subtract the visible corner and divide by the scale.
    double scale = std::string(c.module) == "NKAmazonAds" ? 1 : NKNativeInfo::calculateQuarnToNativeScale().x;
    double originX = std::string(c.module) == "NKAmazonAds" ? 0 : screen.screenLeft;
    double originY = std::string(c.module) == "NKAmazonAds" ? 0 : screen.screenTop;
    // For a 320 by 50 banner the corner is 200 - 160 = 40 to the right and, on the next line, 150
    // - 50 = 100 down, each then divided by the scale.
    EXPECT_DOUBLE_EQ(shown[0][0].asNumber(), (x - 0.5 * c.width - originX) / scale) << c.name;
    EXPECT_DOUBLE_EQ(shown[0][1].asNumber(), (y - c.height - originY) / scale) << c.name;
    EXPECT_EQ(nk::Values(shown[0].begin() + 2, shown[0].end()), c.showArgsAfterXY) << c.name;
}

// On the iPad rows the factor 0.5 gives the extent in content units, so 728 by 90 counts as 364 by
// 45. The NKMMedia row keeps the phone's 320 by 50 although the name passed is smallBanner. The
// adx-2 row looks at NKNAdX-1 because the plugin's number does not follow the key: adx-2 is the
// only AdX network started there and gets the first plugin.
INSTANTIATE_TEST_SUITE_P(
    Devices, BannerSizes,
    ::testing::Values(
        SizeCase{"InMobi phone ignores the tablet size", adnetstest::kPhone, "NKInMobi", "inmobi", "NKNInMobi",
                 R"({"appId": "a", "tabletBannerSize": "largeBanner"})", 320, 50, {"phone"}},
        SizeCase{"InMobi iPad large", adnetstest::kIPad, "NKInMobi", "inmobi", "NKNInMobi",
                 R"({"appId": "a", "tabletBannerSize": "largeBanner"})", 728 * 0.5, 90 * 0.5, {"largeBanner"}},
        SizeCase{"InMobi iPad small by default", adnetstest::kIPad, "NKInMobi", "inmobi", "NKNInMobi",
                 R"({"appId": "a"})", 468 * 0.5, 60 * 0.5, {"smallBanner"}},
        SizeCase{"AdX iPad small is 480 wide", adnetstest::kIPad, "NKAdX", "adx-2", "NKNAdX-1",
                 R"({"bannerId": "b"})", 480 * 0.5, 60 * 0.5, {"smallBanner"}},
        SizeCase{"Amazon unconverted", adnetstest::kIPad, "NKAmazonAds", "amazon", "NKNAmazonAds",
                 R"({"appId": "a"})", 600 * 0.5, 90 * 0.5, {false, "smallBanner"}},
        SizeCase{"MMedia phone passes the tablet name", adnetstest::kPhone, "NKMMedia", "mmedia", "NKNMMedia",
                 R"({"bannerId": "b"})", 320, 50, {true, "smallBanner"}},
        SizeCase{"MoPub phone", adnetstest::kAndroidPhone, "NKMoPub", "mopub", "NKNMoPub",
                 R"({"phoneBannerId": "p"})", 320, 50, {"p", true}},
        SizeCase{"Smaato iPad", adnetstest::kIPad, "NKSmaato", "smaato", "NKNSmaato", R"({"tabletBannerId": "t"})",
                 728 * 0.5, 90 * 0.5, {false}},
        SizeCase{"StartApp small landscape", adnetstest::kPhone, "NKStartApp", "startapp", "NKNStartApp",
                 R"({"devId": "d", "appId": "a", "phoneBannerSize": "smallLandscape"})", 480, 50, {"smallLandscape"}},
        SizeCase{"AppLovin iPad keeps the phone banner", adnetstest::kIPad, "NKAppLovin", "applovin", "NKNAppLovin",
                 "{}", 320 * 0.5, 50 * 0.5, {}}),
    [](const auto& info) { return plumes::testing::caseName(info.param.name, info.index); });

// The size is looked up during init, before the plugin is started. The text names both the device
// kind and the setting, and it must come back unchanged on the second call.
TEST_F(PluginNetworks, AnUnknownTabletSizeFailsInMobisInitAtEveryCallNamingIt) {
    start("{}", adnetstest::kIPad);
    auto n = network("NKInMobi", "inmobi");
    const std::string error =
        "NKAds :: Error :: NKInMobi received unknown bannerSize: huge (tablet: true, info.tabletBannerSize: huge)";
    EXPECT_EQ(initError(*n, json(R"({"appId": "a", "tabletBannerSize": "huge"})")), error);
    EXPECT_EQ(initError(*n, json(R"({"appId": "a", "tabletBannerSize": "huge"})")), error);
    // Neither attempt got as far as the plugin.
    EXPECT_EQ(calls("NKNInMobi", "init"), 0u);
}

TEST_F(PluginNetworks, EachAdXKeyIsAnInstanceOfItsOwnOverAPluginOfItsOwn) {
    start();
    // Instances are kept by module and key together: two keys give two objects, and asking again
    // for the same key gives the same one.
    auto first = network("NKAdX", "adx-1"), second = network("NKAdX", "adx-2");
    EXPECT_NE(first, second);
    EXPECT_EQ(first, network("NKAdX", "adx-1"));
    first->init(json(R"({"bannerId": "b1", "interstitialId": "i1"})"), {});
    second->init(json(R"({"bannerId": "b2"})"), {});
    // The order of the two init calls decides which plugin each network gets, so adx-1 has to go
    // first for these names to match.
    EXPECT_EQ(plugin("NKNAdX-1").callsOf("init")[0], (nk::Values{"b1", "i1"}));
    // Only the banner id is compared, as this network was given no interstitial id.
    EXPECT_EQ(plugin("NKNAdX-2").callsOf("init")[0][0], nk::Value("b2"));
    std::vector<std::string> names;
    // The callback's second argument is the network's key, which tells the caller which of the two
    // AdX networks has answered.
    for (auto& n : {first, second}) n->showBanner(0, 0, std::nullopt, [&](bool, const std::string& name) { names.push_back(name); });
    // The plugins report a loaded banner on the run's clock, so the names are there only after it
    // has moved on.
    runFor(50);
    EXPECT_EQ(names, (std::vector<std::string>{"adx-1", "adx-2"}));
    // Without an interstitial id the second fails at once, without its plugin.
    bool answered = false, success = true;
    // The start value of success is true, so the false below can only come from the callback. No
    // time passes before the checks, which proves that the answer is immediate.
    second->prepareInterstitial("GameOverScreen", [&](bool ok, const NKAdNetwork::InterstitialPtr&) { answered = true, success = ok; });
    EXPECT_TRUE(answered);
    EXPECT_FALSE(success);
    EXPECT_EQ(calls("NKNAdX-2", "cacheInterstitial"), 0u);
}

TEST_F(PluginNetworks, ABuildWithoutPluginsSaysSoOncePerWrapperAndAnswersEveryCallAtOnce) {
    start(R"({"plugins": []})");
    // The plugin field holds the name the message about a missing plugin must show.
    struct Wrapper {
        const char* module;
        const char* key;
        const char* plugin;
        const char* params;
    };
    // NKInMobi, NKAmazonAds and NKStartApp get no ids here, though they demand them when their
    // plugin is present. For NKAdX the missing module is the factory that makes its plugins, not
    // one of the numbered plugins.
    const Wrapper wrappers[] = {
        {"NKInMobi", "inmobi", "NKNInMobi", "{}"},           {"NKAdX", "adx-1", "NKNAdXFactory", R"({"bannerId": "b"})"},
        {"NKAmazonAds", "amazon", "NKNAmazonAds", "{}"},     {"NKMMedia", "mmedia", "NKNMMedia", R"({"bannerId": "b"})"},
        {"NKMoPub", "mopub", "NKNMoPub", R"({"phoneBannerId": "b"})"},
        {"NKSmaato", "smaato", "NKNSmaato", R"({"phoneBannerId": "b"})"},
        {"NKStartApp", "startapp", "NKNStartApp", "{}"},     {"NKMobileCore", "mobilecore", "NKNMobileCore", "{}"},
        {"NKPlayhaven", "playhaven", "NKNPlayhaven", "{}"},  {"NKAppLovin", "applovin", "NKNAppLovin", "{}"},
        {"NKChartboost", "chartboost", "NKNChartboost", R"({"appId": "a"})"},
        {"NKTapJoy", "tapjoy", "NKNTapJoy", R"({"appId": "a"})"},
        {"NKVungle", "vungle", "NKNVungle", R"({"appId": "a"})"},
    };
    for (const auto& w : wrappers) {
        auto n = network(w.module, w.key);
        ASSERT_TRUE(n) << w.module;
        EXPECT_EQ(initError(*n, json(w.params)), "") << w.module;
        bool prepared = false;
        // The flag is read right after the call with no clock run in between, so a late answer
        // would count as none.
        n->prepareInterstitial("GameOverScreen", [&](bool ok, const NKAdNetwork::InterstitialPtr& ad) {
            prepared = true;
            EXPECT_FALSE(ok);
            EXPECT_FALSE(ad);
        });
        EXPECT_TRUE(prepared) << w.module;
        EXPECT_FALSE(n->getPreparedInterstitial("GameOverScreen")) << w.module;
        // Without a plugin to ask, any object passes as valid, even one this network never handed
        // out.
        EXPECT_TRUE(n->validateCache(std::make_shared<NKAdNetwork::InterstitialObject>())) << w.module;
        EXPECT_FALSE(n->hasOfferAvailable()) << w.module;
        // A video network has no report without its plugin; the others fail at once.
        const std::string module = w.module;
        bool video = module == "NKAppLovin" || module == "NKChartboost" || module == "NKTapJoy" || module == "NKVungle";
        int rewards = 0;
        // A refusal adds 1 and a reward 10, so the sum shows both kind and number: exactly 1 means
        // one refusal, 2 would mean two, and 0 that the callback was not called.
        n->showIncentivizedInterstitial([&](bool reward) { rewards += reward ? 10 : 1; }, true);
        EXPECT_EQ(rewards, video ? 0 : 1) << w.module;
        // NKMoPub and NKSmaato leave the banner callback uncalled, where the others report a
        // failure once.
        bool quiet = std::string(w.module) == "NKMoPub" || std::string(w.module) == "NKSmaato";
        int banners = 0;
        n->showBanner(10, 10, std::nullopt, [&](bool loaded, const std::string&) {
            ++banners;
            EXPECT_FALSE(loaded);
        });
        EXPECT_EQ(banners, quiet ? 0 : 1) << w.module;
        // One line per wrapper, although init and several other calls have each met the missing
        // plugin by now.
        EXPECT_EQ(printed(std::string("Quarn Enterprise: ") + w.plugin + " missing."), 1u) << w.module;
    }
    runFor(100);
    // Checked after the clock has run, so a delayed attempt to reach a plugin would show up as
    // well.
    EXPECT_TRUE(runtime.service<nk::ads::AdPlugins>().factory().calls().empty());
}

}  // namespace
