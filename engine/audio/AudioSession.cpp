/*
 * Setting a mode only appends a line to the history; asking about other audio reads the profile
 * afresh and logs the answer too.
 */
#include "engine/audio/AudioSession.hpp"

#include "engine/core/Runtime.hpp"
#include "engine/display/DeviceProfile.hpp"

namespace nk {

void AudioSession::setMode(const std::string& mode) { history_.push_back("mode " + mode); }

bool AudioSession::otherAudioIsPlaying() {
    bool playing = runtime_.service<DeviceProfile>().otherAudioPlaying;
    history_.push_back(playing ? "other audio playing" : "no other audio");
    return playing;
}

}  // namespace nk
