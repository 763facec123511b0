#pragma once
// One ad plugin of the app's native part as a scriptable stand-in: the
// functions of its module record (AdPluginNames), each call kept and traced;
// reports back through the functions registered with it, on the run's clock,
// as its scenario section says (AdPluginSettings), each report traced
// ("service: <ms> NKNInMobi -> interstitialLoaded {...}"). Its views show in
// the window and take the mouse.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ads/AdPluginSettings.hpp"
#include "engine/ads/AdViews.hpp"
#include "engine/core/Scope.hpp"
#include "engine/native/RecordingPlugin.hpp"

namespace nk::ads {

class AdPlugin {
public:
    AdPlugin(Runtime& runtime, std::string name, const std::vector<std::string>& operations);
    AdPlugin(const AdPlugin&) = delete;
    AdPlugin& operator=(const AdPlugin&) = delete;

    const std::string& name() const { return recorder_.name(); }
    const std::vector<RecordingPlugin::Call>& calls() const { return recorder_.calls(); }
    std::vector<Values> callsOf(const std::string& operation) const { return recorder_.callsOf(operation); }
    Value moduleValue() { return recorder_.moduleValue(); }

    // What shows now.
    const FullScreenView* fullScreenView() const { return view_.get(); }
    bool showingBanner() const { return banner_ != nullptr; }
    // The player's click on the full-screen view's close button.
    void closeByPlayer();

private:
    Value act(const std::string& operation, const Values& args);
    void after(int ms, std::function<void()> fn);
    // Traces and calls the function registered through `registration` (its
    // `index`-th argument), when there is one.
    void report(const std::string& event, const Value& detail, const char* registration, const Values& args,
                std::size_t index = 0);
    Value registered(const char* registration, std::size_t index = 0) const;

    void cacheInterstitial(const Value& placement);
    void reportInterstitial(bool loaded, const Value& placement);
    void showInterstitial(const Value& placement);
    void showBanner(double x, double y);
    void reportBanner(bool loaded);
    void blockUI();
    void showVideo(const Value& reportTo, bool closable);
    void showMoreGames();
    void openView(const std::string& title, bool closable, std::function<void(bool byPlayer)> onEnd,
                  std::optional<int> endsAfter);
    void endView(bool byPlayer);
    bool offerAvailable() const { return !settings_.offers || *settings_.offers > 0; }

    Runtime& runtime_;
    RecordingPlugin recorder_;
    AdPluginSettings settings_;
    std::map<std::string, Values> registrations_;
    std::map<std::string, bool> ready_;  // by placement ("" for a single slot)
    std::unique_ptr<FullScreenView> view_;
    std::function<void(bool byPlayer)> onViewEnd_;
    std::unique_ptr<BannerView> banner_;
    Scope scope_;
    Scope bannerScope_;  // the timers of the banner on screen
    Scope viewScope_;    // the timers of the full-screen view
};

}  // namespace nk::ads
