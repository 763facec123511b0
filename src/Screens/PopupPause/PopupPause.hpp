#pragma once
// PopupPause (module "Screens.PopupPause.PopupPause", `popupPauseScriptFile`):
// the popup a run shows while it is paused on the player's request or because
// the app was suspended. Opening it pauses the run without a second popup and
// pauses the in-game sounds; RESUME (and the back key) resumes the run, QUIT
// quits it; both act from the backdrop's last-popup hook, after the popup and
// its backdrop have left the stack. Two toggles switch music and sound FX.
#include <memory>

#include "Screens/PopupBase.hpp"
#include "nkquarnlibrary/NKStateButton.hpp"

namespace PopupPause {

class Pause : public PopupBase::Popup {
public:
    static std::shared_ptr<Pause> create();
    std::string typeName() const override { return "popupPause"; }

    void resumeButtonEvent();
    void exitButtonEvent();
    void bgmButtonEvent();
    void sfxButtonEvent();

    NKStateButton::StateButtonPtr bgmButton, sfxButton;
    widget::WidgetPtr resumeButton, exitButton;

protected:
    void opened() override;
    void closed(const nk::Values& popArgs) override;

private:
    void build();
};

// Sends {"kResumeGame"} (nil, nil) and {"kExitGame"} (nil, false).
nk::FunctionPtr onStopLastPopupResume();
nk::FunctionPtr onStopLastPopupExit();

nk::Value moduleValue();

}  // namespace PopupPause
