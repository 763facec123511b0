/*
 * Decides when the display tree needs drawing, draws it through a short-lived canvas, and reads
 * the result back for captures. Textures are made from bitmaps on first use and remembered twice:
 * in a slot on the bitmap for quick lookup, and in a list of weak references that lets them be
 * destroyed once the bitmap is gone. Before a window's renderer is handed over, drawing goes to an
 * offscreen surface, and only on demand.
 */
#include "engine/render/Renderer.hpp"

#include <SDL.h>
#include <stb/stb_image_write.h>

#include <cmath>
#include <vector>

#include "engine/display/SdlBitmap.hpp"
#include "engine/display/Stage.hpp"
#include "engine/render/SdlCanvas.hpp"

namespace nk {

Renderer::Renderer(Runtime& runtime) : runtime_(runtime), scratch_(std::make_unique<SdlCanvasScratch>()) {
    const auto& m = runtime.service<Stage>().metrics();
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, m.pixelWidth, m.pixelHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_) {
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        ownsRenderer_ = renderer_ != nullptr;
    }
    hook_ = runtime.addFrameHook(FramePhase::Render, [this](const FrameInfo& frame) {
        // Headless runs draw on demand (capture); a window draws what changed,
        // once per displayed frame.
        if (window_ && frame.draws) drawIfChanged();
    });
}

Renderer::~Renderer() {
    runtime_.removeFrameHook(hook_);
    for (auto& t : textures_) {
        // A bitmap may outlive the renderer, so its slot must not keep pointing at a destroyed
        // texture.
        if (auto b = t.bitmap.lock()) b->textureSlot() = {};
        SDL_DestroyTexture(t.texture);
    }
    // Order matters: textures go before the renderer that made them, and the renderer before the
    // surface it draws into.
    if (ownsRenderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void Renderer::useWindowRenderer(SDL_Renderer* renderer) {
    // A texture works only with the SDL renderer that created it, so the whole cache is dropped
    // while the old renderer still exists. Bitmaps get new textures when they are next drawn.
    for (auto& t : textures_) {
        if (auto b = t.bitmap.lock()) b->textureSlot() = {};
        SDL_DestroyTexture(t.texture);
    }
    textures_.clear();
    if (ownsRenderer_) SDL_DestroyRenderer(renderer_);
    ownsRenderer_ = false;
    renderer_ = renderer;
    window_ = true;
    drawnOnce_ = false;
}

SDL_Texture* Renderer::texture(const Bitmap& bitmap) {
    auto& slot = bitmap.textureSlot();
    // The owner is compared because the slot may hold a texture made by another renderer.
    if (slot.owner == this && slot.texture) return static_cast<SDL_Texture*>(slot.texture);
    // The texture is released when the bitmap goes, which only a shared bitmap tells.
    auto owner = bitmap.weak_from_this();
    if (!renderer_ || !surfaceOf(bitmap) || owner.expired()) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, surfaceOf(bitmap));
    if (!t) return nullptr;
    slot = {t, this};
    // A window draws from its texture only; a second copy of the pixels would be dead weight.
    if (window_) releasePixelsToTexture(bitmap);
    textures_.push_back({owner, t});
    if (textures_.size() >= pruneAt_) releaseUnusedTextures();
    return t;
}

void Renderer::releaseUnusedTextures() {
    std::erase_if(textures_, [](const TextureEntry& t) {
        if (!t.bitmap.expired()) return false;
        SDL_DestroyTexture(t.texture);
        return true;
    });
    // The next sweep waits until the list doubles, which keeps the cost per new texture low: 100
    // survivors put it at 200, while 10 leave it at the minimum of 64.
    pruneAt_ = std::max<std::size_t>(64, textures_.size() * 2);
}

void Renderer::draw() { drawFrame(window_); }

void Renderer::drawFrame(bool present) {
    if (!renderer_) return;
    auto& stage = runtime_.service<Stage>();
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SdlCanvas canvas(*this, renderer_, stage.metrics(), *scratch_);
    if (mode_ == DrawMode::Wireframe) {
        drawWireframe(canvas, stage.root());
    } else {
        stage.root().draw(canvas, 1.0);
        if (mode_ == DrawMode::Hybrid) {
            for (auto& overlay : overlays_) overlay(canvas);
        }
    }
    // SDL batches its commands; without the flush, a capture could copy the offscreen surface
    // before the drawing has reached it.
    SDL_RenderFlush(renderer_);
    if (present) SDL_RenderPresent(renderer_);
    drawnOnce_ = true;
    ++draws_;
    // Sweeping by count happens only when a texture is added, so this also frees dead ones while
    // no new ones are being made.
    if (draws_ % 120 == 0) releaseUnusedTextures();
}

const DrawCounts& Renderer::lastDrawCounts() const { return scratch_->counts; }

std::size_t Renderer::textureMemory() const {
    std::size_t bytes = 0;
    for (const auto& t : textures_) {
        if (auto b = t.bitmap.lock()) {
            bytes += static_cast<std::size_t>(b->width()) * static_cast<std::size_t>(b->height()) * 4;
        }
    }
    return bytes;
}

void Renderer::setDrawMode(DrawMode mode) {
    if (mode == mode_) return;
    mode_ = mode;
    drawnOnce_ = false;  // the next chance to draw draws, changed or not
}

bool Renderer::drawIfChanged() {
    if (drawnOnce_ && !runtime_.service<Stage>().root().needsRedraw()) return false;
    draw();
    return true;
}

std::shared_ptr<Bitmap> Renderer::capture() {
    drawIfChanged();
    const auto& m = runtime_.service<Stage>().metrics();
    if (!window_ && surface_) {
        // Converting to the same format still allocates a new surface, so later drawings do not
        // alter the returned bitmap.
        SDL_Surface* copy = SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_ARGB8888, 0);
        return copy ? adoptSurface(copy) : nullptr;
    }
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) {
        w = m.pixelWidth;
        h = m.pixelHeight;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    // A window's back buffer is undefined after presenting: draw once more, then read it.
    drawFrame(false);
    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch);
    return adoptSurface(s);
}

std::uint32_t Renderer::pixelAt(double contentX, double contentY) {
    auto shot = capture();
    if (!shot) return 0;
    const auto& m = runtime_.service<Stage>().metrics();
    // With an origin of -10 and a scale of 2, content x 5.3 gives 30.6 and so pixel 30. Flooring
    // matters below zero: a plain cast would turn -0.5 into column 0, though the point lies left
    // of the screen.
    int x = static_cast<int>(std::floor((contentX - m.originX) * m.scale));
    int y = static_cast<int>(std::floor((contentY - m.originY) * m.scale));
    return shot->pixel(x, y);
}

bool Renderer::saveScreenshot(const std::filesystem::path& file) {
    auto shot = capture();
    if (!shot) {
        runtime_.console().print("screenshot: nothing was drawn");
        return false;
    }
    // The PNG writer expects bytes in the order red, green, blue, alpha, which is how this format
    // lies in memory on a little-endian machine.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surfaceOf(*shot), SDL_PIXELFORMAT_ABGR8888, 0);
    if (!rgba) return false;
    std::error_code ec;
    // An error here is not reported by itself; if the folder is missing, the write below fails and
    // prints the message.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    int ok = stbi_write_png(file.c_str(), rgba->w, rgba->h, 4, rgba->pixels, rgba->pitch);
    SDL_FreeSurface(rgba);
    if (!ok) runtime_.console().print("screenshot: cannot write " + file.string());
    return ok != 0;
}

}  // namespace nk
