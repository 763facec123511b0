#pragma once
// The common part of the ad-network wrappers over native plugins: the banner
// and interstitial interface as the model wrapper (NKInMobi) does it, which
// the other wrappers take over step by step and adjust where their network
// differs. The plugin is the module record taken when the wrapper's module
// loaded (none: every operation gives its answer for an absent plugin); the
// plugin reports through functions the wrapper registers with it, which do
// nothing once the wrapper has gone.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Value.hpp"
#include "nkquarnlibrary/NKAds/NKAdNetwork.hpp"

namespace NKPluginNetwork {

using NKAdNetwork::InterstitialPtr;

// The banner's extent: a nominal size in the plugin's units.
struct Size {
    double width, height;
};

// A parameter the network needs: present unless nil or the empty text.
bool present(const nk::Value& v);
// The text of a parameter for a message ("nil" when absent).
std::string shown(const nk::Value& v);

class Wrapper : public NKAdNetwork::Network {
public:
    enum class Banners { Offered, None };
    // `name` is the network's name in its reports. A network without banners
    // fails every banner at once.
    Wrapper(nk::Value plugin, std::string name, Banners banners = Banners::Offered);

    void showBanner(double x, double y, const std::optional<NKAdNetwork::Anchor>& anchor, BannerReport report) override;
    void hideBanner() override;
    void prepareInterstitial(const std::string& screen, PrepareCallback callback) override;
    void displayInterstitial(const InterstitialPtr& ad, const std::string& screen) override;
    InterstitialPtr getPreparedInterstitial(const std::string& screen) override;
    bool validateCache(const InterstitialPtr& ad) override;
    bool hasOfferAvailable() override;

protected:
    bool hasPlugin() const { return plugin_.isTable(); }
    // Calls the plugin's function (nothing without the plugin or the function).
    nk::Values call(const char* function, const nk::Values& args = {});
    // The plugin's answer as a flag: anything but true counts as false.
    bool ask(const char* function, const nk::Values& args = {});
    // A function for the plugin that reaches this wrapper while it lives.
    nk::Value reporter(std::function<void(Wrapper&, const nk::Values&)> fn);

    // Registers the mediation's `blockUI` and `close` (those given and wanted).
    void registerMediation(const NKAdNetwork::Callbacks& callbacks, bool blockUI = true, bool close = true);
    // Registers the wrapper's own banner and interstitial reports.
    void registerReports(bool banner, bool interstitial);
    // Registers the start and stop of video ads, posted as notifications.
    void registerVideoNotifications();
    // The wrapper's reward report, for registration or as the plugin's argument.
    nk::Value rewardReporter();
    void setExtent(Size nominal);
    // Plays a rewarded video as the networks that take over the screen for it
    // do: the callback pending, kNKWillBlockUI posted, then the plugin asked.
    void playBlockingVideo(std::function<void(bool)> callback, bool showCloseButton);

    // The anchor step, then the banner's top-left corner in the plugin's units.
    std::pair<double, double> anchoredBannerPoint(double x, double y, const std::optional<NKAdNetwork::Anchor>& anchor);

    // ---- hooks of the banner and interstitial steps ----
    // The banner's top-left corner in the plugin's units.
    virtual std::pair<double, double> bannerPoint(double x, double y);
    // Calls the plugin's showBanner with the network's arguments.
    virtual void showBannerOnPlugin(double x, double y) { call("showBanner", {x, y, bannerSize_}); }
    // Whether an interstitial can be asked for (an interstitial id is known).
    virtual bool interstitialConfigured() const { return true; }
    // The plugin's placement for a screen; none for a single-slot network.
    virtual std::optional<std::string> placementOf(const std::string& screen) const {
        (void)screen;
        return std::nullopt;
    }
    // Calls the plugin's showInterstitial for the held ad of `screen`.
    virtual void showOnPlugin(const std::string& screen, const std::optional<std::string>& placement);
    // What a reward report does before and after the pending rewarded callback.
    virtual void beforeReward() {}
    virtual void afterReward() {}

    // The ad held for a screen (the one ad of a single-slot network).
    InterstitialPtr heldFor(const std::string& screen) const;
    void onBannerReport(bool loaded);
    void onInterstitialReport(bool loaded, const nk::Value& placement);
    void onReward(bool giveReward);

    nk::Value plugin_;
    std::string name_;
    bool inited_ = false;
    std::string bannerSize_ = "phone";
    double adWidth_ = 320, adHeight_ = 50;
    BannerReport pendingBanner_;
    PrepareCallback pendingInterstitial_;
    std::function<void(bool)> pendingReward_;
    InterstitialPtr held_;                          // a single-slot network's ad
    std::map<std::string, InterstitialPtr> heldBy_;  // a per-placement network's, by screen
    std::map<std::string, std::string> screenOf_;    // the screen of each placement asked for

private:
    bool banners_;
    // The wrapper as the functions given to the plugin see it: they outlive it.
    std::shared_ptr<Wrapper*> token_;
};

// A wrapper module over the plugin `pluginName`, taken now: one `W(plugin)`
// per network key.
template <class W>
nk::Value moduleOver(const char* pluginName);

// The nominal banner size of a size name in a table of names; none when the
// name is unknown.
std::optional<Size> nominalSize(const std::map<std::string, Size>& sizes, const std::string& name);

// A network with a banner id and an interstitial id, at least one of them
// required also without the plugin: no banner id, banners fail at once; no
// interstitial id, interstitials do.
class IdNetwork : public Wrapper {
public:
    using Wrapper::Wrapper;
    void showBanner(double x, double y, const std::optional<NKAdNetwork::Anchor>& anchor, BannerReport report) override;

protected:
    // Reads `bannerId` and `interstitialId`; throws naming `wrapper` without both.
    void readIds(const nk::Value& params, const std::string& wrapper);
    bool interstitialConfigured() const override { return present(interstitialId_); }
    nk::Value bannerId_, interstitialId_;
};

// A network whose ids depend on the device class ("phoneBannerId",
// "tabletInterstitialId", ...), one of the four required also without the
// plugin; banners 320 x 50 on phones, 728 x 90 on tablets. Without the plugin
// a banner gets no report at all; a banner without a callback keeps the
// pending one.
class ClassIdNetwork : public IdNetwork {
public:
    using IdNetwork::IdNetwork;
    void showBanner(double x, double y, const std::optional<NKAdNetwork::Anchor>& anchor, BannerReport report) override;

protected:
    // Reads the ids of the device's class; throws naming `wrapper` without any.
    void readIds(const nk::Value& params, const std::string& wrapper);
    bool phone_ = true;
};

nk::Value takePlugin(const char* pluginName);

template <class W>
nk::Value moduleOver(const char* pluginName) {
    nk::Value plugin = takePlugin(pluginName);
    return NKAdNetwork::moduleValue([plugin](const std::string&) { return std::make_shared<W>(plugin); });
}

}  // namespace NKPluginNetwork
