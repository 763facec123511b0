#pragma once
// NKRate: the platform's app-rating pop-up for this app. `canRate()` is true in
// debug builds and otherwise whether the platform offers its pop-up; `rate()`
// asks for it (the Amazon page as the fallback of an Amazon build) and answers
// whether the pop-up or the page was shown, false without asking when rating
// is not possible.
#include "engine/core/Value.hpp"

namespace NKRate {

bool canRate();
bool rate();

nk::Value moduleValue();

}  // namespace NKRate
