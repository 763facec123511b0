#pragma once
// The debug interstitial network "dummyInterstitial" (module
// "nkquarnlibrary.NKAds.NKInterstitial.NKDummyInterstitial"): an ad per
// screen, ready 1500 to 2500 ms after it is asked for (at once when one is
// stored); a full-screen grey page whose text names the screen along its
// diagonal, closed by the close button. A touch on the page runs the
// click-through and closes it. It never fails.
#include <map>
#include <memory>
#include <string>

#include "engine/core/Scope.hpp"
#include "engine/display/Group.hpp"
#include "nkquarnlibrary/NKAds/NKAdNetwork.hpp"
#include "nkquarnlibrary/NKAds/NKAdsTimers.hpp"

namespace NKDummyInterstitial {

inline constexpr double minDelay = 1500;
inline constexpr double maxDelay = 2500;

// One dummy ad: its page, off the display until shown.
class DummyAd : public NKAdNetwork::InterstitialObject, public std::enable_shared_from_this<DummyAd> {
public:
    DummyAd(const std::string& screen, std::function<void()> onClose);
    ~DummyAd() override;
    void show();
    // Removes the page and tells the mediation (once).
    void close();
    void discard();
    const nk::GroupPtr& page() const { return page_; }

private:
    nk::GroupPtr page_;
    std::function<void()> onClose_;
    // While shown, nobody else may hold the ad: its page keeps it until it closes.
    std::shared_ptr<DummyAd> whileShown_;
};

class DummyInterstitial : public NKAdNetwork::Network {
public:
    bool init(const nk::Value& config, const NKAdNetwork::Callbacks& callbacks) override;
    void prepareInterstitial(const std::string& screen, PrepareCallback callback) override;
    void displayInterstitial(const NKAdNetwork::InterstitialPtr& ad, const std::string& screen) override;
    NKAdNetwork::InterstitialPtr getPreparedInterstitial(const std::string& screen) override;
    bool validateCache(const NKAdNetwork::InterstitialPtr& ad) override;

private:
    std::shared_ptr<DummyAd> build(const std::string& screen);

    nk::Scope scope_;
    NKAds::Timers timers_{scope_};
    std::map<std::string, std::shared_ptr<DummyAd>> interstitialStorage_;
    std::function<void()> close_;
};

nk::Value moduleValue();

}  // namespace NKDummyInterstitial
