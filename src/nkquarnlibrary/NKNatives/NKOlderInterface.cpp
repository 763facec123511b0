/*
 * Converts a banner corner from content units to the units the older plugins expect.
 */
#include "nkquarnlibrary/NKNatives/NKOlderInterface.hpp"

#include "nkquarnlibrary/NKDevices.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"

namespace NKOlderInterface {

NKNativeInfo::Pair nativePoint(double x, double y) {
    const auto& s = NKScreenDimensions::screen();
    const auto& p = NKDevices::platform();
    double c = NKNativeInfo::contentScaleFactor();
    // The origin is moved before scaling: on an iPad with scale 0.25 and screenLeft -10, x = 30
    // becomes 40, then 160, then 80.
    NKNativeInfo::Pair native{x - s.screenLeft, y - s.screenTop};
    if (p.android || p.iPad) native = {native.x / c, native.y / c};
    if (p.iPad && c < 0.3) native = {native.x / 2, native.y / 2};
    return native;
}

}  // namespace NKOlderInterface
