#pragma once
// NKTagsManagerConfig (module "NKConfig.NKTagsManagerConfig"): the tunables'
// settings: the tag-manager container id of each store build (`appleId`,
// `googleId`, `amazonId`) and `fileList`, the defaults files read in order
// from the resource directory.
#include "engine/core/Value.hpp"

namespace NKTagsManagerConfig {

inline constexpr const char* kModulePath = "NKConfig.NKTagsManagerConfig";
// The build's container ids; a deployment replaces them with its account's.
inline constexpr const char* kAppleId = "GTM-PLUMES-IOS";
inline constexpr const char* kGoogleId = "GTM-PLUMES-ANDROID";
inline constexpr const char* kAmazonId = "GTM-PLUMES-AMAZON";

nk::Value moduleValue();

}  // namespace NKTagsManagerConfig
