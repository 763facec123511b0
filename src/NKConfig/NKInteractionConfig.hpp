#pragma once
// NKInteractionConfig (module "NKConfig.NKInteractionConfig"): the game's
// interaction rules, `interactions`: "feedbackInteraction" (the star prompt at
// a game over: every fifth play, at most once a day, until the player answered
// a rating or the feedback mail), "rateInteraction" and
// "rateOnUpdateInteraction" (the rating panel; nothing performs them). The
// rules name their functions in NKInteractionCommonActions.
#include "engine/core/Value.hpp"

namespace NKInteractionConfig {

inline constexpr const char* kModulePath = "NKConfig.NKInteractionConfig";

nk::Value build();

}  // namespace NKInteractionConfig
