/*
 * Shows interstitials, rewarded videos and a more-games view through the native plugin, and gives
 * the back key to whichever view is up. Each show inserts forwarder_ as a back-key listener before
 * calling the plugin; the closed callbacks and beforeReward() remove it. The network has no
 * banners.
 */
#include "nkquarnlibrary/NKNatives/NKChartboost.hpp"

#include "engine/core/Error.hpp"
#include "nkquarnlibrary/NKBackKeyListeners.hpp"
#include "nkquarnlibrary/NKNatives/NKAdSecrets.hpp"
#include "nkquarnlibrary/NKNatives/NKPluginNetwork.hpp"

namespace NKChartboost {

namespace {

class Chartboost : public NKPluginNetwork::Wrapper {
public:
    // The forwarder copies plugin_ from the base, because the constructor's own argument has been
    // moved from by then. It is made once and kept, so that the listener removed is the one
    // inserted.
    explicit Chartboost(nk::Value plugin)
        : Wrapper(std::move(plugin), "chartboost", Banners::None),
          // While one of its views is up the back key is the view's: the
          // plugin's own handling when it has one, else nothing.
          forwarder_(nk::makeFunction([plugin = plugin_](const nk::Values&) {
              nk::Value pressed = nk::get(plugin, "backKeyPressed");
              return pressed.isFunction() ? pressed.call() : nk::Values{};
          }, "NKChartboost.backKey")) {}

    bool init(const nk::Value& params, const NKAdNetwork::Callbacks& callbacks) override {
        if (hasPlugin()) {
            if (callbacks.bannerBlockUI) registerMediation(callbacks, true, false);
            if (callbacks.interstitialClose) {
                // The close report has a callback of its own so that the back key is released
                // before the mediation hears of it: close() might show another view, whose hold
                // must not be undone afterwards.
                auto close = callbacks.interstitialClose;
                call("registerInterstitialClosedCallback", {reporter([close](Wrapper& w, const nk::Values&) {
                         // The cast relies on the reporter passing the wrapper that registered it.
                         static_cast<Chartboost&>(w).releaseBackKey();
                         close();
                     })});
            }
        }
        if (inited_) return true;
        nk::Value appId = nk::get(params, "appId");
        // The signature comes from the build; params is passed only so that a copy in the ads
        // document draws the warning.
        nk::Value signature = NKAdSecrets::secret(name_, "appSignature", params);
        // Tested before the plugin, so missing app info throws even where no plugin exists.
        if (!NKPluginNetwork::present(appId) || !NKPluginNetwork::present(signature))
            throw nk::Error("NKChartboost - missing app info");
        if (!hasPlugin()) return false;
        call("init", {appId, signature});
        registerReports(false, true);
        registerVideoNotifications();
        inited_ = true;
        return true;
    }

    void registerMoreGamesClosedListener(std::function<void()> listener) override {
        if (!hasPlugin()) return;
        call("registerMoreGamesClosedCallback", {reporter([listener](Wrapper& w, const nk::Values&) {
                 // Released before the listener runs, for the same reason as with interstitials.
                 static_cast<Chartboost&>(w).releaseBackKey();
                 if (listener) listener();
             })});
    }

    void showMoreGames() override {
        if (!hasPlugin()) return;
        holdBackKey();
        call("showMoreGames");
    }

    void additionalIncentivizedSetup(const nk::Value&) override {
        if (!hasPlugin()) return;
        call("registerIncentivizedVideoCallback", {rewardReporter()});
        call("setupIncentivizedVideo");
    }

    void showIncentivizedInterstitial(std::function<void(bool)> callback, bool showCloseButton) override {
        if (!hasPlugin()) return;
        // Stored before the plugin is called, so a reward reported during that call finds its
        // callback.
        pendingReward_ = std::move(callback);
        holdBackKey();
        call("showIncentivizedInterstitial", {rewardReporter(), showCloseButton});
    }

protected:
    // The screen's name serves as the placement, unchanged.
    std::optional<std::string> placementOf(const std::string& screen) const override { return screen; }

    void showOnPlugin(const std::string& screen, const std::optional<std::string>& placement) override {
        // Held before the base shows anything, so a back press cannot slip past the view.
        holdBackKey();
        Wrapper::showOnPlugin(screen, placement);
    }

    void beforeReward() override { releaseBackKey(); }

private:
    void holdBackKey() { NKBackKeyListeners::insertBackKeyListener(forwarder_); }
    void releaseBackKey() { NKBackKeyListeners::removeBackKeyListener(forwarder_); }

    nk::FunctionPtr forwarder_;
};

}  // namespace

nk::Value moduleValue() { return NKPluginNetwork::moduleOver<Chartboost>(kPluginName); }

}  // namespace NKChartboost
