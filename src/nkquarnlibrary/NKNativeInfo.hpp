#pragma once
// NKNativeInfo: where the views of native plugins (ad banners, the +1 button)
// go. Plugins place them in their own units, with (0, 0) at the visible
// screen's top-left corner; the app works in content units. Nothing is kept:
// every call works from the device flags, the screen's origin and the
// platform's scale figures of that moment. The optional plugin NKNNativeInfo
// gives the web view's user-agent text and may convert points by itself.
#include <string>

#include "engine/core/Value.hpp"

namespace NKNativeInfo {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKNativeInfo";
inline constexpr const char* kPluginName = "NKNNativeInfo";

struct Pair {
    double x = 0, y = 0;
};

// The platform's content scale factor: content units per device pixel (the
// same along both axes under the letterbox).
double contentScaleFactor();
// How many content units one native unit spans along x and y.
Pair calculateQuarnToNativeScale();
// The content extent of something `width` x `height` native units large.
Pair convertQuarnSizeToNative(double width, double height);
// A content point in native units (the plugin's own conversion when it has one).
Pair convertQuarnPointToNative(double x, double y);
std::string getUserAgent();

// The module's load-time work: takes the plugin, once per runtime.
void load();
// The module's value: a record of the four operations, each pair as two results.
nk::Value moduleValue();

}  // namespace NKNativeInfo
