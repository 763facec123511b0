/*
 * Runs the options screen on a content stack and applies its switches to the audio and
 * notification settings. `create` builds the controls, then installs the lifecycle and the back
 * key. `onStart` keeps the stack and locks touches until the fade from black has gone; `finish`
 * locks them again and pops the screen once the leaving fade covers it. Between the two, the
 * handlers act only while `active()` is true, and `finish` clears that before anything else.
 */
#include "Screens/ContentSettings/ContentSettings.hpp"

#include "Constants.hpp"
#include "NKConfig/NKAudioConfig.hpp"
#include "Screens/ContentFade/ContentFade.hpp"
#include "Screens/ContentSettings/ContentSettingsConstants.hpp"
#include "Screens/ContentSettings/ContentSettingsStylesheet.hpp"
#include "Screens/ScreenParts.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Scope.hpp"
#include "nkquarnlibrary/NKAudio.hpp"
#include "nkquarnlibrary/NKBackKeyListeners.hpp"
#include "nkquarnlibrary/NKLocalNotifications.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"
#include "nkquarnlibrary/NKShop.hpp"
#include "nkquarnlibrary/NKStyle.hpp"
#include "nkquarnlibrary/NKTouchLocker.hpp"

namespace ContentSettings {

using nk::Table;
using nk::Value;
using NKContentStack::ContentStack;

namespace {

constexpr double kBackgroundWidth = 569, kBackgroundHeight = 384;

void play(const char* sound) { NKAudio::playSound(NKAudioConfig::sound(sound)); }

// The state a switch shows once its button has gone to the next state.
bool stateOf(const SwitchRow& row) { return row.button->currentState().truthy(); }

void playCheckbox(bool on) { play(on ? "CheckboxOn" : "CheckboxOff"); }

}  // namespace

std::shared_ptr<Settings> Settings::create(const Value& params) {
    auto c = std::make_shared<Settings>();
    c->build();
    c->installLifecycle(ScreenParts::notificationsOf(params["gameObjectNotifications"]));
    // A raw pointer, since a shared one kept in the screen's own listener would stop the screen
    // from ever being freed.
    c->setBackKeyListener([raw = c.get()] { raw->backButtonEvent(); });
    return c;
}

// Builds one label and checkbox row and inserts it. `on` picks the state shown first: false opens
// with "CheckboxOff". Both states share one release callback, which leaves it to `event` to move
// the button on and apply the result.
SwitchRow Settings::switchRow(const char* label, bool on, void (Settings::*event)(), double y) {
    const auto& s = NKScreenDimensions::screen();
    SwitchRow row{nk::Group::create(), nullptr};
    // `event` is copied into the callback because the parameter is gone by the time the button is
    // released.
    auto release = nk::makeFunction1([this, event](const nk::Values&) {
        (this->*event)();
        return Value(true);
    }, label);
    auto state = [&](bool value, const char* style) {
        return Table::record(
            {{"style", ContentSettingsStylesheet::button(style)}, {"state", value}, {"onRelease", release}});
    };
    row.button = NKStyle::newStateButton(Table::record(
        {{"states", Table::list({state(true, "CheckboxOn"), state(false, "CheckboxOff")})}, {"initialState", on}}));
    // The box is centred at `centerX` - 60. The label's 150 points are centred at `centerX` - 161,
    // so they end at `centerX` - 86, 26 points left of the box's centre.
    row.button->setPosition(s.centerX - 60, y);
    row.group->insert(row.button);
    // Right-aligned in its 150 points, ending left of the box.
    row.group->insert(ContentSettingsStylesheet::text("Toggle", label, s.centerX - 60 - 26 - 75, y));
    insert(row.group);
    return row;
}

void Settings::build() {
    const auto& s = NKScreenDimensions::screen();
    // Inserted first so that it lies beneath all the controls: they get their touches, and it
    // catches the rest before the content below.
    insert(NKTouchLocker::newGlobalLocker());
    auto background = NKStyle::newImage(Value(Table::record(
        {{"name", std::string(Constants::resourcesFolder) + "bg.png"}, {"width", kBackgroundWidth}, {"height", kBackgroundHeight}})));
    // Without its image the screen is still built, only with no background.
    if (background) {
        background->setPosition(s.centerX, s.centerY);
        insert(background);
    }
    auto title = ContentSettingsStylesheet::text("Title", "OPTIONS", 0, s.screenTop + 30);
    // The anchor moves to the left edge, so the position set next is where the text begins,
    // whatever its width.
    title->setAnchor(0, 0.5);
    title->setPosition(s.screenLeft + 16, s.screenTop + 30);
    insert(title);
    // One pitch above the centre, so the three rows fall at -52, 0 and +52 around it.
    double top = s.centerY - kRowPitch;
    // Goes in before the rows so that it lies behind them.
    if (auto gradient = ContentSettingsStylesheet::image("gradient", s.centerX - 110, s.centerY)) insert(gradient);
    // Each row opens with the setting in force when the screen is built.
    bgmGroup = switchRow("Music", NKAudio::getEnableBgm(), &Settings::bgmButtonEvent, top);
    sfxGroup = switchRow("Sound", NKAudio::getEnableSfx(), &Settings::sfxButtonEvent, top + kRowPitch);
    notificationGroup = switchRow("Notifications", NKLocalNotifications::getEnableLocalNotifications(),
                                  &Settings::localNotificationButtonEvent, top + 2 * kRowPitch);

    // The middle of the right half: a 480 wide screen centred at 240 gives 360.
    double right = s.centerX + s.screenWidth / 4;
    facebookConnector = FacebookConnector::create(
        Table::record({{"gameObjectNotifications", ContentSettingsConstants::notifications()}}));
    facebookConnector->setPosition(right, top + 14);
    insert(facebookConnector);
    auto restore = nk::makeFunction1([this](const nk::Values&) {
        restoreButtonEvent();
        return Value(true);
    }, "restoreButtonEvent");
    // Two pitches below `top`, level with the "Notifications" row.
    restoreButton = NKStyle::newButton(Table::record({{"style", ContentSettingsStylesheet::button("Restore")},
                                                      {"label", "Restore Purchases"},
                                                      {"onRelease", restore},
                                                      {"x", right},
                                                      {"y", top + 2 * kRowPitch}}));
    insert(restoreButton);
    auto back = nk::makeFunction1([this](const nk::Values&) {
        backButtonEvent();
        return Value(true);
    }, "backButtonEvent");
    backButton = NKStyle::newButton(Table::record({{"style", ContentSettingsStylesheet::button("Back")},
                                                   {"onRelease", back},
                                                   {"x", s.screenLeft + 30},
                                                   {"y", s.screenBottom - 28}}));
    insert(backButton);
}

void Settings::onStart(const NKContentStack::ContentStackPtr& stack, const nk::Values& rest) {
    Content::onStart(stack, rest);
    stack_ = stack;
    facebookConnector->gameObject().gameObject_start();
    // Without a stack there is nowhere to push a fade, so touches must not be locked either:
    // nothing would unlock them.
    if (!stack) return;
    // Locked before the fade is pushed, so no touch gets through while the screen is still
    // appearing.
    NKTouchLocker::lockGlobalTouch(*stack, NKContentStack::kTouchLockMargin);
    // The fade lies on the stack, which must not own itself through it.
    auto unlock = nk::makeFunction([entered = nk::whileAlive(stack, [](ContentStack& s) { NKTouchLocker::unlockTouch(s); })](
                                       const nk::Values&) {
        entered();
        return nk::Values{};
    }, "settingsEntered");
    stack->pushContentAndStart(Constants::fadeFromBlackContentScriptFile,
                               {Value(Table::record({{"fadeOutTime", ContentFade::kScreenFadeTime}, {"onFadeOut", unlock}}))});
}

void Settings::onStop(const NKContentStack::ContentStackPtr& stack, const nk::Values& rest) {
    deactivate();
    facebookConnector->gameObject().gameObject_stop();
    // Left unset rather than false; the handlers compare with true and refuse both.
    active_.reset();
    // The stack holds this screen and the screen holds the stack, so letting go here breaks the
    // circle.
    stack_.reset();
    Content::onStop(stack, rest);
}

void Settings::bgmButtonEvent() {
    if (active() != true) return;
    // The button moves first and its new state is then read: a tap on a row that is on gives
    // false, which is what gets stored.
    bgmGroup.button->goToNextState();
    bool on = stateOf(bgmGroup);
    NKAudio::setEnableBgm(on);
    playCheckbox(on);
    // Asked for whichever way the switch went, and only after the new setting is in place;
    // earlier, the request would still meet the old one.
    play("BGMMenu");
}

void Settings::sfxButtonEvent() {
    if (active() != true) return;
    sfxGroup.button->goToNextState();
    bool on = stateOf(sfxGroup);
    // Set before the checkbox sound, which is therefore played under the new setting.
    NKAudio::setEnableSfx(on);
    playCheckbox(on);
}

void Settings::localNotificationButtonEvent() {
    if (active() != true) return;
    notificationGroup.button->goToNextState();
    bool on = stateOf(notificationGroup);
    NKLocalNotifications::setEnableLocalNotifications(on);
    playCheckbox(on);
    // Switching off also unregisters the notifications; switching on registers none here.
    if (!on) NKLocalNotifications::unregisterAll();
}

void Settings::restoreButtonEvent() {
    if (active() != true) return;
    play("Button");
    NKShop::restore();
}

void Settings::backButtonEvent() {
    // The back button and the back key both arrive here, and this test lets only the first of them
    // leave.
    if (active() != true) return;
    play("Button");
    finish();
}

// Does not test `active()` itself, so the caller must make sure it runs once; `backButtonEvent`
// does.
void Settings::finish() {
    deactivate();
    // With no stack there is nothing to be popped from: the screen merely stays inactive.
    if (!stack_) return;
    NKTouchLocker::lockGlobalTouch(*stack_, NKContentStack::kTouchLockMargin);
    // Until covered the back key reaches nothing, not the home's quit confirmation
    // below (the lock's tracker is held weakly: it ends with the screen at the latest).
    NKBackKeyListeners::lock(Value(self()));
    // The fade lies on the stack, which must not own itself through it.
    auto leave = nk::whileAlive(stack_, [screen = self()](ContentStack& s) {
        // Runs while the fade covers everything, so touches and the back key come free just as the
        // content below takes over.
        NKTouchLocker::unlockTouch(s);
        NKBackKeyListeners::unlock(Value(screen));
        s.popOrStopContent(screen);
        // The callback's shared pointer keeps the screen alive past the pop, so it can still be
        // hidden here.
        screen->setVisible(false);
    });
    auto covered = nk::makeFunction([leave](const nk::Values&) {
        leave();
        return nk::Values{};
    }, "settingsCovered");
    // Pushed after both locks are set. `onFadeIn` comes when the cover is complete, so the pop is
    // not seen, and the fade out then uncovers what lies below.
    stack_->pushContentAndStart(
        Constants::fadeContentScriptFile,
        {Value(Table::record({{"fadeInTime", ContentFade::kScreenFadeTime}, {"fadeOutTime", ContentFade::kScreenFadeTime},
                              {"onFadeIn", covered}}))});
}

nk::Value moduleValue() {
    return NKContentStack::contentModule([](ContentStack&, const nk::Values& args) -> nk::DisplayObjectPtr {
        return Settings::create(nk::arg(args, 0));
    });
}

}  // namespace ContentSettings
