/*
 * Joins the rating stylesheet and the app's rating configuration into one new record; the
 * configuration module's name is the configNK.libConfigPath prefix, or "NKConfig." without one,
 * followed by "NKRatingConfig".
 */
#include "nkquarnlibrary/NKContents/NKContentRating/NKContentRatingDefaultData.hpp"

#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKContents/NKContentRating/NKContentRatingStylesheet.hpp"
#include "nkquarnlibrary/NKRequire.hpp"

namespace NKContentRatingDefaultData {

nk::TablePtr build() {
    nk::Value configNK = nk::rt().global("configNK");
    return nk::Table::record(
        {{"stylesheet", NKRequire::require(NKContentRatingStylesheet::kModulePath)},
         {"rateAlert", NKRequire::require(nk::get(configNK, "libConfigPath").asString("NKConfig.") + "NKRatingConfig")}});
}

}  // namespace NKContentRatingDefaultData
