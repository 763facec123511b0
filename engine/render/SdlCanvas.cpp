/*
 * Turns canvas calls in content coordinates into SDL draw calls in pixels. Bitmaps take one of two
 * paths, a rectangle copy for axis-aligned transforms or two textured triangles for the rest,
 * while meshes go straight to SDL geometry. Clips form a stack of pixel rectangles whose top is
 * what SDL is given. The stack, the vertex buffer and the counts live in scratch space borrowed
 * from the renderer, so one canvas at a time may use it.
 */
#include "engine/render/SdlCanvas.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/display/Bitmap.hpp"
#include "engine/render/Renderer.hpp"

namespace nk {

SDL_BlendMode sdlBlendMode(BlendMode mode) {
    switch (mode) {
        case BlendMode::Normal: return SDL_BLENDMODE_BLEND;
        case BlendMode::Add: return SDL_BLENDMODE_ADD;
        case BlendMode::Multiply: return SDL_BLENDMODE_MUL;
        // The software renderer has no custom blending; screen brightens like add.
        case BlendMode::Screen: return SDL_BLENDMODE_ADD;
    }
    return SDL_BLENDMODE_BLEND;
}

namespace {
Uint8 channel(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
SDL_Color sdlColor(Color c) { return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)}; }
}  // namespace

