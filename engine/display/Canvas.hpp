#pragma once
// What display objects draw onto: the renderer implements it for a window or
// for an offscreen surface. Coordinates are content points.
#include <vector>

#include "engine/display/Geometry.hpp"

namespace nk {

class Bitmap;

struct Vertex {
    float x, y;  // content coordinates
    Color color;
    float u = 0, v = 0;  // texture pixels, when drawn with a bitmap
};

class Canvas {
public:
    virtual ~Canvas() = default;
    // The part `src` (pixels) of a bitmap onto the local rectangle `dst` under `m`.
    virtual void drawBitmap(const Bitmap& bitmap, const Bounds& src, const Bounds& dst, const Matrix& m,
                            Color tint, BlendMode mode) = 0;
    // Triangles in content coordinates, textured when `bitmap` is given.
    virtual void drawTriangles(const std::vector<Vertex>& vertices, const std::vector<int>& indices,
                               const Bitmap* bitmap, BlendMode mode) = 0;
    // Clipping to content rectangles; nested clips intersect.
    virtual void pushClip(const Bounds& content) = 0;
    virtual void popClip() = 0;
    // Pixels per content point (texts render at this density).
    virtual double pixelScale() const = 0;
    // Whether anything drawn within the content rectangle may show; objects
    // that draw within their bounds are skipped when it answers false. A
    // canvas that cannot tell answers true.
    virtual bool mayShow(const Bounds& content) {
        (void)content;
        return true;
    }
};

}  // namespace nk
