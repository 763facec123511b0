// The ad-network wrappers over the native ad plugins, the coordinates of
// native views, and the older interstitial modules.
#include "modules/Loaders.hpp"
#include "modules/Modules.hpp"
#include "nkquarnlibrary/NKAds/NKInterstitial/NKInterstitialHTML.hpp"
#include "nkquarnlibrary/NKAds/NKInterstitial/NKInterstitialModule.hpp"
#include "nkquarnlibrary/NKNativeInfo.hpp"
#include "nkquarnlibrary/NKNatives/NKAdX.hpp"
#include "nkquarnlibrary/NKNatives/NKAmazonAds.hpp"
#include "nkquarnlibrary/NKNatives/NKAppLovin.hpp"
#include "nkquarnlibrary/NKNatives/NKChartboost.hpp"
#include "nkquarnlibrary/NKNatives/NKFlurryAds.hpp"
#include "nkquarnlibrary/NKNatives/NKInMobi.hpp"
#include "nkquarnlibrary/NKNatives/NKLeadbolt.hpp"
#include "nkquarnlibrary/NKNatives/NKMMedia.hpp"
#include "nkquarnlibrary/NKNatives/NKMobclix.hpp"
#include "nkquarnlibrary/NKNatives/NKMoPub.hpp"
#include "nkquarnlibrary/NKNatives/NKMobileCore.hpp"
#include "nkquarnlibrary/NKNatives/NKPlayhaven.hpp"
#include "nkquarnlibrary/NKNatives/NKSmaato.hpp"
#include "nkquarnlibrary/NKNatives/NKStartApp.hpp"
#include "nkquarnlibrary/NKNatives/NKTapJoy.hpp"
#include "nkquarnlibrary/NKNatives/NKVungle.hpp"

using moduleloaders::loadThen;
using moduleloaders::value;

// Registers the native view coordinates, the ad wrappers and the interstitial modules with the
// loader, each under the path constant its own namespace declares. Modules that need nothing but a
// value go through one table and one loop; the module with a separate load function is registered
// on its own.
void registerAdNetworkModules(nk::ModuleLoader& loader) {
    // Kept out of the table because it has two functions, load and moduleValue, and a row has room
    // for only one.
    loader.registerModule(NKNativeInfo::kModulePath, loadThen(&NKNativeInfo::load, &NKNativeInfo::moduleValue));
    // Each row pairs a path with a plain function that takes no arguments and returns a Value, so
    // a module whose builder needs arguments or captured state does not fit here. The path and the
    // function in a row must name the same module, as the compiler accepts any mix.
    const std::pair<const char*, nk::Value (*)()> wrappers[] = {
        {NKInMobi::kModulePath, &NKInMobi::moduleValue},         {NKAdX::kModulePath, &NKAdX::moduleValue},
        {NKAmazonAds::kModulePath, &NKAmazonAds::moduleValue},   {NKMMedia::kModulePath, &NKMMedia::moduleValue},
        {NKMoPub::kModulePath, &NKMoPub::moduleValue},           {NKSmaato::kModulePath, &NKSmaato::moduleValue},
        {NKStartApp::kModulePath, &NKStartApp::moduleValue},     {NKMobileCore::kModulePath, &NKMobileCore::moduleValue},
        {NKPlayhaven::kModulePath, &NKPlayhaven::moduleValue},   {NKAppLovin::kModulePath, &NKAppLovin::moduleValue},
        {NKChartboost::kModulePath, &NKChartboost::moduleValue}, {NKTapJoy::kModulePath, &NKTapJoy::moduleValue},
        {NKVungle::kModulePath, &NKVungle::moduleValue},         {NKFlurryAds::kModulePath, &NKFlurryAds::moduleValue},
        {NKLeadbolt::kModulePath, &NKLeadbolt::moduleValue},     {NKMobclix::kModulePath, &NKMobclix::moduleValue},
        {NKInterstitialHTML::kModulePath, &NKInterstitialHTML::moduleValue},
        {NKInterstitialModule::kModulePath, &NKInterstitialModule::moduleValue},
    };
    // The functions are handed over, not called, in this loop. A new wrapper needs its include and
    // a row above, and no further registration call.
    for (const auto& [path, make] : wrappers) loader.registerModule(path, value(make));
}
