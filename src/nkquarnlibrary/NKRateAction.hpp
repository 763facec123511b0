#pragma once
// NKRateAction: a bare rating action; `new(args)` asks for the app-rating
// pop-up (NKRate.rate) and ignores the answer.
#include "engine/core/Value.hpp"

namespace NKRateAction {

nk::Value moduleValue();

}  // namespace NKRateAction
