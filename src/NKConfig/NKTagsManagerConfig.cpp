/*
 * Packs the container ids from the header and the defaults files into one record. The file list is
 * ordered, so its sequence is part of the setting.
 */
#include "NKConfig/NKTagsManagerConfig.hpp"

namespace NKTagsManagerConfig {

nk::Value moduleValue() {
    return nk::Table::record({{"appleId", kAppleId},
                              {"googleId", kGoogleId},
                              {"amazonId", kAmazonId},
                              {"fileList", nk::Table::list({"DefaultTagsData/ScreenGameConstants.json",
                                                            "DefaultTagsData/EnemyTypes.json"})}});
}

}  // namespace NKTagsManagerConfig
