/*
 * Publishes three global records built from compile-time flags and the runtime's debug option.
 * Other modules read them by global name, as NK::load does with libPath, so this must run before
 * them.
 */
#include "NKConfig.hpp"

#include "engine/core/Runtime.hpp"

namespace NKConfig {

namespace {
// The build configuration (CMake: PLUMES_STORE, PLUMES_DEBUG, PLUMES_DUMMY_STORE).
constexpr bool kGoogle = PLUMES_STORE_GOOGLE, kApple = PLUMES_STORE_APPLE, kAmazon = PLUMES_STORE_AMAZON;
// The flags are constants from the build's macros, so changing the store means building again.
constexpr bool kDebugBuild = PLUMES_DEBUG, kDummyStore = PLUMES_DUMMY_STORE;
}  // namespace

void load() {
    auto& r = nk::rt();
    // A runtime made for a debug run (tests) is a debug build too.
    r.setGlobal("configNK", nk::Table::record({{"debug", kDebugBuild || r.options().debug},
                                               {"appstoreID", kAppstoreID},
                                               {"androidBundle", kAndroidBundle},
                                               {"nookAppEAN", kNookAppEAN},
                                               {"libPath", "nkquarnlibrary."},
                                               {"libConfigPath", "NKConfig."},
                                               {"libAssetsFolder", "nkquarnlibrary/NKAssets/"},
                                               {"libAssetsPath", "nkquarnlibrary.NKAssets."}}));
    // The dummystore flag stands beside the three store flags and does not count as a store of its
    // own.
    r.setGlobal("NKStore", nk::Table::record(
                               {{"amazon", kAmazon}, {"google", kGoogle}, {"apple", kApple}, {"dummystore", kDummyStore}}));
    // A request for "widget" is redirected to the library's own widget package.
    r.setGlobal("NKRequireConfig", nk::Table::record({{"widget", "nkquarnlibrary.widgetLibrary.widget"}}));
}

}  // namespace NKConfig
