#pragma once
// NKRegister: reports the app's install to the social network under the
// `appId` of NKFBConfig, when the network's native plugin is present. This
// platform has no such plugin, so `register` does nothing here.
#include "engine/core/Value.hpp"

namespace NKRegister {

void registerInstall();

// {register}
nk::Value moduleValue();

}  // namespace NKRegister
