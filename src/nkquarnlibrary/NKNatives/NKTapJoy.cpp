/*
 * Connects TapJoy interstitials and rewarded videos, without banners, to the shared plugin
 * wrapper. Init starts the plugin and registers its reports; the rewarded video is set up by a
 * separate call, and showing one hands the plugin a reporter for the outcome.
 */
#include "nkquarnlibrary/NKNatives/NKTapJoy.hpp"

#include "engine/core/Error.hpp"
#include "nkquarnlibrary/NKNatives/NKAdSecrets.hpp"
#include "nkquarnlibrary/NKNatives/NKPluginNetwork.hpp"

namespace NKTapJoy {

namespace {

class TapJoy : public NKPluginNetwork::Wrapper {
public:
    explicit TapJoy(nk::Value plugin) : Wrapper(std::move(plugin), "tapjoy", Banners::None) {}

    bool init(const nk::Value& params, const NKAdNetwork::Callbacks& callbacks) override {
        registerMediation(callbacks);
        if (inited_) return true;
        nk::Value appId = nk::get(params, "appId");
        nk::Value secretKey = NKAdSecrets::secret(name_, "secretKey", params);
        if (!NKPluginNetwork::present(appId) && !NKPluginNetwork::present(secretKey))
            throw nk::Error("NKTapJoy - missing appId or secretKey");
        // Tested after the credentials, so a configuration that has neither of them throws even
        // where the plugin is absent.
        if (!hasPlugin()) return false;
        call("init", {appId, secretKey});
        registerReports(false, true);
        registerVideoNotifications();
        inited_ = true;
        return true;
    }

    void additionalIncentivizedSetup(const nk::Value& incentivizedParams) override {
        if (!hasPlugin()) return;
        nk::Value location = nk::get(incentivizedParams, "location");
        call("registerIncentivizedVideoCallback", {rewardReporter()});
        call("setupIncentivizedVideo", {location.isNil() ? nk::Value("RewardedVideo") : location});
    }

    void showIncentivizedInterstitial(std::function<void(bool)> callback, bool showCloseButton) override {
        if (!hasPlugin()) return;
        // Stored before the plugin is called, so the callback is in place should the outcome be
        // reported at once. Without a plugin it is neither kept nor called.
        pendingReward_ = std::move(callback);
        call("showIncentivizedInterstitial", {rewardReporter(), showCloseButton});
    }

protected:
    // The screen name itself serves as the placement, with no lookup in the configuration.
    std::optional<std::string> placementOf(const std::string& screen) const override { return screen; }
};

}  // namespace

nk::Value moduleValue() { return NKPluginNetwork::moduleOver<TapJoy>(kPluginName); }

}  // namespace NKTapJoy
