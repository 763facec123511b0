#pragma once
// PopupReviveStylesheet (module "Screens.PopupRevive.PopupReviveStylesheet"):
// the revive popup's panel, the general box style `Default` (by reference),
// and its gem, the frame "gem" of the general sheet.
#include "engine/core/Value.hpp"

namespace PopupReviveStylesheet {

inline constexpr const char* kModulePath = "Screens.PopupRevive.PopupReviveStylesheet";

nk::Value moduleValue();
// The loaded module's record.
nk::TablePtr sheet();

}  // namespace PopupReviveStylesheet
