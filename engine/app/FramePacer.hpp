#pragma once
// The standard fixed-step game loop's bookkeeping: real time that passed
// fills an account, and the run advances in whole frames of its own clock
// while the account holds one. At most `kMaxFramesPerDisplay` run for one
// displayed frame; what a stall owes beyond that is forgiven, so the run
// slows down instead of racing to catch up.
#include <algorithm>
#include <cmath>

namespace nk {

class FramePacer {
public:
    static constexpr double kFrameMs = 1000.0 / 60.0;
    static constexpr int kMaxFramesPerDisplay = 4;

    // Frames to run now, `realElapsedMs` after the previous call.
    int framesFor(double realElapsedMs) {
        owedMs_ += std::max(0.0, realElapsedMs);
        int frames = std::min(static_cast<int>(owedMs_ / kFrameMs), kMaxFramesPerDisplay);
        owedMs_ -= frames * kFrameMs;
        if (frames == kMaxFramesPerDisplay) owedMs_ = std::fmod(owedMs_, kFrameMs);
        return frames;
    }
    // Real time until the next frame is due.
    double untilNextFrameMs() const { return std::max(0.0, kFrameMs - owedMs_); }

private:
    double owedMs_ = kFrameMs;  // the first displayed frame runs at once
};

}  // namespace nk
