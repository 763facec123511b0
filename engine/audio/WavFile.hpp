#pragma once
// 16-bit PCM WAV files: what a run mixed, written for a developer to hear or
// a test to measure.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace nk {

struct PcmSound {
    int rate = 0;
    int channels = 0;
    std::vector<std::int16_t> samples;  // interleaved
};

// False when the file cannot be written.
bool writeWav(const std::filesystem::path& file, const PcmSound& sound);
// Nothing for a file that is not a 16-bit PCM WAV file.
std::optional<PcmSound> readWav(const std::filesystem::path& file);

}  // namespace nk
