#pragma once
// One fill colour for everything fillable inside a display group.
#include "engine/display/DisplayObject.hpp"

namespace NKGraphicsUtils {

// Every child in order (nested groups walked the same way) that takes a fill
// colour gets it; an object that is not a group gets it if it takes one.
void setGroupFillColor(nk::DisplayObject& object, const nk::Paint& colour);
// The same, skipping every text object and what lies inside it.
void setGroupFillColorNoText(nk::DisplayObject& object, const nk::Paint& colour);

// The module's value: {setGroupFillColor, setGroupFillColorNoText}, taking the
// object and the colour's red, green, blue and alpha fractions.
nk::Value moduleValue();

}  // namespace NKGraphicsUtils
