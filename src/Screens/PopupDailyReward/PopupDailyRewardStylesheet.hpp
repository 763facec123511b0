#pragma once
// PopupDailyRewardStylesheet (module "Screens.PopupDailyReward.PopupDailyRewardStylesheet"):
// the daily-reward popup's sheet "PopupDailyReward-sheet" ({imageSheet,
// sheetInfo}), the texts of its skeleton's attachments in "muroslant" (`Title`
// 26 cream, `Message` 12 black, `RewardValue` and `Day` 11 cream, `Today` 13
// black, `RewardText1` 19 cream and `RewardText2` 22 yellow right-aligned in
// 120 points, `Collected1` 18 black, `Collected2` 24 yellow) and the OK
// button's style (frames "bt_ok_notpressed" / "bt_ok_pressed", label 31 black).
#include <string>

#include "engine/core/Value.hpp"

namespace PopupDailyRewardStylesheet {

inline constexpr const char* kModulePath = "Screens.PopupDailyReward.PopupDailyRewardStylesheet";

nk::Value moduleValue();
// The parameters of a text attachment of the named style showing `label`.
nk::TablePtr text(const char* style, const std::string& label);
// The parameters of an image attachment showing a frame of the popup's sheet.
nk::TablePtr image(const std::string& frame);
// A copy of the OK button's style.
nk::TablePtr okButtonStyle();

}  // namespace PopupDailyRewardStylesheet
