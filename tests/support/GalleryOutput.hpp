#pragma once
// What a gallery run shows: its "gallery: " lines and the colours of its screenshots.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

// The gallery's own lines of a run's output, without their "gallery: " prefix.
inline std::vector<std::string> galleryLines(const std::string& output) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("gallery: ", 0) == 0) lines.push_back(line.substr(9));
    }
    return lines;
}

// Whether the pixel is within `tolerance` of the colour in every channel.
inline bool near(std::uint32_t argb, int r, int g, int b, int tolerance = 6) {
    return std::abs(static_cast<int>((argb >> 16) & 0xff) - r) <= tolerance &&
           std::abs(static_cast<int>((argb >> 8) & 0xff) - g) <= tolerance &&
           std::abs(static_cast<int>(argb & 0xff) - b) <= tolerance;
}

// "r,g,b" of a pixel, for failure messages.
inline std::string rgb(std::uint32_t argb) {
    return std::to_string((argb >> 16) & 0xff) + "," + std::to_string((argb >> 8) & 0xff) + "," +
           std::to_string(argb & 0xff);
}

}  // namespace testsupport
