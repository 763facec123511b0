/*
 * Builds the home screen, whose background acts as one large start button, and runs its pulse,
 * music, purchase listener and back key while it is started. create builds the display tree and
 * then installs the lifecycle. onStart keeps the content stack in stack_, which the start and
 * settings handlers need; onStop undoes the registrations and drops it. The button handlers test
 * active() first, so a press does nothing while the home is inactive.
 */
#include "Screens/ContentHome/ContentHome.hpp"

#include "Constants.hpp"
#include "NKConfig/NKAudioConfig.hpp"
#include "Screens/ContentFade/ContentFade.hpp"
#include "Screens/ContentHome/ContentHomeStylesheet.hpp"
#include "Screens/ContentHome/HomeStart.hpp"
#include "Screens/ScreenParts.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Scope.hpp"
#include "engine/transitions/Transitions.hpp"
#include "nkquarnlibrary/NKAds.hpp"
#include "nkquarnlibrary/NKAnalytics.hpp"
#include "nkquarnlibrary/NKAudio.hpp"
#include "nkquarnlibrary/NKBackKeyListeners.hpp"
#include "nkquarnlibrary/NKEasing.hpp"
#include "nkquarnlibrary/NKFBGraph.hpp"
#include "nkquarnlibrary/NKMoreGames.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "nkquarnlibrary/NKProducts.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"
#include "nkquarnlibrary/NKShop.hpp"

