#pragma once
// Opens another app of the same family through its URL scheme, handing it
// signed data, and shows the other app's store page when it isn't
// installed. Targets come from the optional configuration module
// "NKConfig.NKInterAppCommunicationConfig": target id -> {scheme, appleID,
// nookAppEAN, bundleID}. The receiving app hears "kApplicationOpenedFromURL"
// from the URL-scheme handler and checks the record with NKDataAuth.
#include <string>

#include "engine/core/Value.hpp"

namespace NKInterAppCommunication {

inline constexpr const char* kConfigPath = "NKConfig.NKInterAppCommunicationConfig";

// Without a configured target: nothing. Otherwise signs {bundleId, data},
// opens the target's URL and, when no app takes it, shows the target's store
// page. An error of the platform's open ends the attempt quietly.
void redirectTo(const std::string& id, const nk::Value& data);

// The module's value, one instance made at load: {redirectTo, notifications}.
nk::Value moduleValue();

}  // namespace NKInterAppCommunication
