#pragma once
// The size an image file claims, read from its header before any decoder
// sees it: a decoder allocates whatever the header says, so a patched header
// of a few bytes could ask for gigabytes. Only PNG (the IHDR chunk), JPEG
// (the first SOFn marker segment) and BMP (the info header) files are images
// here.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace nk {

// The largest image decoded, per side, in pixels.
inline constexpr std::uint32_t kMaxImageSide = 8192;
// The largest image file read.
inline constexpr std::uintmax_t kMaxImageFileBytes = 64u << 20;

struct ImageHeader {
    enum class Format { Png, Jpeg, Bmp };
    Format format;
    std::uint32_t width, height;
};

// The format and size the header claims; nothing when the bytes are not a
// PNG, JPEG or BMP file, end before the size, or are a PNG file whose chunks do
// not all lie within the bytes up to its IEND chunk.
std::optional<ImageHeader> readImageHeader(std::span<const std::uint8_t> bytes);

// SDL_image's name of the format ("PNG", "JPG", "BMP").
const char* formatName(ImageHeader::Format format);

// Why an image of that header must not be decoded ("claims 9000 x 20 pixels,
// more than 8192 x 8192"), or nothing when it may be.
std::optional<std::string> imageSizeFault(const ImageHeader& header);

}  // namespace nk
