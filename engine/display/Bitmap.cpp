/*
 * Turns image bytes into 32-bit ARGB surfaces and measures the visible rectangle of mask images.
 * File size and header are checked before SDL_image decodes, and each new surface passes through
 * adoptSurface() into a Bitmap that owns it. The surface may later be freed once a texture holds
 * the pixels, while the size stays; code that reads pixels, such as the mask scan, must run before
 * that or ask to keep them.
 */
#include "engine/display/Bitmap.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "engine/core/Error.hpp"
#include "engine/display/ImageHeader.hpp"
#include "engine/display/SdlBitmap.hpp"
#include "engine/files/FileIO.hpp"

namespace nk {

// Takes ownership of the surface. Other formats are converted because pixel() reads each pixel as
// one ARGB word; if the conversion fails, the bitmap has no surface and its size stays 0 by 0.
Bitmap::Bitmap(SDL_Surface* surface) : surface_(surface) {
    if (surface_ && surface_->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(surface_);
        surface_ = converted;
    }
    if (surface_) {
        SDL_SetSurfaceBlendMode(surface_, SDL_BLENDMODE_BLEND);
        width_ = surface_->w;
        height_ = surface_->h;
    }
}

std::shared_ptr<Bitmap> adoptSurface(SDL_Surface* surface) {
    return surface ? std::shared_ptr<Bitmap>(new Bitmap(surface)) : nullptr;
}

SDL_Surface* surfaceOf(const Bitmap& bitmap) { return bitmap.surface_; }

void releasePixelsToTexture(const Bitmap& bitmap) {
    if (bitmap.keepPixels_ || !bitmap.surface_) return;
    SDL_FreeSurface(bitmap.surface_);
    // The null pointer keeps the destructor from freeing the surface again and, with the width
    // still set, tells pixel() that the pixels were given up.
    bitmap.surface_ = nullptr;
}

Bitmap::~Bitmap() {
    // The texture belongs to the renderer, which frees it when it sees this bitmap gone.
    if (surface_) SDL_FreeSurface(surface_);
}

std::shared_ptr<Bitmap> Bitmap::load(const std::filesystem::path& file) {
    std::error_code ec;
    // The size is asked first, so an oversized file is never read into memory.
    auto size = std::filesystem::file_size(file, ec);
    if (ec) return nullptr;
    if (size > kMaxImageFileBytes) {
        nk::stop("display", "image",
                 "the image '" + file.string() + "' is larger than " + std::to_string(kMaxImageFileBytes) + " bytes");
    }
    // Decoded from the bytes checked, so the file cannot change in between.
    auto read = files::readWholeFile(file);
    if (!read.ok()) return nullptr;
    return decode({reinterpret_cast<const std::uint8_t*>(read.text.data()), read.text.size()}, file.string());
}

std::shared_ptr<Bitmap> Bitmap::decode(std::span<const std::uint8_t> bytes, const std::string& name) {
    auto header = readImageHeader(bytes);
    if (!header || bytes.size() > kMaxImageFileBytes) return nullptr;
    // The header's size is judged before decoding, which is when memory for the pixels is taken.
    if (auto fault = imageSizeFault(*header)) nk::stop("display", "image", "the image '" + name + "' " + *fault);
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 makes SDL_image close the stream, also on failure. A failed decode gives a null
    // surface and so a null bitmap.
    return adoptSurface(IMG_LoadTyped_RW(rw, 1, formatName(header->format)));
}

std::shared_ptr<Bitmap> Bitmap::filled(int width, int height, Color c) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    // Adding 0.5 rounds to the nearest step: 0.5 becomes 127.5, then 128, and 1.0 stays 255.
    auto ch = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, ch(c.r), ch(c.g), ch(c.b), ch(c.a)));
    return adoptSurface(s);
}

std::uint32_t Bitmap::pixel(int x, int y) const {
    if (!surface_ && width_ > 0) {
        throw Error("a pixel of a bitmap whose pixels went to the window's texture; keepPixels() keeps them");
    }
    if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return 0;
    // The pitch is the row length in bytes and may include padding, so rows are stepped in bytes
    // and only then read as words.
    auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch;
    return reinterpret_cast<const std::uint32_t*>(row)[x];
}

std::shared_ptr<Mask> Mask::load(const std::filesystem::path& file) {
    auto b = Bitmap::load(file);
    return b ? fromBitmap(std::move(b)) : nullptr;
}

std::shared_ptr<Mask> Mask::fromBitmap(std::shared_ptr<Bitmap> bitmap) {
    auto m = std::make_shared<Mask>();
    int w = bitmap->width(), h = bitmap->height();
    Bounds shown;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint32_t p = bitmap->pixel(x, y);
            // Luminance of the pixel (weighted by its alpha) above a faint grey shows.
            unsigned r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff, a = p >> 24;
            // Opaque grey 16 sums to 48 and stays hidden, grey 17 sums to 51 and shows; white at
            // alpha 16 also gives 765 * 16 / 255 = 48 and stays hidden.
            if ((r + g + b) * a / 255 > 3 * 16) {
                shown.add(x, y);
                // The far corner is added too, so a lone pixel at (3, 2) covers 3 to 4 by 2 to 3
                // instead of an area of zero.
                shown.add(x + 1, y + 1);
            }
        }
    }
    m->width_ = w;
    m->height_ = h;
    if (!shown.empty()) {
        // Moves the origin to the image's centre: in an image 100 wide, a shown span of 10 to 90
        // becomes -40 to 40. With nothing shown, the area keeps its default.
        m->shown_ = {shown.xMin - w / 2.0, shown.yMin - h / 2.0, shown.xMax - w / 2.0, shown.yMax - h / 2.0};
    }
    return m;
}

}  // namespace nk