namespace ContentHome {

using nk::Table;
using nk::Value;
using NKContentStack::ContentStack;

namespace {

// Along the strip the options button sits 30 from the left edge, the like button at 30 + 52 = 82,
// and the no-ads button 30 from the right edge.
constexpr double kStripAboveBottom = 26, kEdgeInset = 30, kButtonPitch = 52;

void play(const char* sound) { NKAudio::playSound(NKAudioConfig::sound(sound)); }

}  // namespace

std::shared_ptr<Home> Home::create() {
    auto h = std::make_shared<Home>();
    h->build();
    h->installLifecycle();
    return h;
}

void Home::build() {
    const auto& s = NKScreenDimensions::screen();
    auto on = [this](void (Home::*event)()) { return [this, event] { (this->*event)(); }; };
    auto sheet = ContentHomeStylesheet::sheet();
    // The stem names both frames: "bt_like" gives "bt_like_notpressed" and "bt_like_pressed".
    auto button = [&](const std::string& stem, void (Home::*event)(), double x, double y) {
        auto b = ScreenParts::sheetButton(sheet, stem + "_notpressed", stem + "_pressed", on(event), x, y);
        insert(b);
        return b;
    };

    background = ContentHomeStylesheet::background(s.centerX, s.centerY);
    background->setHitTestable(true);
    // Acts when the touch ends, but returns true in every phase to claim the touch. The buttons
    // are inserted later and so lie over this area.
    background->addEventListener("touch", [this](nk::DisplayEvent& e) {
        if (e.phase == "ended" && active() == true) startButtonEvent();
        return true;
    });
    insert(background);

    moreGamesButton = button("bt_moregames", &Home::moreGamesButtonEvent, s.screenRight - kEdgeInset,
                             s.screenTop + 0.15 * s.screenHeight);
    double stripY = s.screenBottom - kStripAboveBottom;
    if (auto strip = ContentHomeStylesheet::image("strip", s.centerX, stripY)) {
        // Stretches the strip to the full width only: an image 320 wide on a screen 480 wide gets
        // an x scale of 1.5 and keeps its height.
        strip->setScale(s.screenWidth / strip->contentWidth(), 1);
        insert(strip);
    }
    touchAnywhereText = ContentHomeStylesheet::touchAnywhereText(s.centerX, stripY);
    insert(touchAnywhereText);
    settingsButton = button("bt_options", &Home::settingsButtonEvent, s.screenLeft + kEdgeInset, stripY);
    likeButton = button("bt_like", &Home::facebookButtonEvent, s.screenLeft + kEdgeInset + kButtonPitch, stripY);
    removeAdsButton = button("bt_noads", &Home::removeAdsButtonEvent, s.screenRight - kEdgeInset, stripY);
    refreshRemoveAdsButton();
}

void Home::refreshRemoveAdsButton() {
    auto product = NKProducts::getProduct(kRemoveAdsProduct);
    // Hidden only for a product that is known and already bought; with no product record the
    // button stays visible.
    removeAdsButton->setVisible(!product || !NKProducts::alreadyBoughtProduct(product));
}

void Home::startPulse() {
    // There and back within each period, starting halfway up (1.05, growing).
    NKEasing::Easing curve = NKEasing::phaseFracEasing(NKEasing::loopEasing(nk::easing::inOutSine), 0.25);
    // Reset so that the pulse runs between 1 and 1.1 even when an earlier run left the text at
    // another scale.
    touchAnywhereText->setScale(1, 1);
    nk::TransitionParams pulse;
    pulse.set("xScale", 1.1).set("yScale", 1.1);
    pulse.time = kPulsePeriod;
    pulse.iterations = -1;
    pulse.transition = [curve](double t, double d, double b, double c) { return curve(t, d, b, c); };
    auto text = touchAnywhereText.get();
    // Each period begins at the halfway scale, (1 + 1.1) / 2 = 1.05, so the text is put back there
    // on repeat. The bare pointer relies on touchAnywhereText keeping the text alive.
    pulse.onRepeat = [text] { text->setScale(1.05, 1.05); };
    gameObject().transitionTo(touchAnywhereText, std::move(pulse));
}

void Home::onStart(const NKContentStack::ContentStackPtr& stack, const nk::Values& rest) {
    Content::onStart(stack, rest);
    stack_ = stack;
    if (stack) {
        stack->pushContentAndStart(Constants::fadeFromBlackContentScriptFile,
                                   {Value(Table::record({{"fadeOutTime", ContentFade::kScreenFadeTime}}))});
    }
    startPulse();
    NKAds::showInterstitialIfNoCredits("HomeScreen");
    NKAnalytics::setScreenName("Home");
    // A purchase made while the home is started updates the button at once. The handle is kept so
    // that onStop can deregister it.
    didBuy_ = NKNotification::listen(gameObject().scope(), NKNotification::defaultCenterPtr(), NKShop::kNotificationDidBuy,
                                     [this](const nk::Values&) {
                                         refreshRemoveAdsButton();
                                         return nk::Values{};
                                     });
    NKBackKeyListeners::addHomeBackKeyListener();
    play("BGMMenu");
}

void Home::onStop(const NKContentStack::ContentStackPtr& stack, const nk::Values& rest) {
    // Input is shut off before the registrations and the stack are dropped, so no handler runs on
    // a half-stopped home.
    deactivate();
    active_.reset();
    NKBackKeyListeners::removeHomeBackKeyListener();
    if (didBuy_) NKNotification::defaultCenter().deregister(NKShop::kNotificationDidBuy, didBuy_);
    didBuy_.reset();
    // Keeps an interstitial still pending from onStart from counting once the home is left.
    NKAds::ignorePendingInterstitial();
    stack_.reset();
    Content::onStop(stack, rest);
}

void Home::startButtonEvent() {
    if (active() != true || !stack_) return;
    // Comes before leaving, so that a second touch during the change fails the test above. A
    // firstPlay that was never saved counts as true below, so a new player keeps the music.
    deactivate();
    // The menu theme goes on into the tutorial of a first play.
    if (!NKSettings::read("firstPlay", Value(true)).truthy()) NKAudio::stopSound(NKAudioConfig::sound("BGMMenu"));
    leaveForPlay(stack_, self());
}

void Home::settingsButtonEvent() {
    if (active() != true || !stack_) return;
    play("Settings");
    NKAds::ignorePendingInterstitial();
    // The options lie over the home, which stays started under them.
    // The fade lies on the stack, which must not own itself through it.
    auto open = nk::whileAlive(stack_, [](ContentStack& stack) { stack.pushContentAndStart(Constants::settingsContentScriptFile); });
    // Opens the settings when the fade reports back, and does nothing if the stack is gone by
    // then.
    auto onFadeOut = nk::makeFunction([open](const nk::Values&) {
        open();
        return nk::Values{};
    }, "settingsFadeOut");
    auto params = ContentFade::toBlackParams(
        Table::record({{"fadeInTime", ContentFade::kScreenFadeTime}, {"onFadeOut", onFadeOut}}));
    stack_->pushContentAndStart(Constants::fadeToBlackContentScriptFile, {Value(params)});
}

void Home::moreGamesButtonEvent() {
    if (active() != true) return;
    play("Button");
    NKAds::ignorePendingInterstitial();
    NKMoreGames::open();
}

void Home::facebookButtonEvent() {
    if (active() != true) return;
    play("Button");
    NKFBGraph::openVelmFBPage();
}

void Home::removeAdsButtonEvent() {
    if (active() != true) return;
    // The outcome isn't read here; the did-buy listener from onStart refreshes the button. Without
    // a product record the press does nothing.
    if (auto product = NKProducts::getProduct(kRemoveAdsProduct)) NKShop::buy(product, true);
}

nk::Value moduleValue() {
    NKAudio::loadSoundGroup(NKAudioConfig::group(NKAudioConfig::kGeneralSoundGroup));
    return NKContentStack::contentModule(
        [](ContentStack&, const nk::Values&) -> nk::DisplayObjectPtr { return Home::create(); });
}

}  // namespace ContentHome
