// The remote ads document as the front receives it: read, handed to the
// mediations (the debug networks stand in for the native ones when it asks
// for debug), then each kind asked for while the loads and their timers run.
#include <filesystem>

#include "engine/net/Http.hpp"
#include "nkquarnlibrary/NKAds.hpp"
#include "nkquarnlibrary/NKAds/NKInterstitial.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "targets/FuzzRuntime.hpp"
#include "targets/FuzzTargets.hpp"

namespace fuzz {

void adsDocument(const std::uint8_t* data, std::size_t size) {
    std::string text = inputText(data, size);
    // The document arrives once per launch: each input gets its own runtime.
    auto runtime = makeRuntime();
    runtime->service<nk::Http>().setResponder([&text](const std::string&, const std::string&) {
        nk::HttpResponse r;
        r.isError = false;
        r.status = 200;
        r.body = text;
        return r;
    });
    NKRequire::require("NKConfig");
    NKRequire::require("nkquarnlibrary.NKAds");
    runtime->frame(16);
    nk::Value screens = NKAds::adsConfiguration()["types"]["interstitials"];
    for (const char* tag : {"HomeScreen", "GameOverScreen", "defaultScreen", "unlisted"}) NKAds::showInterstitial(tag);
    if (screens.isTable()) {
        screens.asTable()->forEach([](const nk::Value& tag, const nk::Value&) { NKAds::showInterstitial(tag.asString("")); });
    }
    NKAds::showBanner();
    NKAds::showIncentivizedOffer([](bool) {}, NKAds::kNKAdsIncentivizedInterstitialType);
    NKAds::showMoreGames();
    runtime->runFor(20000, 250);
    NKInterstitial::mediation().printDebugInformation();
    std::filesystem::remove_all(runtime->directory(nk::Directory::Documents));
}

}  // namespace fuzz
