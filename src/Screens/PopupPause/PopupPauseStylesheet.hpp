#pragma once
// PopupPauseStylesheet (module "Screens.PopupPause.PopupPauseStylesheet"): the
// pause popup's looks from the options screen's sheet "ContentSettings-sheet":
// the toggles' button styles `CheckboxOn` (the ticked box, the unticked one
// while pressed) and `CheckboxOff` (the reverse), and the image `Gradient`.
#include "engine/core/Value.hpp"

namespace PopupPauseStylesheet {

inline constexpr const char* kModulePath = "Screens.PopupPause.PopupPauseStylesheet";

nk::Value moduleValue();
// The loaded module's record.
nk::TablePtr sheet();

}  // namespace PopupPauseStylesheet
