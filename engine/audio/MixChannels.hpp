#pragma once
// The software mix of the sound channels: every channel reads its clip at its
// own rate (pitch) with loops, a cut-off, a volume under a ceiling and a
// linear fade, and adds into one stereo buffer. It knows nothing of devices
// or threads; the mixer locks around it. `mix` never allocates.
#include <array>
#include <cstdint>
#include <vector>

namespace nk {

inline constexpr int kMixRate = 44100;  // frames a second, two samples a frame

// Decoded sound: interleaved stereo 16-bit frames at kMixRate.
struct Clip {
    std::vector<std::int16_t> samples;
    std::size_t frames() const { return samples.size() / 2; }
};

class MixChannels {
public:
    static constexpr int kChannels = 32;
    enum class State { Free, Playing, Ended };

    struct Channel {
        State state = State::Free;
        const Clip* clip = nullptr;
        bool paused = false;
        double position = 0;  // in clip frames
        double pitch = 1;
        int loopsLeft = 0;    // -1: without end
        long long framesLeft = -1;  // output frames before the cut-off; -1: none
        double volume = 1, maxVolume = 1;
        double fadeStep = 0;  // volume change per output frame
        long long fadeFrames = 0;
        double fadeTarget = 0;
        bool stopAfterFade = false;
        bool completed = false;  // Ended: played out (true) or cut by a fade-out (false)
        std::uint64_t generation = 0;
    };

    // Channels are numbered 1..kChannels.
    Channel& operator[](int channel) { return channels_[channel]; }
    const Channel& operator[](int channel) const { return channels_[channel]; }

    void start(int channel, const Clip& clip, int loops, long long cutOffFrames);
    void fade(int channel, double ms, double target, bool stopAfter);
    // Adds `frames` stereo frames of every playing channel, times `master`,
    // into `out` (overwritten), and moves the channels on.
    void mix(std::int16_t* out, int frames, double master);

private:
    void mixChannel(Channel& c, int frames);
    std::array<Channel, kChannels + 1> channels_{};
    static constexpr int kBlock = 1024;
    std::array<float, 2 * kBlock> sum_{};
};

}  // namespace nk
