#pragma once
// The secrets of the ad networks (signatures, secret keys, tokens) and the
// publisher account numbers are settings of the build, never of the remote
// ads document: the build settings' "adNetworkSecrets" record holds one
// record per network key. A document carrying one has it ignored, with one
// warning per network and key.
#include <string>

#include "engine/core/Value.hpp"

namespace NKAdSecrets {

inline constexpr const char* kSecretsSetting = "adNetworkSecrets";

// The build's `key` of `network` (nil when it has none), after the warning
// when `networkParams` carries the key too.
nk::Value secret(const std::string& network, const std::string& key, const nk::Value& networkParams);
// A build setting by name (nil when absent).
nk::Value buildSetting(const std::string& key);

}  // namespace NKAdSecrets
