/*
 * Fetches an ad page over the network, stores it in a single file and shows that file in a web
 * popup over a touch-blocking plate. cacheScreen() does the fetch ahead of time and sets cached_;
 * showInterstitial() uses the stored page if it can and fetches otherwise. The screen name plays
 * no part, so one cached page serves whichever screen asks first. Both ways of closing meet in
 * finish(), which deletes the file and clears cached_, so a page is used for one showing. group_
 * marks that an ad is up.
 */
#include "nkquarnlibrary/NKAds/NKInterstitial/NKInterstitialHTML.hpp"

#include <cctype>
#include <cstdio>
#include <filesystem>

#include "engine/core/Runtime.hpp"
#include "engine/files/FileIO.hpp"
#include "engine/native/UrlOpener.hpp"
#include "engine/native/WebPopup.hpp"
#include "engine/net/Address.hpp"
#include "engine/net/Http.hpp"
#include "engine/time/TimerService.hpp"
#include "nkquarnlibrary/NKAds/NKDummyAdLooks.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"

namespace NKInterstitialHTML {

namespace {
// The delay between a link's request and the ad's close.
constexpr double kClickThroughMs = 10;

std::filesystem::path pagePath() { return nk::rt().pathForFile(kPageFile, nk::Directory::Temporary); }

void print(const std::string& text) { nk::rt().console().print(text); }
}  // namespace

// Works in two passes: line feeds first become CR LF pairs, then bytes other than letters, digits
// and spaces become percent codes. So "a", a line feed, then "b c" gives "a%0D%0Ab+c".
std::string encode(const std::string& value) {
    std::string lines;
    for (char c : value) {
        if (c == '\n') lines += "\r\n";
        else lines += c;
    }
    std::string out;
    // Read as unsigned because isalnum() is undefined for negative values, which bytes above 127
    // would be where char is signed.
    for (unsigned char c : lines) {
        if (std::isalnum(c)) {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            // Room for the percent sign, two hex digits and the closing null.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

void InterstitialHTML::init(const nk::Value& params, std::function<void()> didClick, std::function<void()> didClose) {
    requestUrl_ = nk::get(params, "requestUrl").asString("");
    // Anything but the exact text "POST" counts as GET, "post" included.
    requestType_ = nk::get(params, "requestType").asString("GET") == "POST" ? "POST" : "GET";
    requestParams_ = nk::get(params, "requestParams");
    didClick_ = std::move(didClick);
    didClose_ = std::move(didClose);
}

void InterstitialHTML::fetch(std::function<void(std::optional<std::string>)> done) {
    if (auto fault = nk::secureAddressFault(requestUrl_)) {
        print("NKInterstitialHTML :: Error :: requestUrl '" + requestUrl_ + "' refused: " + *fault);
        // The answer comes as any answer would: not within the call.
        auto& timers = nk::rt().service<nk::TimerService>();
        nk::TimerId id = timers.performWithDelay(0, [done](const nk::TimerEvent&) { done(std::nullopt); });
        // The scope holds the timer because its listener reaches this object through the callback.
        scope_.hold<&nk::TimerService::cancel, &nk::TimerService::isActive>(timers, id);
        return;
    }
    // Parameters join as "key=value&", so a = "1 2" and b = "3" give "a=1+2&b=3&" with the last
    // ampersand kept. GET carries them in the address with an empty body, POST the other way
    // round.
    std::string form;
    if (requestParams_.isTable()) {
        for (const auto& [key, value] : requestParams_.asTable()->entries()) {
            form += key.toString() + "=" + encode(value.toString()) + "&";
        }
    }
    std::string url = requestType_ == "GET" ? requestUrl_ + "?" + form : requestUrl_;
    std::string body = requestType_ == "POST" ? form : "";
    nk::rt().service<nk::Http>().request(url, requestType_, [done](const nk::HttpResponse& answer) {
        // An empty body counts as a failure too, so an empty page is not stored as an ad.
        if (answer.isError || answer.body.empty()) {
            done(std::nullopt);
        } else {
            done(answer.body);
        }
    }, body);
}

bool InterstitialHTML::store(const std::string& page) {
    auto written = nk::files::writeWholeFile(pagePath(), page);
    if (!written.ok()) print("NKInterstitialHTML :: Error :: cannot write " + pagePath().string());
    return written.ok();
}

void InterstitialHTML::cacheScreen(const std::string&) {
    // A failed fetch also clears cached_, and store() is then skipped, so the file on disk stays
    // as it was.
    fetch([this](std::optional<std::string> page) { cached_ = page && store(*page); });
}

void InterstitialHTML::showInterstitial(const std::string&, Loaded loaded) {
    // The file is looked for as well as the flag, since files in a temporary directory can vanish
    // between caching and showing. On this path the caller hears the result before
    // showInterstitial() returns; after a fetch it hears later.
    if (cached_ && std::filesystem::exists(pagePath())) {
        if (loaded) loaded(true);
        show();
        return;
    }
    fetch([this, loaded](std::optional<std::string> page) {
        bool ad = page && store(*page);
        if (loaded) loaded(ad);
        if (ad) show();
    });
}

void InterstitialHTML::show() {
    // A second request while an ad is up leaves the present one in place.
    if (group_) return;
    const auto& s = NKScreenDimensions::screen();
    group_ = nk::Group::create();
    auto background = NKDummyAdLooks::plate(s.screenLeft, s.screenTop, s.screenWidth, s.screenHeight);
    // The empty handler makes the plate take touches in the margin around the popup, so they do
    // not reach what lies beneath.
    NKDummyAdLooks::takeTouches(*background, [] {});
    group_->insert(background);
    group_->insert(NKDummyAdLooks::closeButton([this] { close(); }));
    NKDummyAdLooks::showInFront(group_);
    nk::WebPopupRequest request;
    // The inset comes off both sides: with 22 points, a 480 by 320 screen leaves a popup of 436 by
    // 276.
    request.x = s.screenLeft + kInset;
    request.y = s.screenTop + kInset;
    request.width = s.screenWidth - 2 * kInset;
    request.height = s.screenHeight - 2 * kInset;
    request.url = "file://" + pagePath().string();
    request.options = nk::Table::record({{"hasBackground", true},
                                         {"urlRequest", nk::makeFunction1([this](const nk::Values& a) {
                                              return nk::Value(urlRequest(nk::get(nk::arg(a, 0), "url").asString("")));
                                          })}});
    nk::rt().service<nk::WebPopup>().show(request);
}

bool InterstitialHTML::urlRequest(const std::string& url) {
    // The page itself has to pass first, because its own address also begins with "file:" and
    // would be turned down by the next test.
    if (url == "file://" + pagePath().string()) return true;
    if (url.rfind("file:", 0) == 0 || !group_) return false;
    auto& timers = nk::rt().service<nk::TimerService>();
    // The close waits for a timer so that the popup gets its answer of false before finish()
    // cancels it.
    nk::TimerId id = timers.performWithDelay(kClickThroughMs, [this, url](const nk::TimerEvent&) {
        finish(true);
        (void)nk::rt().service<nk::UrlOpener>().open(url);
    });
    scope_.hold<&nk::TimerService::cancel, &nk::TimerService::isActive>(timers, id);
    return false;
}

void InterstitialHTML::finish(bool clickThrough) {
    // The close button and a pending link timer can both arrive here; the first one clears group_,
    // so the ad is reported once, as a click or as a close.
    if (!group_) return;
    NKDummyAdLooks::removeFrontGroup(group_);
    group_.reset();
    nk::rt().service<nk::WebPopup>().cancel();
    std::error_code ec;
    // With the error code given, a file that is already gone raises no exception.
    std::filesystem::remove(pagePath(), ec);
    cached_ = false;
    // Copied and called after the state is cleared, so the callback may start another interstitial
    // or call init() again without disturbing this call.
    auto report = clickThrough ? didClick_ : didClose_;
    if (report) report();
}

nk::Value moduleValue() { return nk::Value(std::make_shared<InterstitialHTML>()); }

}  // namespace NKInterstitialHTML
