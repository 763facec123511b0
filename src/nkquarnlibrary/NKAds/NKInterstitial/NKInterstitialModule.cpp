/*
 * Each moduleValue() call wraps a newly made InterstitialModule as a value.
 */
#include "nkquarnlibrary/NKAds/NKInterstitial/NKInterstitialModule.hpp"

namespace NKInterstitialModule {

nk::Value moduleValue() { return nk::Value(std::make_shared<InterstitialModule>()); }

}  // namespace NKInterstitialModule
