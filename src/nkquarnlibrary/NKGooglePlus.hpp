#pragma once
// NKGooglePlus (module "nkquarnlibrary.NKGooglePlus"): Google's +1 button, a
// native view of the plugin "NKNGooglePlus" over the game. Chosen as the
// module loads: builds for other stores get a module that does nothing
// (`isVisible` false), except debug builds on a simulator or on Android; a
// build without the plugin draws a red placeholder of the button's size
// ("NKGooglePlus: using DummyModule"); otherwise the plugin's button
// ("NKGooglePlus: using NativeModule with bundle '<configNK.androidBundle>'"),
// which a debug build draws the placeholder over as well.
#include "engine/core/Value.hpp"
#include "engine/display/DisplayObject.hpp"

namespace NKGooglePlus {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKGooglePlus";
inline constexpr const char* kPluginName = "NKNGooglePlus";

enum ButtonSize { ButtonSizeSmall = 0, ButtonSizeMedium = 1, ButtonSizeTall = 2, ButtonSizeStandard = 3 };
enum Annotation { AnnotationTypeNone = 0, AnnotationTypeBubble = 1, AnnotationTypeInline = 2 };

// The module's load: chooses the variant.
void load();
// (x, y) in content points; the anchor in fractions of the button's size.
nk::Value newPlusOneButton(double x, double y, int size = ButtonSizeStandard, int annotation = AnnotationTypeNone,
                           double anchorX = 0, double anchorY = 0);
nk::Value removePlusOneButton();
bool isVisible();
// The placeholder shown, or null.
nk::DisplayObjectPtr placeholder();

nk::Value moduleValue();

}  // namespace NKGooglePlus
