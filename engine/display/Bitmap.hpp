#pragma once
// Pixel data of the display list: a loaded image file or a rendered text, in
// 32-bit ARGB. The renderer keeps the GPU or software texture it made from
// it in `textureSlot`; only bitmaps held by a shared_ptr are drawn. Once a
// window's renderer holds the texture, the bitmap's own pixels are freed
// (headless drawing keeps them: it draws from them); a reader of pixels
// after drawing asks for them to stay with `keepPixels` first.
#include <filesystem>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/display/Geometry.hpp"

struct SDL_Surface;

namespace nk {

class Bitmap : public std::enable_shared_from_this<Bitmap> {
public:
    ~Bitmap();
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    // Nothing when the file is missing or not a PNG, JPEG or BMP image. Stops with a
    // message naming the file, before decoding, when its header claims more
    // than kMaxImageSide pixels a side or the file is larger than
    // kMaxImageFileBytes (engine/display/ImageHeader.hpp).
    [[nodiscard]] static std::shared_ptr<Bitmap> load(const std::filesystem::path& file);
    // The same for a file's content, `name` naming it in the message.
    [[nodiscard]] static std::shared_ptr<Bitmap> decode(std::span<const std::uint8_t> bytes, const std::string& name);
    // A bitmap of one colour (tests and placeholders).
    static std::shared_ptr<Bitmap> filled(int width, int height, Color color);

    int width() const { return width_; }
    int height() const { return height_; }
    // ARGB of a pixel (0 outside); stops when the pixels went to a window's texture.
    std::uint32_t pixel(int x, int y) const;

    // The pixels stay after a window's texture is made from them.
    void keepPixels() { keepPixels_ = true; }
    // Whether the pixels are still here (not given up to a window's texture).
    bool hasPixels() const { return surface_ != nullptr; }

    struct TextureSlot {
        void* texture = nullptr;
        const void* owner = nullptr;  // the renderer that made it
    };
    TextureSlot& textureSlot() const { return slot_; }

private:
    // The SDL side is reached through engine/display/SdlBitmap.hpp.
    friend std::shared_ptr<Bitmap> adoptSurface(SDL_Surface* surface);
    friend SDL_Surface* surfaceOf(const Bitmap& bitmap);
    friend void releasePixelsToTexture(const Bitmap& bitmap);
    explicit Bitmap(SDL_Surface* surface);
    mutable SDL_Surface* surface_;
    int width_ = 0, height_ = 0;
    bool keepPixels_ = false;
    mutable TextureSlot slot_;
};

// A mask image: white shows, black hides. The clip is the rectangle of the
// image's non-black pixels, centred on the mask's position like an image.
class Mask {
public:
    [[nodiscard]] static std::shared_ptr<Mask> load(const std::filesystem::path& file);
    static std::shared_ptr<Mask> fromBitmap(std::shared_ptr<Bitmap> bitmap);
    // The shown area relative to the mask's centre, in mask pixels = content points.
    const Bounds& shownArea() const { return shown_; }
    double width() const { return width_; }
    double height() const { return height_; }

private:
    Bounds shown_;
    double width_ = 0, height_ = 0;
};

}  // namespace nk
