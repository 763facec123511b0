#pragma once
// NKGameNetwork (module "nkquarnlibrary.NKGameNetwork"): leaderboard posts.
// This platform has no game-network service, so a post goes nowhere; a post
// without a score warns, as on a phone.
#include <string>

#include "engine/core/Value.hpp"

namespace NKGameNetwork {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKGameNetwork";

void postHighScore(const nk::Value& boardId, const nk::Value& score);
nk::Value moduleValue();

}  // namespace NKGameNetwork
