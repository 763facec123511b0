#pragma once
// The canvas over an SDL renderer: content points to pixels, textures of
// bitmaps, tint, alpha, blend modes and nested clip rectangles.
#include <SDL.h>

#include <vector>

#include "engine/display/Canvas.hpp"
#include "engine/display/Stage.hpp"
#include "engine/render/Renderer.hpp"

namespace nk {

class Renderer;

// Space that outlives one drawing, so a canvas allocates nothing once it has grown.
struct SdlCanvasScratch {
    std::vector<Bounds> clips;
    std::vector<SDL_Vertex> vertices;
    DrawCounts counts;  // of the last drawing
};

class SdlCanvas : public Canvas {
public:
    SdlCanvas(Renderer& owner, SDL_Renderer* renderer, const DisplayMetrics& metrics, SdlCanvasScratch& scratch);
    void drawBitmap(const Bitmap& bitmap, const Bounds& src, const Bounds& dst, const Matrix& m, Color tint,
                    BlendMode mode) override;
    void drawTriangles(const std::vector<Vertex>& vertices, const std::vector<int>& indices, const Bitmap* bitmap,
                       BlendMode mode) override;
    void pushClip(const Bounds& content) override;
    void popClip() override;
    double pixelScale() const override { return scale_; }
    // False for a rectangle wholly off the pixels (a pixel's margin kept for rounding).
    bool mayShow(const Bounds& content) override;

private:
    float px(double x) const { return static_cast<float>((x - originX_) * scale_); }
    float py(double y) const { return static_cast<float>((y - originY_) * scale_); }
    void applyClip();
    void setTextureState(SDL_Texture* tex, SDL_Color c, BlendMode mode);

    Renderer& owner_;
    SDL_Renderer* renderer_;
    double scale_, originX_, originY_;
    int pixelWidth_, pixelHeight_;
    std::vector<Bounds>& clips_;  // pixel rectangles
    std::vector<SDL_Vertex>& vertices_;
    DrawCounts& counts_;
    SDL_Texture* lastTexture_ = nullptr;  // the state last given to it
    SDL_Color lastColor_{};
    BlendMode lastMode_ = BlendMode::Normal;
};

SDL_BlendMode sdlBlendMode(BlendMode mode);

}  // namespace nk
