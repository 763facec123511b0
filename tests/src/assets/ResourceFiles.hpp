#pragma once
// Reading generated resource files in tests: PNG sizes from their headers.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>

namespace testing_assets {

// The width and height a PNG file declares, nothing when it is not a PNG.
inline std::optional<std::pair<int, int>> pngSize(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char h[24];
    if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return std::nullopt;
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (int i = 0; i < 8; ++i) {
        if (h[i] != signature[i]) return std::nullopt;
    }
    auto be32 = [&](int at) {
        return static_cast<int>((std::uint32_t(h[at]) << 24) | (std::uint32_t(h[at + 1]) << 16) |
                                (std::uint32_t(h[at + 2]) << 8) | std::uint32_t(h[at + 3]));
    };
    return std::make_pair(be32(16), be32(20));
}

}  // namespace testing_assets
