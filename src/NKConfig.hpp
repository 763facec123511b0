#pragma once
// NKConfig (module "NKConfig"): the library's configuration globals.
//   configNK        the library configuration (debug, store ids, module-path prefixes)
//   NKStore         the store this build targets (exactly one of apple, google, amazon)
//   NKRequireConfig the registry's redirect table
#include "engine/core/Value.hpp"

namespace NKConfig {

// The build's store identifiers.
inline constexpr const char* kAppstoreID = "1047391852";
inline constexpr const char* kAndroidBundle = "com.nkquarn.plumesofdorvane";

// Defines the three globals.
void load();

}  // namespace NKConfig
