#pragma once
// Draws the stage's display list with SDL2's renderer: into a window's
// renderer, or headless into an offscreen software surface (the same drawing
// code). Runs in FramePhase::Render after the playing sprites advance; a tree
// that did not change since the last drawing is not drawn again.
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/Runtime.hpp"
#include "engine/display/Bitmap.hpp"
#include "engine/render/DrawModes.hpp"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace nk {

struct SdlCanvasScratch;

// What one drawing did: the SDL draw calls it made, and the objects it left
// undrawn because they lay wholly off the screen.
struct DrawCounts {
    std::size_t drawn = 0;
    std::size_t skipped = 0;
};

class Renderer {
public:
    explicit Renderer(Runtime& runtime);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws the tree now (whether or not it changed).
    void draw();
    // Draws when something changed since the last drawing; true when it drew.
    bool drawIfChanged();

    // The last drawn frame (drawn first if the tree changed), as a bitmap.
    std::shared_ptr<Bitmap> capture();
    // ARGB of the pixel under a content point in the current frame.
    std::uint32_t pixelAt(double contentX, double contentY);
    // Saves the current frame as a PNG; false (and a console line) when it fails.
    [[nodiscard]] bool saveScreenshot(const std::filesystem::path& file);

    std::size_t textureCount() const { return textures_.size(); }
    // Bytes of the textures made for bitmaps that still exist (4 per pixel).
    std::size_t textureMemory() const;

    // The draw mode; a change is drawn with the next drawing.
    DrawMode drawMode() const { return mode_; }
    void setDrawMode(DrawMode mode);
    // Adds an overlay of the hybrid mode.
    void addOverlay(DrawOverlay overlay) { overlays_.push_back(std::move(overlay)); }
    std::uint64_t drawCount() const { return draws_; }
    const DrawCounts& lastDrawCounts() const;

private:
    // The window and the canvas reach the SDL side; nothing else does.
    friend class Window;
    friend class SdlCanvas;
    // Draws into a window's renderer from now on (the window owns it); presents each drawing.
    // Bitmaps drawn there give up their own pixels to the window's textures.
    void useWindowRenderer(SDL_Renderer* renderer);
    // Draws the tree, presenting it in the window when `present`.
    void drawFrame(bool present);
    // The texture of a bitmap on this renderer (made on first use).
    SDL_Texture* texture(const Bitmap& bitmap);
    void releaseUnusedTextures();

    Runtime& runtime_;
    SDL_Surface* surface_ = nullptr;        // headless target
    SDL_Renderer* renderer_ = nullptr;
    bool ownsRenderer_ = false;
    bool window_ = false;
    bool drawnOnce_ = false;
    std::uint64_t draws_ = 0;
    Runtime::HookId hook_ = 0;
    struct TextureEntry {
        std::weak_ptr<const Bitmap> bitmap;
        SDL_Texture* texture;
    };
    std::vector<TextureEntry> textures_;
    std::size_t pruneAt_ = 64;
    DrawMode mode_ = DrawMode::Normal;
    std::vector<DrawOverlay> overlays_;
    // The canvas's clips and vertices, kept between drawings.
    std::unique_ptr<SdlCanvasScratch> scratch_;
};

}  // namespace nk
