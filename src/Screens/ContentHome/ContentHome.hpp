#pragma once
// ContentHome (module "Screens.ContentHome.ContentHome",
// `homeContentScriptFile`): the first screen of the app. The title picture is
// the start button (a touch ending on it leaves along the player's road,
// HomeStart; the menu music goes on into the tutorial of a first play and
// stops for the map); "Tap to start" pulses on the strip of buttons: options
// (pushed over the home after a fade to black), like (the game's page on the
// social network), remove ads (the ad-free product through the store, shown
// while it is not bought), more games (NKMoreGames). While it runs it asks for
// the "HomeScreen" interstitial (unless ad-free), the back key's last routine
// is the quit confirmation and the menu music plays; its stop withdraws any
// interstitial still loading.
#include <memory>

#include "nkquarnlibrary/NKContentStack.hpp"
#include "nkquarnlibrary/widgetLibrary/widget.hpp"

namespace ContentHome {

inline constexpr const char* kRemoveAdsProduct = "kProductRemoveAds";
inline constexpr double kPulsePeriod = 1600;

class Home : public NKContentStack::Content {
public:
    static std::shared_ptr<Home> create();
    std::string typeName() const override { return "contentHome"; }

    void startButtonEvent();
    void settingsButtonEvent();
    void moreGamesButtonEvent();
    void facebookButtonEvent();
    void removeAdsButtonEvent();
    // Shows the remove-ads button exactly while the ad-free product is not bought.
    void refreshRemoveAdsButton();

    nk::DisplayObjectPtr background, touchAnywhereText;
    widget::WidgetPtr settingsButton, likeButton, removeAdsButton, moreGamesButton;

protected:
    void onStart(const NKContentStack::ContentStackPtr& stack, const nk::Values& rest) override;
    void onStop(const NKContentStack::ContentStackPtr& stack, const nk::Values& rest) override;

private:
    void build();
    void startPulse();

    NKContentStack::ContentStackPtr stack_;
    nk::FunctionPtr didBuy_;
};

// Loading the module loads the menus' sound group.
nk::Value moduleValue();

}  // namespace ContentHome
