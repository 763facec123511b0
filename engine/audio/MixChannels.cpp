/*
 * Sums the playing channels into a float buffer block by block, then scales by the master volume
 * and clamps to 16 bits. Starting or fading only sets a channel's fields; the mix consumes them
 * frame by frame and marks the channel Ended. It never turns a channel back to Free, which is left
 * to the owner.
 */
#include "engine/audio/MixChannels.hpp"

#include <algorithm>
#include <cmath>

namespace nk {

void MixChannels::start(int channel, const Clip& clip, int loops, long long cutOffFrames) {
    Channel& c = channels_[channel];
    // The generation outlives the reset, so handles to the channel's earlier plays go stale. The
    // clip is held by pointer and must outlive the play.
    std::uint64_t generation = c.generation + 1;
    c = Channel{};
    c.state = State::Playing;
    c.clip = &clip;
    c.loopsLeft = loops;
    c.framesLeft = cutOffFrames;
    c.generation = generation;
}

void MixChannels::fade(int channel, double ms, double target, bool stopAfter) {
    Channel& c = channels_[channel];
    // At least one frame, since 0 means no fade: 0 ms reaches its target on the next mixed frame,
    // 100 ms takes 4410.
    c.fadeFrames = std::max<long long>(1, std::llround(ms * kMixRate / 1000.0));
    c.fadeTarget = target;
    c.fadeStep = (target - c.volume) / static_cast<double>(c.fadeFrames);
    c.stopAfterFade = stopAfter;
}

void MixChannels::mixChannel(Channel& c, int frames) {
    const std::int16_t* s = c.clip->samples.data();
    const std::size_t length = c.clip->frames();
    if (length == 0) {
        c.state = State::Ended;
        c.completed = true;
        return;
    }
    const bool resampled = c.pitch != 1.0;
    for (int i = 0; i < frames; ++i) {
        if (c.framesLeft == 0) {
            c.state = State::Ended;
            c.completed = true;
            return;
        }
        auto at = static_cast<std::size_t>(c.position);
        float left = s[2 * at], right = s[2 * at + 1];
        if (resampled) {
            // Linear interpolation towards the next frame (the first again when looping).
            std::size_t next = at + 1 < length ? at + 1 : (c.loopsLeft != 0 ? 0 : at);
            auto t = static_cast<float>(c.position - static_cast<double>(at));
            left += (s[2 * next] - left) * t;
            right += (s[2 * next + 1] - right) * t;
        }
        auto gain = static_cast<float>(std::min(c.volume, c.maxVolume));
        sum_[2 * i] += left * gain;
        sum_[2 * i + 1] += right * gain;
        if (c.framesLeft > 0) --c.framesLeft;
        if (c.fadeFrames > 0) {
            // The last step assigns the target itself, so rounding in the steps leaves no residue.
            c.volume = --c.fadeFrames == 0 ? c.fadeTarget : c.volume + c.fadeStep;
            if (c.fadeFrames == 0 && c.stopAfterFade) {
                c.state = State::Ended;
                c.completed = false;
                return;
            }
        }
        c.position += c.pitch;
        if (c.position >= static_cast<double>(length)) {
            // A fast pitch on a short clip can pass its end more than once in one step.
            auto laps = static_cast<long long>(c.position / static_cast<double>(length));
            // With 10 frames and pitch 30, position 5 moves to 35, which is 3 laps: 2 loops left
            // end the play, 5 become 2 and it goes on at 5.
            if (c.loopsLeft >= 0 && laps > c.loopsLeft) {
                c.state = State::Ended;
                c.completed = true;
                return;
            }
            if (c.loopsLeft > 0) c.loopsLeft -= static_cast<int>(laps);
            c.position = std::fmod(c.position, static_cast<double>(length));
        }
    }
}

void MixChannels::mix(std::int16_t* out, int frames, double master) {
    while (frames > 0) {
        int n = std::min(frames, kBlock);
        std::fill_n(sum_.begin(), 2 * n, 0.0f);
        for (int ch = 1; ch <= kChannels; ++ch) {
            Channel& c = channels_[ch];
            if (c.state == State::Playing && !c.paused) mixChannel(c, n);
        }
        auto m = static_cast<float>(master);
        for (int i = 0; i < 2 * n; ++i) {
            float v = sum_[i] * m;
            // Clamped only after summing, so loud channels that cancel each other out do not clip
            // on their own.
            out[i] = static_cast<std::int16_t>(std::clamp(v, -32768.0f, 32767.0f));
        }
        out += 2 * n;
        frames -= n;
    }
}

}  // namespace nk
