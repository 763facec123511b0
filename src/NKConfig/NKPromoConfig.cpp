/*
 * Passes one build setting on under url as read, with no default or type check.
 */
#include "NKConfig/NKPromoConfig.hpp"

#include "nkquarnlibrary/NKRequire.hpp"

namespace NKPromoConfig {

nk::Value build() {
    nk::Value settings = NKRequire::require("nkquarnlibrary.NKBuildSettingsInfo");
    return nk::Table::record({{"url", nk::get(settings, kUrlSetting)}});
}

}  // namespace NKPromoConfig
