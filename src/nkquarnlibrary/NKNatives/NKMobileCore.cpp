/*
 * Shows one network's interstitials and, on Android, keeps the back key from the app while an ad
 * is up. Showing an ad first inserts a listener that does nothing; the plugin's close report
 * starts a short timer that removes it and then tells the mediation. The same function object,
 * swallow_, serves both steps.
 */
#include "nkquarnlibrary/NKNatives/NKMobileCore.hpp"

#include "engine/core/Runtime.hpp"
#include "engine/core/Scope.hpp"
#include "engine/time/TimerService.hpp"
#include "nkquarnlibrary/NKBackKeyListeners.hpp"
#include "nkquarnlibrary/NKDevices.hpp"
#include "nkquarnlibrary/NKNatives/NKPluginNetwork.hpp"

namespace NKMobileCore {

namespace {

// How long after the close the back key stays held, so the press that closed
// the ad reaches no screen.
constexpr double kReleaseMs = 10;

class MobileCore : public NKPluginNetwork::Wrapper {
public:
    explicit MobileCore(nk::Value plugin)
        : Wrapper(std::move(plugin), "mobilecore", Banners::None),
          swallow_(nk::makeFunction([](const nk::Values&) { return nk::Values{}; }, "NKMobileCore.backKey")) {}

    bool init(const nk::Value&, const NKAdNetwork::Callbacks& callbacks) override {
        if (hasPlugin()) {
            std::function<void()> close = callbacks.interstitialClose;
            // Calling an empty std::function throws, and the back key has to be released even when
            // the mediation gave no close callback.
            if (!close) close = [] {};
            call("registerInterstitialClosedCallback", {reporter([close](Wrapper& w, const nk::Values&) {
                     // The cast holds because reporter passes the wrapper that registered the
                     // function, which here is a MobileCore.
                     static_cast<MobileCore&>(w).releaseBackKeyLater();
                     close();
                 })});
        }
        if (inited_ || !hasPlugin()) return inited_;
        call("init");
        registerReports(false, true);
        inited_ = true;
        return true;
    }

protected:
    void showOnPlugin(const std::string& screen, const std::optional<std::string>& placement) override {
        // Inserted before the plugin is asked, so the key is already held when the ad appears.
        if (NKDevices::platform().android) NKBackKeyListeners::insertBackKeyListener(swallow_);
        Wrapper::showOnPlugin(screen, placement);
    }

private:
    void releaseBackKeyLater() {
        if (!NKDevices::platform().android) return;
        auto& timers = nk::rt().service<nk::TimerService>();
        nk::TimerId id = timers.performWithDelay(kReleaseMs, [this](const nk::TimerEvent&) {
            NKBackKeyListeners::removeBackKeyListener(swallow_);
        });
        // The timer's function uses this wrapper, so its id is handed to scope_ together with the
        // means to cancel it.
        scope_.hold<&nk::TimerService::cancel, &nk::TimerService::isActive>(timers, id);
    }

    nk::FunctionPtr swallow_;  // a back-key listener that does nothing
    nk::Scope scope_;
};

}  // namespace

nk::Value moduleValue() { return NKPluginNetwork::moduleOver<MobileCore>(kPluginName); }

}  // namespace NKMobileCore
