#pragma once
// Cairo image surfaces owned by value, exact box down-scaling, PNG and JPEG output.
#include <cairo.h>

#include <filesystem>
#include <memory>

namespace art {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

// A cleared (fully transparent, or black for RGB24) image.
Surface newSurface(int width, int height, cairo_format_t format = CAIRO_FORMAT_ARGB32);
Context newContext(cairo_surface_t* surface);

// Every `factor` x `factor` block averaged into one pixel; the size must divide.
Surface downscale(cairo_surface_t* source, int factor);

// Writes the PNG, creating the folders; throws on failure.
void writePng(cairo_surface_t* surface, const std::filesystem::path& file);
// Writes an opaque image as a baseline JPEG of `quality` (1-100), the same bytes
// for the same pixels, creating the folders; throws on failure.
void writeJpeg(cairo_surface_t* surface, const std::filesystem::path& file, int quality = 90);
// Writes a text file, creating the folders; throws on failure.
void writeText(const std::string& text, const std::filesystem::path& file);

}  // namespace art
