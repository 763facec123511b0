#pragma once
// NKAudio: plays, stops, pauses and resumes sound records on the runtime's
// mixer. A sound record names its `file` (in the resource directory) and how
// it plays: `isBackground` (music, under the music switch; other sounds are
// under the effects switch), `loops` (-1 without end), `variants` (a list of
// records, one chosen at random each time), `minimumInterval` (ms within
// which a repeat is skipped) and `fadeout` (ms of fading when stopped).
#include <functional>
#include <utility>

#include "engine/core/Value.hpp"

namespace NKAudio {

struct PlayResult {
    int channel = 0;  // 0: nothing played
    nk::Value source;  // the mixer's channel as the platform's audio source
};

// Volume and pitch 1 when absent. `onComplete` runs once the sound's channel
// has stopped (played out or stopped).
PlayResult playSound(const nk::Value& soundInfo, double volume = 1, double pitch = 1,
                     std::function<void()> onComplete = {});
// Stops every channel playing the record (a record with variants: the variant
// played last), then rewinds it, or frees its file with `shouldDispose`.
// Answers the number of channels stopped and whether it succeeded.
std::pair<int, bool> stopSound(const nk::Value& soundInfo, bool shouldDispose = false);
void pauseSound(const nk::Value& soundInfo);
void resumeSound(const nk::Value& soundInfo);

// The ads' video notifications: playing channels pause between the two.
inline constexpr const char* kNKAdsWillStartVideo = "kNKAdsWillStartVideo";
inline constexpr const char* kNKAdsDidStopVideo = "kNKAdsDidStopVideo";

bool musicEnabled();
bool effectsEnabled();

// Load-time work: reads the switches "kNKBgmEnabled" and "kNKSfxEnabled"
// (absent means on), listens for the ads' video notifications and sets the
// master volume to 1. The module's value.
nk::Value load();

}  // namespace NKAudio
