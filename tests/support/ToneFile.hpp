#pragma once
// Sound files with known content for audio tests: a sine tone written as a
// stereo WAV at the mix rate, and measures of what was mixed.
#include <cmath>
#include <cstdint>
#include <filesystem>

#include "engine/audio/MixChannels.hpp"
#include "engine/audio/WavFile.hpp"

namespace testsupport {

// A whole number of cycles per second, so a looped tone has no seam.
inline void writeTone(const std::filesystem::path& file, double hz, double seconds, double amplitude = 0.5) {
    nk::PcmSound s{nk::kMixRate, 2, {}};
    auto frames = static_cast<std::size_t>(seconds * nk::kMixRate);
    for (std::size_t i = 0; i < frames; ++i) {
        auto v = static_cast<std::int16_t>(std::lround(amplitude * 32767 * std::sin(2 * M_PI * hz * i / nk::kMixRate)));
        s.samples.push_back(v);
        s.samples.push_back(v);
    }
    nk::writeWav(file, s);
}

// Rising zero crossings of the left channel per second, over frames [from, to).
inline double measuredHz(const std::vector<std::int16_t>& mix, std::size_t from, std::size_t to) {
    int rising = 0;
    for (std::size_t i = from + 1; i < to; ++i) {
        if (mix[2 * (i - 1)] < 0 && mix[2 * i] >= 0) ++rising;
    }
    return rising * double(nk::kMixRate) / double(to - from);
}

// The loudest sample of frames [from, to).
inline int peak(const std::vector<std::int16_t>& mix, std::size_t from, std::size_t to) {
    int p = 0;
    for (std::size_t i = 2 * from; i < 2 * to && i < mix.size(); ++i) p = std::max(p, std::abs(int(mix[i])));
    return p;
}

inline std::size_t framesAt(double ms) { return static_cast<std::size_t>(std::llround(ms * nk::kMixRate / 1000.0)); }

}  // namespace testsupport
