#pragma once
// NKInterstitialHTML: an interstitial of the older interface that fetches an
// HTML house ad from the configured address (https only) and shows it full
// screen, in a web popup inset from the screen's edges, with a close button.
// The page is the file "interstitialHTML.html" of the temporary directory,
// removed when the ad closes. Navigation is off: a link to another address
// closes the ad as a click-through and opens in the browser; local files
// other than the page never load.
#include <optional>

#include "engine/core/Scope.hpp"
#include "engine/display/Group.hpp"
#include "nkquarnlibrary/NKAds/NKInterstitial/NKOlderInterstitial.hpp"

namespace NKInterstitialHTML {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKAds.NKInterstitial.NKInterstitialHTML";
inline constexpr const char* kPageFile = "interstitialHTML.html";
// The web popup's inset from every screen edge, points.
inline constexpr double kInset = 22;

// A request parameter's value as a form encodes it.
std::string encode(const std::string& value);

class InterstitialHTML : public NKOlderInterstitial::Module {
public:
    std::string typeName() const override { return "NKInterstitialHTML"; }
    // Reads `requestUrl`, `requestType` ("GET" or "POST") and `requestParams`.
    void init(const nk::Value& networkParams, std::function<void()> didClick, std::function<void()> didClose) override;
    void showInterstitial(const std::string& screen, Loaded loadedAdCallback) override;
    void cacheScreen(const std::string& screen) override;
    void interstitialEnabled(bool enabled) { enabled_ = enabled; }

    // What the web popup asks before it loads an address: whether to load it inside.
    bool urlRequest(const std::string& url);
    // The close button's release.
    void close() { finish(false); }
    bool showing() const { return group_ != nullptr; }

private:
    // Fetches the ad: `done` gets the page, or nothing.
    void fetch(std::function<void(std::optional<std::string> page)> done);
    bool store(const std::string& page);
    void show();
    void finish(bool clickThrough);

    std::string requestUrl_, requestType_ = "GET";
    nk::Value requestParams_;
    std::function<void()> didClick_, didClose_;
    bool cached_ = false;
    bool enabled_ = false;
    nk::GroupPtr group_;
    nk::Scope scope_;  // the fetch's and the click-through's timers
};

nk::Value moduleValue();

}  // namespace NKInterstitialHTML
