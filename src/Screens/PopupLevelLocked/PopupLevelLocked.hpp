#pragma once
// PopupLevelLocked (module "Screens.PopupLevelLocked.PopupLevelLocked",
// `popupLevelLockedScriptFile`): tells the player how many medals a locked
// level needs: "Needed to unlock:", the locked star with the number
// `params.amount` (the level's `medalsToUnlock`, not the medals missing) over
// it, a hint, and OK. OK and the back key close it; it plays no opening sound
// (the map plays `LevelLocked` when the locked level is touched).
#include <memory>
#include <string>

#include "Screens/PopupBase.hpp"
#include "nkquarnlibrary/widgetLibrary/widget.hpp"

namespace PopupLevelLocked {

inline constexpr double kBoxWidth = 250, kBoxHeight = 270;

class LevelLocked : public PopupBase::Popup {
public:
    static std::shared_ptr<LevelLocked> create(const nk::Value& params);
    std::string typeName() const override { return "popupLevelLocked"; }

    void okButtonEvent();

    // The medals the level needs, as shown.
    long long amount = 0;
    nk::DisplayObjectPtr amountText;
    widget::WidgetPtr okButton;

private:
    void build();
};

// The shown number of `amount`: a whole number of medals, 0 (with a warning
// naming `amount`) for anything that is no number.
long long medalsOf(const nk::Value& amount);

nk::Value moduleValue();

}  // namespace PopupLevelLocked
