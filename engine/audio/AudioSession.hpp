#pragma once
// The app's audio session as iOS offers it: a mixing mode and a test for
// another app's audio. Linux has neither; this stand-in keeps what was asked
// in `history` and answers the test from the device profile.
#include <string>
#include <vector>

namespace nk {

class Runtime;

class AudioSession {
public:
    explicit AudioSession(Runtime& runtime) : runtime_(runtime) {}
    // "ambient": the game's sound mixes with other apps' audio.
    void setMode(const std::string& mode);
    bool otherAudioIsPlaying();
    const std::vector<std::string>& history() const { return history_; }

private:
    Runtime& runtime_;
    std::vector<std::string> history_;
};

}  // namespace nk
