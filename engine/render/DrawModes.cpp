/*
 * Outlines are built from plain coloured triangles in content coordinates, so the wireframe
 * reaches the screen through the same canvas call as other meshes. A recursive walk hands the
 * content bounds of each visible leaf to the outline routine.
 */
#include "engine/render/DrawModes.hpp"

#include "engine/display/DisplayObject.hpp"
#include "engine/display/Group.hpp"

namespace nk {

void strokeBounds(Canvas& canvas, const Bounds& b, Color color) {
    if (b.empty()) return;
    // One pixel in content units: at a pixel scale of 2 this is 0.5, which the canvas scales back
    // to 1.
    const float w = static_cast<float>(1.0 / canvas.pixelScale());
    const float x0 = static_cast<float>(b.xMin), y0 = static_cast<float>(b.yMin);
    const float x1 = static_cast<float>(b.xMax), y1 = static_cast<float>(b.yMax);
    std::vector<Vertex> v;
    std::vector<int> idx;
    auto quad = [&](float l, float t, float r, float btm) {
        int base = static_cast<int>(v.size());
        v.push_back({l, t, color});
        v.push_back({r, t, color});
        v.push_back({r, btm, color});
        v.push_back({l, btm, color});
        for (int i : {0, 1, 2, 0, 2, 3}) idx.push_back(base + i);
    };
    quad(x0, y0, x1, y0 + w);
    quad(x0, y1 - w, x1, y1);
    quad(x0, y0, x0 + w, y1);
    quad(x1 - w, y0, x1, y1);
    canvas.drawTriangles(v, idx, nullptr, BlendMode::Normal);
}

void drawWireframe(Canvas& canvas, const DisplayObject& root) {
    // A hidden group ends the walk here, so its children stay undrawn too.
    if (!root.isVisible()) return;
    if (root.isGroup()) {
        for (const auto& child : static_cast<const Group&>(root).children()) drawWireframe(canvas, *child);
        return;
    }
    strokeBounds(canvas, root.contentBounds(), Color{1, 1, 1, 1});
}

}  // namespace nk
