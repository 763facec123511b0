#pragma once
// The platform's draw modes: normal, wireframe (every visible object as the
// outline of its content bounds, nothing filled) and hybrid (the normal
// drawing with the overlays on top, such as the physics bodies).
#include <functional>

#include "engine/display/Canvas.hpp"

namespace nk {

class DisplayObject;

enum class DrawMode { Normal, Wireframe, Hybrid };

// An overlay of the hybrid mode, drawn after the display list.
using DrawOverlay = std::function<void(Canvas&)>;

// The outline of a content rectangle, one pixel wide.
void strokeBounds(Canvas& canvas, const Bounds& bounds, Color color);
// The outlines of every visible object under `root` that is not a group.
void drawWireframe(Canvas& canvas, const DisplayObject& root);

}  // namespace nk
