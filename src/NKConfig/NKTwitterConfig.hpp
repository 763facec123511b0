#pragma once
// "NKConfig.NKTwitterConfig": the micro-post service's settings, from the
// build setting "microPostService" of "NKBuildSettings.json", supplied at
// packaging (the repository ships none): `key`, `secret` (the application's
// consumer key and secret), `webURL` (its OAuth callback address), `apiBase`
// (the API's https base address) and the user texts' `serviceName` and
// `postActionName`. Only texts are taken; anything else is left out.
#include "engine/core/Value.hpp"

namespace NKTwitterConfig {

inline constexpr const char* kModulePath = "NKConfig.NKTwitterConfig";
inline constexpr const char* kSetting = "microPostService";

nk::Value build();

}  // namespace NKTwitterConfig
