#pragma once
// Radio buttons (module "nkquarnlibrary.NKRadioButtons"): a line of two-look
// state buttons (look 1 selected, look 2 unselected) of which one is
// selected. Releasing an unselected button selects it and unselects the
// others; releasing the selected one keeps it selected. The selection lives
// in the looks; `onSelectButton(button, index)` and
// `onDeselectButton(button, index)` hear every change.
//
// Parameters (completed in place): `buttonsParams` (one pair of push-button
// records per button, their `onRelease` wrapped in place, so every button
// needs its own pair), `buttonOffset` {x 100, y 0}, `onSelectButton`,
// `onDeselectButton`, `initialIndex` (1).
#include <memory>
#include <vector>

#include "engine/display/Group.hpp"
#include "nkquarnlibrary/NKStateButton.hpp"

namespace NKRadioButtons {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKRadioButtons";
inline constexpr int kSelected = 1;
inline constexpr int kUnselected = 2;

class RadioButtons : public nk::Group {
public:
    const std::vector<NKStateButton::StateButtonPtr>& buttons() const { return buttons_; }

    // A number is a position from 1 (outside 1..n it stops); anything else a
    // button, which is switched even when it is not in the group.
    void selectButton(const nk::Value& buttonOrIndex);
    // Without `force` the only selected button stays selected.
    void deselectButton(const nk::Value& buttonOrIndex, bool force = false);
    void deselectAllButtons();
    std::size_t selectedButtonsCount() const;

private:
    friend std::shared_ptr<RadioButtons> newRadioButtons(nk::TablePtr params);
    // The button and its position (nil when it is not in the group).
    std::pair<NKStateButton::StateButtonPtr, nk::Value> resolve(const nk::Value& buttonOrIndex,
                                                                 const char* operation) const;
    std::vector<NKStateButton::StateButtonPtr> buttons_;
    nk::Value onSelectButton_, onDeselectButton_;
};
using RadioButtonsPtr = std::shared_ptr<RadioButtons>;

RadioButtonsPtr newRadioButtons(nk::TablePtr params);

nk::Value moduleValue();

}  // namespace NKRadioButtons
