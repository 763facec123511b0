/*
 * Lays out the pause popup and ties its life on the stack to the run and its sounds. Opening it
 * sends the pause notice and pauses the in-game sound group; closing it resumes that group
 * whichever button was used. RESUME and QUIT do not touch the run themselves: each hands finish a
 * hook that sends the notice later. The toggles write straight to the audio settings and leave the
 * popup open.
 */
#include "Screens/PopupPause/PopupPause.hpp"

#include "NKConfig/NKAudioConfig.hpp"
#include "Screens/PopupPause/PopupPauseStylesheet.hpp"
#include "Screens/ScreenParts.hpp"
#include "nkquarnlibrary/NKAudio.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "nkquarnlibrary/NKStyle.hpp"

namespace PopupPause {

using nk::Table;
using nk::Value;
using NKContentStack::ContentStack;

namespace {

void play(const char* sound) { NKAudio::playSound(NKAudioConfig::sound(sound)); }
Value gameSounds() { return NKAudioConfig::group(NKAudioConfig::kGameSoundGroup); }

// A toggle's state: `CheckboxOn` for true, `CheckboxOff` for false.
Value checkbox(bool on, std::function<void()> onRelease) {
    // The same name picks the button style and labels the release function. The state's value is
    // the plain boolean, which the toggle handlers read back after stepping.
    const char* style = on ? "CheckboxOn" : "CheckboxOff";
    auto release = nk::makeFunction1([onRelease](const nk::Values&) {
        onRelease();
        return Value(true);
    }, style);
    return Value(Table::record({{"style", PopupPauseStylesheet::sheet()->get("button")[style]},
                                {"state", on},
                                {"onRelease", release}}));
}

}  // namespace

std::shared_ptr<Pause> Pause::create() {
    auto p = std::make_shared<Pause>();
    p->buildBase();
    p->build();
    return p;
}

void Pause::build() {
    // The popup's own controls and back-key handler go with it: they call it plainly.
    auto on = [this](void (Pause::*event)()) { return [this, event] { (this->*event)(); }; };
    // The gradient behind the toggles reaches up to the title: it goes in first, behind everything.
    auto gradient = NKStyle::newImage(PopupPauseStylesheet::sheet()->get("image")["Gradient"]);
    // The gradient is scaled to 70 percent and placed behind the two toggle rows at -62 and -16.
    gradient->setScale(0.7, 0.7);
    gradient->setPosition(0, -38);
    insert(gradient);
    insert(ScreenParts::text({"PAUSE", 36, "Cream", 0, -104, true}));

    auto toggle = [&](const char* label, double y, bool enabled, void (Pause::*event)()) {
        insert(ScreenParts::text({label, 22, "Cream", -66, y, false, 150, "right"}));
        // The initial state is the current audio setting, a boolean like the "state" values of the
        // two entries, so with music off the button starts on the unticked box.
        auto button = NKStyle::newStateButton(Table::record(
            {{"states", Table::list({checkbox(true, on(event)), checkbox(false, on(event))})},
             {"initialState", enabled},
             {"x", 36},
             {"y", y}}));
        insert(button);
        return button;
    };
    bgmButton = toggle("Music", -62, NKAudio::getEnableBgm(), &Pause::bgmButtonEvent);
    sfxButton = toggle("Sound FX", -16, NKAudio::getEnableSfx(), &Pause::sfxButtonEvent);
    resumeButton = ScreenParts::generalButton("Green", "RESUME", on(&Pause::resumeButtonEvent), 0, 48);
    insert(resumeButton);
    exitButton = ScreenParts::generalButton("Red", "QUIT", on(&Pause::exitButtonEvent), 0, 104);
    insert(exitButton);
    setBackKeyListener(on(&Pause::resumeButtonEvent));
}

void Pause::opened() {
    // Sent from here and not from create, because the notice carries the stack the popup was
    // opened on.
    NKNotification::defaultCenter().notify(Value(Table::list({"kPauseGame"})), {Value(stack()), Value(true)});
    NKAudio::pauseGroup(gameSounds());
    play("PopupOpen");
}

void Pause::closed(const nk::Values&) { NKAudio::resumeGroup(gameSounds()); }

void Pause::resumeButtonEvent() {
    if (closing()) return;
    deactivate();
    play("PopupClose");
    // The resume notice goes in finish's second list, the last-popup hooks, so the run does not
    // restart while the popup is still on the stack.
    finish({}, {onStopLastPopupResume()});
}

void Pause::exitButtonEvent() {
    if (closing()) return;
    deactivate();
    play("Button");
    finish({}, {onStopLastPopupExit()});
}

void Pause::bgmButtonEvent() {
    // Step first, then read: currentState must already be the new one. With music on, the press
    // moves to false, music is disabled and the CheckboxOff sound is requested.
    bgmButton->goToNextState();
    bool enabled = bgmButton->currentState().asBool();
    NKAudio::setEnableBgm(enabled);
    play(enabled ? "CheckboxOn" : "CheckboxOff");
}

void Pause::sfxButtonEvent() {
    sfxButton->goToNextState();
    bool enabled = sfxButton->currentState().asBool();
    // The setting changes before the sound is requested, so the click is played under the new
    // setting, not the old one.
    NKAudio::setEnableSfx(enabled);
    play(enabled ? "CheckboxOn" : "CheckboxOff");
}

nk::FunctionPtr onStopLastPopupResume() { return PopupBase::notifyHook("kResumeGame", {Value(), Value()}); }
// The second value, false, belongs to the quit notice; the resume notice above sends nil in both
// places.
nk::FunctionPtr onStopLastPopupExit() { return PopupBase::notifyHook("kExitGame", {Value(), Value(false)}); }

nk::Value moduleValue() {
    // Loads the general sound group when the module value is made, not each time a popup is
    // created.
    NKAudio::loadSoundGroup(NKAudioConfig::group(NKAudioConfig::kGeneralSoundGroup));
    return NKContentStack::contentModule(
        [](ContentStack&, const nk::Values&) -> nk::DisplayObjectPtr { return Pause::create(); });
}

}  // namespace PopupPause
