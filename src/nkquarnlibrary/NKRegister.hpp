#pragma once
// NKRegister: reports the app's install to the social network at every
// launch (the library loader calls it once), under the `appId` of NKFBConfig,
// when the platform's social-network interface is in the build. No setting
// records it; nothing reaches analytics.
#include "engine/core/Value.hpp"

namespace NKRegister {

void registerInstall();

// {register}
nk::Value moduleValue();

}  // namespace NKRegister
