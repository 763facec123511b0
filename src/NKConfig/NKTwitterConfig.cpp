/*
 * Picks six fields by name out of one build setting. When none of them is text the result is an
 * empty table, not nil.
 */
#include "NKConfig/NKTwitterConfig.hpp"

#include "nkquarnlibrary/NKRequire.hpp"

namespace NKTwitterConfig {

nk::Value build() {
    nk::Value service = nk::get(NKRequire::require("nkquarnlibrary.NKBuildSettingsInfo"), kSetting);
    auto config = nk::Table::make();
    for (const char* field : {"key", "secret", "webURL", "apiBase", "serviceName", "postActionName"}) {
        nk::Value v = nk::get(service, field);
        if (v.isString()) config->rawSet(field, v);
    }
    return config;
}

}  // namespace NKTwitterConfig
