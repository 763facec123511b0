#pragma once
// A runtime with every module registered, the store document served from
// memory, and test doubles of ad networks installed under the wrappers'
// module paths. A double answers as it is told: at once, after a delay,
// never, twice or with a failure.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "src/StartupFixture.hpp"
#include "engine/core/Json.hpp"
#include "engine/net/Http.hpp"
#include "nkquarnlibrary/NKAds/NKAdNetwork.hpp"
#include "nkquarnlibrary/NKAds/NKAdsTimers.hpp"
#include "nkquarnlibrary/NKRequire.hpp"

namespace adstest {

// A record written as JSON.
inline nk::Value json(const std::string& text) { return *nk::json::decode(text); }

enum class Answer { Now, Later, Never, Twice, Fail };

class DoubleNetwork : public NKAdNetwork::Network {
public:
    // Interstitials.
    Answer answer = Answer::Now;
    double delayMs = 0;        // for Later
    bool refuseInit = false;   // init throws
    bool withScreen = false;   // the ad belongs to the screen asked for
    bool offer = true;         // rewarded: an offer is ready
    bool bannerLoads = true;   // banners: the load succeeds
    bool bannerAnswers = true; // banners: the load reports at all
    bool validates = true;

    int inits = 0, prepares = 0, displays = 0, bannerShows = 0, bannerHides = 0, videos = 0;
    std::vector<std::string> preparedScreens;
    NKAdNetwork::Callbacks callbacks;
    PrepareCallback lastPrepare;
    BannerReport lastBannerReport;
    std::function<void(bool)> lastVideo;
    std::optional<NKAdNetwork::Anchor> lastAnchor;
    double lastX = 0, lastY = 0;
    bool lastCloseButton = false;

    bool init(const nk::Value&, const NKAdNetwork::Callbacks& given) override {
        ++inits;
        if (refuseInit) throw std::runtime_error("no plugin");
        if (given.interstitialClose) callbacks = given;
        if (given.bannerBlockUI) callbacks.bannerBlockUI = given.bannerBlockUI;
        return true;
    }

    void prepareInterstitial(const std::string& screen, PrepareCallback callback) override {
        ++prepares;
        preparedScreens.push_back(screen);
        lastPrepare = callback;
        auto ad = std::make_shared<NKAdNetwork::InterstitialObject>();
        if (withScreen) ad->screen = screen;
        switch (answer) {
            case Answer::Now: callback(true, ad); break;
            case Answer::Twice: callback(true, ad); callback(true, ad); break;
            case Answer::Fail: callback(false, nullptr); break;
            case Answer::Never: break;
            case Answer::Later: timers_.after(delayMs, [callback, ad] { callback(true, ad); }); break;
        }
    }
    void displayInterstitial(const NKAdNetwork::InterstitialPtr&, const std::string&) override { ++displays; }
    bool validateCache(const NKAdNetwork::InterstitialPtr&) override { return validates; }

    void showBanner(double x, double y, const std::optional<NKAdNetwork::Anchor>& anchor, BannerReport report) override {
        ++bannerShows;
        lastX = x, lastY = y, lastAnchor = anchor;
        lastBannerReport = report;
        if (bannerAnswers) report(bannerLoads, "");
    }
    void hideBanner() override { ++bannerHides; }

    bool hasOfferAvailable() override { return offer; }
    void showIncentivizedInterstitial(std::function<void(bool)> callback, bool showCloseButton) override {
        ++videos;
        lastCloseButton = showCloseButton;
        lastVideo = callback;
    }

private:
    nk::Scope scope_;
    NKAds::Timers timers_{scope_};
};

class AdsFixture : public startuptest::StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        NKRequire::require("Constants");
        NKRequire::require("config");
    }

    // A double under the wrapper module path (under "nkquarnlibrary."), every key one network.
    std::shared_ptr<DoubleNetwork> install(const std::string& module) {
        auto network = std::make_shared<DoubleNetwork>();
        installAs(module, network);
        return network;
    }
    void installAs(const std::string& module, const std::shared_ptr<DoubleNetwork>& network) {
        std::string path = "nkquarnlibrary." + module;
        doubles_.push_back(network);
        // Weak: the registry outlives the runtime's timers, which a double holds.
        std::weak_ptr<DoubleNetwork> held = network;
        auto loader = [held](const std::string&) {
            return NKAdNetwork::moduleValue([held](const std::string&) -> NKAdNetwork::NetworkPtr { return held.lock(); });
        };
        if (this->loader().isRegistered(path)) {
            this->loader().replaceModule(path, loader);
        } else {
            this->loader().registerModule(path, loader);
        }
    }

    // Serves `body` (status 200) as every address's answer; `asked` counts the GETs.
    void serve(const std::string& body) {
        runtime.service<nk::Http>().setResponder([this, body](const std::string& method, const std::string& url) {
            asked.push_back(method + " " + url);
            nk::HttpResponse r;
            r.isError = false;
            r.status = 200;
            r.body = body;
            return r;
        });
    }
    // Loads the front and delivers the document.
    void loadAds(const std::string& body) {
        serve(body);
        NKRequire::require("nkquarnlibrary.NKAds");
        runtime.frame(16);
    }
    // Runs in 1 ms frames, so timers fire on their millisecond.
    void runFor(double ms) { runtime.runFor(ms, 1); }
    std::size_t printed(const std::string& text) { return runtime.console().count(text); }

    std::vector<std::string> asked;

private:
    std::vector<std::shared_ptr<DoubleNetwork>> doubles_;
};

}  // namespace adstest
