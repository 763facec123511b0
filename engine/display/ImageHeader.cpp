#include "engine/display/ImageHeader.hpp"

#include <algorithm>

namespace nk {

namespace {

std::uint32_t bigEndian(std::span<const std::uint8_t> b, std::size_t at, std::size_t count) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < count; ++i) v = v << 8 | b[at + i];
    return v;
}

bool chunkType(std::span<const std::uint8_t> b, std::size_t at, const char* type) {
    return std::equal(type, type + 4, b.begin() + static_cast<std::ptrdiff_t>(at));
}

// Every chunk (length, type, data, CRC) lies within the bytes, up to IEND.
// SDL_image's PNG reader ignores short reads, so a chunk running past the
// end would have libpng go on reading stale bytes, for minutes.
bool pngChunksWithin(std::span<const std::uint8_t> b) {
    std::size_t at = 8;
    while (at + 12 <= b.size()) {
        std::size_t length = bigEndian(b, at, 4);
        if (length > b.size() - at - 12) return false;
        bool end = chunkType(b, at + 4, "IEND");
        at += 12 + length;
        if (end) return true;
    }
    return false;
}

// The signature, then the first chunk, which the format requires to be
// IHDR: length 13, type, width, height (4 bytes each, big-endian).
std::optional<ImageHeader> pngHeader(std::span<const std::uint8_t> b) {
    static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (b.size() < 24 || !std::equal(std::begin(kSignature), std::end(kSignature), b.begin())) return std::nullopt;
    if (bigEndian(b, 8, 4) != 13 || !chunkType(b, 12, "IHDR") || !pngChunksWithin(b)) return std::nullopt;
    return ImageHeader{ImageHeader::Format::Png, bigEndian(b, 16, 4), bigEndian(b, 20, 4)};
}

// Start of frame markers: C0-CF but DHT (C4), JPG (C8) and DAC (CC).
bool startOfFrame(std::uint8_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// SOI, then marker segments (FF, the marker, a big-endian length counting
// itself) up to the first SOFn, whose content is precision, height, width.
// The scan data begins at SOS; a frame header must come before it.
std::optional<ImageHeader> jpegHeader(std::span<const std::uint8_t> b) {
    if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return std::nullopt;
    std::size_t at = 2;
    while (at + 1 < b.size()) {
        if (b[at] != 0xFF) return std::nullopt;
        std::uint8_t marker = b[at + 1];
        if (marker == 0xFF) {  // fill byte before a marker
            ++at;
            continue;
        }
        at += 2;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
        if (marker == 0xD8 || marker == 0xD9 || marker == 0xDA) return std::nullopt;
        if (at + 2 > b.size()) return std::nullopt;
        std::size_t length = bigEndian(b, at, 2);
        if (length < 2 || at + length > b.size()) return std::nullopt;
        if (startOfFrame(marker)) {
            if (length < 7) return std::nullopt;
            return ImageHeader{ImageHeader::Format::Jpeg, bigEndian(b, at + 5, 2), bigEndian(b, at + 3, 2)};
        }
        at += length;
    }
    return std::nullopt;
}

std::uint32_t littleEndian(std::span<const std::uint8_t> b, std::size_t at, std::size_t count) {
    std::uint32_t v = 0;
    for (std::size_t i = count; i-- > 0;) v = v << 8 | b[at + i];
    return v;
}

// "BM", then after the 14-byte file header the size of the info header: 12
// for the old one (16-bit width and height), 40 or more for the later ones
// (signed 32-bit; a negative height is a top-down image, a width below 1 no image).
std::optional<ImageHeader> bmpHeader(std::span<const std::uint8_t> b) {
    if (b.size() < 26 || b[0] != 'B' || b[1] != 'M') return std::nullopt;
    std::uint32_t infoSize = littleEndian(b, 14, 4);
    if (infoSize == 12) return ImageHeader{ImageHeader::Format::Bmp, littleEndian(b, 18, 2), littleEndian(b, 20, 2)};
    if (infoSize < 40) return std::nullopt;
    auto width = static_cast<std::int32_t>(littleEndian(b, 18, 4));
    auto height = static_cast<std::int64_t>(static_cast<std::int32_t>(littleEndian(b, 22, 4)));
    return ImageHeader{ImageHeader::Format::Bmp, width > 0 ? static_cast<std::uint32_t>(width) : 0,
                       static_cast<std::uint32_t>(height < 0 ? -height : height)};
}

}  // namespace

std::optional<ImageHeader> readImageHeader(std::span<const std::uint8_t> bytes) {
    if (auto png = pngHeader(bytes)) return png;
    if (auto bmp = bmpHeader(bytes)) return bmp;
    return jpegHeader(bytes);
}

const char* formatName(ImageHeader::Format format) {
    switch (format) {
        case ImageHeader::Format::Png: return "PNG";
        case ImageHeader::Format::Jpeg: return "JPG";
        case ImageHeader::Format::Bmp: return "BMP";
    }
    return "";
}

std::optional<std::string> imageSizeFault(const ImageHeader& header) {
    std::string size = std::to_string(header.width) + " x " + std::to_string(header.height) + " pixels";
    if (header.width == 0 || header.height == 0) return "claims an empty image of " + size;
    if (header.width > kMaxImageSide || header.height > kMaxImageSide) {
        std::string most = std::to_string(kMaxImageSide);
        return "claims " + size + ", more than " + most + " x " + most;
    }
    return std::nullopt;
}

}  // namespace nk
