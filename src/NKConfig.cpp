#include "NKConfig.hpp"

#include "engine/core/Runtime.hpp"

namespace NKConfig {

void load() {
    auto& r = nk::rt();
    r.setGlobal("configNK", nk::Table::record({{"debug", r.options().debug},
                                               {"appstoreID", kAppstoreID},
                                               {"androidBundle", kAndroidBundle},
                                               {"libPath", "nkquarnlibrary."},
                                               {"libConfigPath", "NKConfig."},
                                               {"libAssetsFolder", "nkquarnlibrary/NKAssets/"},
                                               {"libAssetsPath", "nkquarnlibrary.NKAssets."}}));
    r.setGlobal("NKStore", nk::Table::record({{"amazon", false}, {"google", true}, {"apple", false}, {"dummystore", false}}));
    r.setGlobal("NKRequireConfig", nk::Table::record({{"widget", "nkquarnlibrary.widgetLibrary.widget"}}));
}

}  // namespace NKConfig
