#pragma once
// DailyRewardConfig (module "Configs.DailyRewardConfig"): the rewards of the
// five streak days, {levels = {{currency, icon, amount}, ...}}; every day
// from the fifth on pays the fifth day's reward.
#include "engine/core/Value.hpp"

namespace DailyRewardConfig {

inline constexpr const char* kModulePath = "Configs.DailyRewardConfig";

nk::Value build();
// The entry of streak day `day` (from 1) in `levels`: the last entry for any
// day past the list's end, the first for a day below 1; nil for an empty list.
nk::Value levelFor(const nk::TablePtr& levels, double day);

}  // namespace DailyRewardConfig
