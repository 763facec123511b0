/*
 * Creates cairo image surfaces, shrinks them and writes pixels or text to disk, throwing when a
 * surface cannot be made or a file cannot be written. Returned surfaces and contexts are owned by
 * smart pointers, while a raw cairo_surface_t* argument is only borrowed. Before pixel memory is
 * touched directly, pending cairo drawing is flushed, and a surface filled by hand is marked dirty
 * afterwards so that cairo does not go on using stale cached contents.
 */
#include "artkit/Image.hpp"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <vector>

#include <stb/stb_image_write.h>

namespace art {

Surface newSurface(int width, int height, cairo_format_t format) {
    Surface s(cairo_image_surface_create(format, width, height));
    // Cairo answers a failed creation with an error surface, not null, so the status must be
    // tested. The smart pointer already owns it, so the throw releases it.
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cannot make a " + std::to_string(width) + "x" +
                                 std::to_string(height) + " image");
    }
    cairo_surface_flush(s.get());
    std::memset(cairo_image_surface_get_data(s.get()), 0,
                static_cast<std::size_t>(cairo_image_surface_get_stride(s.get())) * height);
    cairo_surface_mark_dirty(s.get());
    return s;
}

Context newContext(cairo_surface_t* surface) { return Context(cairo_create(surface)); }

Surface downscale(cairo_surface_t* source, int factor) {
    cairo_surface_flush(source);
    int w = cairo_image_surface_get_width(source);
    int h = cairo_image_surface_get_height(source);
    // A remainder would leave edge pixels out of every block. The factor is a divisor here, so it
    // must not be 0.
    if (w % factor || h % factor) throw std::runtime_error("image size does not divide");
    auto format = cairo_image_surface_get_format(source);
    Surface out = newSurface(w / factor, h / factor, format);
    const auto* src = cairo_image_surface_get_data(source);
    auto* dst = cairo_image_surface_get_data(out.get());
    int srcStride = cairo_image_surface_get_stride(source);
    int dstStride = cairo_image_surface_get_stride(out.get());
    int n = factor * factor;
    for (int y = 0; y < h / factor; ++y) {
        for (int x = 0; x < w / factor; ++x) {
            // Premultiplied channels average exactly; round half up.
            std::uint32_t sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < factor; ++dy) {
                // Four bytes per pixel are assumed, which holds for ARGB32 and RGB24 but not for
                // narrower formats such as A8.
                const auto* row = src + (y * factor + dy) * srcStride + x * factor * 4;
                for (int dx = 0; dx < factor * 4; ++dx) sum[dx % 4] += row[dx];
            }
            auto* px = dst + y * dstStride + x * 4;
            // With factor 2, a channel sum of 10 gives (10 + 2) / 4 = 3 for the exact mean 2.5.
            for (int c = 0; c < 4; ++c) px[c] = static_cast<std::uint8_t>((sum[c] + n / 2) / n);
            if (format == CAIRO_FORMAT_RGB24) px[3] = 0;
        }
    }
    cairo_surface_mark_dirty(out.get());
    return out;
}

void writePng(cairo_surface_t* surface, const std::filesystem::path& file) {
    std::filesystem::create_directories(file.parent_path());
    cairo_surface_flush(surface);
    if (cairo_surface_write_to_png(surface, file.c_str()) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

void writeJpeg(cairo_surface_t* surface, const std::filesystem::path& file, int quality) {
    std::filesystem::create_directories(file.parent_path());
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const auto* data = cairo_image_surface_get_data(surface);
    // Cairo keeps native-endian 0xAARRGGBB words; the writer takes R, G, B bytes.
    std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint32_t px;
            std::memcpy(&px, data + y * stride + x * 4, 4);
            auto* out = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
            // Alpha is dropped while the colours stay premultiplied, so half-transparent white
            // would come out mid grey.
            out[0] = static_cast<unsigned char>(px >> 16);
            out[1] = static_cast<unsigned char>(px >> 8);
            out[2] = static_cast<unsigned char>(px);
        }
    }
    if (!stbi_write_jpg(file.c_str(), w, h, 3, rgb.data(), quality)) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

void writeText(const std::string& text, const std::filesystem::path& file) {
    std::filesystem::create_directories(file.parent_path());
    // Binary mode keeps line ends as given on every platform.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    // A failed open also leaves the stream in a failed state, so this one test covers opening and
    // writing.
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace art
