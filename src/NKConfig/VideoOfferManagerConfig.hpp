#pragma once
// VideoOfferManagerConfig (module "NKConfig.VideoOfferManagerConfig"): the
// refill parameters that top the video-offer credit up to 3 once a day.
#include "engine/core/Value.hpp"

namespace VideoOfferManagerConfig {

inline constexpr const char* kModulePath = "NKConfig.VideoOfferManagerConfig";

nk::Value build();

}  // namespace VideoOfferManagerConfig