SdlCanvas::SdlCanvas(Renderer& owner, SDL_Renderer* renderer, const DisplayMetrics& metrics, SdlCanvasScratch& scratch)
    : owner_(owner),
      renderer_(renderer),
      scale_(metrics.scale),
      originX_(metrics.originX),
      originY_(metrics.originY),
      pixelWidth_(metrics.pixelWidth),
      pixelHeight_(metrics.pixelHeight),
      clips_(scratch.clips),
      vertices_(scratch.vertices),
      counts_(scratch.counts) {
    // The scratch space still holds the previous drawing's data. Clearing it keeps an unpopped
    // clip from leaking into this drawing, while the vectors keep their capacity.
    clips_.clear();
    counts_ = {};
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void SdlCanvas::drawBitmap(const Bitmap& bitmap, const Bounds& src, const Bounds& dst, const Matrix& m, Color tint,
                           BlendMode mode) {
    SDL_Texture* tex = owner_.texture(bitmap);
    if (!tex || tint.a <= 0) return;
    SDL_Color c = sdlColor(tint);
    setTextureState(tex, c, mode);
    if (m.axisAligned() && m.a != 0 && m.d != 0) {
        // The fast path: a scaled blit, flipped where the transform mirrors.
        // Its edges are rounded to whole pixels, as a GPU rasterises them:
        // SDL's software renderer truncates the position and the width apart,
        // which left a one-pixel gap between strips that meet at a fractional pixel.
        Point p0 = m.apply(dst.xMin, dst.yMin), p1 = m.apply(dst.xMax, dst.yMax);
        // A mirrored transform puts p1 before p0. The flags must be taken before the swaps below,
        // which erase that evidence.
        int flip = (p1.x < p0.x ? SDL_FLIP_HORIZONTAL : 0) | (p1.y < p0.y ? SDL_FLIP_VERTICAL : 0);
        if (p1.x < p0.x) std::swap(p0.x, p1.x);
        if (p1.y < p0.y) std::swap(p0.y, p1.y);
        SDL_Rect s{static_cast<int>(std::lround(src.xMin)), static_cast<int>(std::lround(src.yMin)),
                   static_cast<int>(std::lround(src.width())), static_cast<int>(std::lround(src.height()))};
        // Each edge is rounded by itself and the width is taken from the rounded edges. A strip
        // from 10.4 to 20.6 covers 10 to 21, and its neighbour starting at 20.6 begins at 21, so
        // they meet exactly.
        float x0 = std::round(px(p0.x)), y0 = std::round(py(p0.y));
        SDL_FRect d{x0, y0, std::round(px(p1.x)) - x0, std::round(py(p1.y)) - y0};
        // A very thin strip can vanish: 10.1 to 10.4 rounds to 10 on both sides. It is not counted
        // as drawn.
        if (d.w <= 0 || d.h <= 0) return;
        if (flip) {
            SDL_RenderCopyExF(renderer_, tex, &s, &d, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
        } else {
            SDL_RenderCopyF(renderer_, tex, &s, &d);
        }
        ++counts_.drawn;
        return;
    }
    float tw = static_cast<float>(bitmap.width()), th = static_cast<float>(bitmap.height());
    SDL_Color white = {255, 255, 255, 255};
    Point q[4] = {m.apply(dst.xMin, dst.yMin), m.apply(dst.xMax, dst.yMin), m.apply(dst.xMax, dst.yMax),
                  m.apply(dst.xMin, dst.yMax)};
    // SDL geometry wants texture coordinates as fractions of the bitmap: a source edge at 32 in a
    // bitmap 128 wide becomes 0.25.
    float u0 = static_cast<float>(src.xMin) / tw, u1 = static_cast<float>(src.xMax) / tw;
    float v0 = static_cast<float>(src.yMin) / th, v1 = static_cast<float>(src.yMax) / th;
    SDL_Vertex v[4] = {{{px(q[0].x), py(q[0].y)}, white, {u0, v0}},
                       {{px(q[1].x), py(q[1].y)}, white, {u1, v0}},
                       {{px(q[2].x), py(q[2].y)}, white, {u1, v1}},
                       {{px(q[3].x), py(q[3].y)}, white, {u0, v1}}};
    // SDL geometry ignores the colour and alpha set on the texture, so the tint has to travel in
    // the vertices.
    for (auto& vx : v) vx.color = c;
    static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, tex, v, 4, kQuad, 6);
    ++counts_.drawn;
}

bool SdlCanvas::mayShow(const Bounds& content) {
    // Written so that bounds that are not numbers are shown.
    bool off = px(content.xMax) < -1 || px(content.xMin) > static_cast<float>(pixelWidth_ + 1) ||
               py(content.yMax) < -1 || py(content.yMin) > static_cast<float>(pixelHeight_ + 1);
    // With a pixel width of 100, a left edge at 100.8 is kept and one at 101.5 is skipped.
    // Comparisons with NaN are false, which leaves such bounds shown.
    if (off) ++counts_.skipped;
    return !off;
}

void SdlCanvas::drawTriangles(const std::vector<Vertex>& vertices, const std::vector<int>& indices,
                              const Bitmap* bitmap, BlendMode mode) {
    if (vertices.empty() || indices.empty()) return;
    SDL_Texture* tex = bitmap ? owner_.texture(*bitmap) : nullptr;
    float tw = bitmap ? static_cast<float>(bitmap->width()) : 1, th = bitmap ? static_cast<float>(bitmap->height()) : 1;
    vertices_.clear();
    for (const Vertex& v : vertices) {
        vertices_.push_back({{px(v.x), py(v.y)}, sdlColor(v.color), {v.u / tw, v.v / th}});
    }
    if (tex) setTextureState(tex, {255, 255, 255, 255}, mode);
    // Geometry without a texture takes its blending from the renderer, while textured geometry
    // takes it from the texture, so both are set.
    SDL_SetRenderDrawBlendMode(renderer_, sdlBlendMode(mode));
    SDL_RenderGeometry(renderer_, tex, vertices_.data(), static_cast<int>(vertices_.size()), indices.data(),
                       static_cast<int>(indices.size()));
    ++counts_.drawn;
}

void SdlCanvas::setTextureState(SDL_Texture* tex, SDL_Color c, BlendMode mode) {
    // Consecutive draws of one texture mostly share their state.
    if (tex == lastTexture_ && c.r == lastColor_.r && c.g == lastColor_.g && c.b == lastColor_.b &&
        c.a == lastColor_.a && mode == lastMode_)
        return;
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
    SDL_SetTextureBlendMode(tex, sdlBlendMode(mode));
    lastTexture_ = tex;
    lastColor_ = c;
    lastMode_ = mode;
}

void SdlCanvas::pushClip(const Bounds& content) {
    Bounds b{px(content.xMin), py(content.yMin), px(content.xMax), py(content.yMax)};
    // Each entry is already cut down by those below it, so the top alone is the effective clip and
    // popping restores the outer one without recomputing.
    if (!clips_.empty()) b = b.intersect(clips_.back());
    clips_.push_back(b);
    applyClip();
}

void SdlCanvas::popClip() {
    if (!clips_.empty()) clips_.pop_back();
    applyClip();
}

void SdlCanvas::applyClip() {
    if (clips_.empty()) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const Bounds& b = clips_.back();
    // Edges are rounded the same way as in the bitmap copy, so a clip and a bitmap sharing an edge
    // end on the same pixel.
    int x0 = static_cast<int>(std::lround(b.xMin)), y0 = static_cast<int>(std::lround(b.yMin));
    int x1 = static_cast<int>(std::lround(b.xMax)), y1 = static_cast<int>(std::lround(b.yMax));
    // An empty clip must still hide everything: SDL takes an empty rectangle as "no clip".
    if (x1 <= x0 || y1 <= y0) {
        // This one-pixel rectangle lies wholly outside the target. It also serves clips that round
        // to nothing, such as 10.2 to 10.4.
        x0 = -2;
        y0 = -2;
        x1 = -1;
        y1 = -1;
    }
    SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
    SDL_RenderSetClipRect(renderer_, &r);
}

}  // namespace nk
