#pragma once
// NKInteractionCenter: the interaction rules' private notification center, a
// center of its own apart from the default one (the module's `new`).
#include "nkquarnlibrary/NKNotification.hpp"

namespace NKInteractionCenter {

inline NKNotification::CenterPtr newCenter() { return NKNotification::Center::create(); }

nk::Value moduleValue();

}  // namespace NKInteractionCenter
