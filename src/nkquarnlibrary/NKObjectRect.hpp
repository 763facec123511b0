#pragma once
// The rectangle a display object covers on the screen, for the geometry of NKMath.
#include "engine/display/DisplayObject.hpp"
#include "nkquarnlibrary/NKMath.hpp"

namespace NKMath {

// Centred on the object's local origin in content coordinates, as large as its
// content width and height.
ObjectRect getObjectRect(const nk::DisplayObject& object);

}  // namespace NKMath
