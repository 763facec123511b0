#pragma once
// The social network's configuration modules (folder NKConfig):
//   "NKConfig.NKFBConfig"        the client: appId (the build setting
//                                "facebookAppId"), the Graph address, the
//                                maker's page, permissions and share texts
//   "NKConfig.NKRegisterConfig"  per-store registration links (unread)
#include "engine/core/Value.hpp"

namespace NKSocialConfig {

nk::Value facebook();
nk::Value registration();

}  // namespace NKSocialConfig
