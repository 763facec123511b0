#pragma once
// NKAudio: the game's music and sound effects, played from sound records on
// the runtime's mixer. A sound record names its `file` (in the resource
// directory) and how it plays: `isBackground` (music: a stream under the music
// switch; otherwise an effect under the effects switch), `loops`, `duration`,
// `channel` (a number or a list to try in order), `fadein`, `fadeout`,
// `minimumInterval`, `mediaAPIType` ("sfx" or "sound", for the old media
// interface of Android before 5) and, for a title, `mode` and its variants at
// positions 1 to n. A sound group is a set: a record whose keys are sound
// records (values true).
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "engine/audio/Mixer.hpp"
#include "engine/core/Value.hpp"

namespace NKAudio {

inline constexpr const char* kNKAdsWillStartVideo = "kNKAdsWillStartVideo";
inline constexpr const char* kNKAdsDidStopVideo = "kNKAdsDidStopVideo";

struct PlayResult {
    int channel = 0;            // 0: the engine refused to play
    nk::AudioSourcePtr source;  // change its pitch while it plays
};
using OnComplete = std::function<void(const nk::PlayEnded&)>;

// Nothing when the request was dropped (nothing given, too soon, switched off,
// muted, or sent through the old media interface).
std::optional<PlayResult> playSound(const nk::Value& soundInfo, double volume = 1, double pitch = 1,
                                    OnComplete onComplete = {});
// The handle, or nothing when already loaded (or nothing given).
nk::Value loadSound(const nk::Value& soundInfo);
void loadSoundGroup(const nk::Value& group);
std::optional<bool> soundIsLoaded(const nk::Value& soundInfo);

// (stopped channels, success); nothing when nothing was given.
using StopResult = std::optional<std::pair<int, bool>>;
StopResult stopSound(const nk::Value& soundInfo, bool shouldDispose = false);
StopResult stopWithFadeOut(const nk::Value& soundInfo, const nk::Value& time, bool shouldDispose = false);
// A title acts on the variant it played last.
void pauseSound(const nk::Value& soundInfo);
void resumeSound(const nk::Value& soundInfo);
void setSoundVolume(const nk::Value& soundInfo, double volume);

void pauseGroup(const nk::Value& group);
void resumeGroup(const nk::Value& group);
StopResult stopGroup(const nk::Value& group, bool shouldDispose = false);
std::pair<int, bool> stopBgm(bool shouldDispose = false);
std::pair<int, bool> stopSfx(bool shouldDispose = false);
std::pair<int, bool> stopAll(bool shouldDispose = false);
void muteGroup(const nk::Value& group, bool keepPlaying = false);
void unmuteGroup(const nk::Value& group);

std::pair<int, bool> stopChannels(const std::vector<int>& channels);
std::pair<int, bool> pauseChannels(const std::vector<int>& channels);
std::pair<int, bool> resumeChannels(const std::vector<int>& channels);
std::pair<int, bool> pauseAllChannels();
std::pair<int, bool> resumeAllChannels();

bool initEnableBgm();
bool initEnableSfx();
bool getEnableBgm();
bool getEnableSfx();
void setEnableBgm(bool enabled, bool force = false);
void setEnableSfx(bool enabled, bool force = false);

// The exposed fields.
bool isBgmEnabled();
bool isSfxEnabled();
bool temporarilyDisabled();
const nk::TablePtr& mutedGroups();  // a set of groups
// The record last played on each channel.
const std::map<int, nk::TablePtr>& soundChannels();

// Load-time work: the iOS mixing mode and other-audio test, the switches, the
// video-ad listeners, the master volume. The module's value.
nk::Value load();

}  // namespace NKAudio
