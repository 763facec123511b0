#pragma once
// The sound channels of a runtime (a service). Files are decoded through
// SDL2_mixer and mixed by our own channels (MixChannels), which gives every
// playing source a pitch that can change while it plays. In a window run the
// audio device pulls the mix; headless, or without a device, the mix follows
// the run's clock frame by frame, so completions, cut-offs and fades land at
// the clock's times and a run can keep what it mixed (`startCapture`).
// While a test or a capture asks, every request is noted in `history`, so they
// see what played; a run that asks for neither keeps none.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/MixChannels.hpp"
#include "engine/core/Value.hpp"

namespace nk {

class Runtime;
class Mixer;

struct MixerEvent {
    enum class Kind { Play, Stop, Pause, Resume, Fade, Rewind, Unload };
    Kind kind;
    int channel;  // 0 for rewinds and unloads
    std::string file;
    double volume = 1;  // Play: the starting volume; Fade: the target
    double fadeMs = 0;
};

// A loaded sound, whole or as a stream (music). Disposing of it frees its samples.
class AudioHandle : public Object {
public:
    const std::string& file() const { return file_; }
    bool stream() const { return stream_; }
    bool disposed() const { return !clip_; }
    std::string typeName() const override { return "AudioHandle"; }

private:
    friend class Mixer;
    std::string file_;
    bool stream_ = false;
    std::shared_ptr<const Clip> clip_;
};
using AudioHandlePtr = std::shared_ptr<AudioHandle>;

// How one play ended: played out or cut off (completed), or stopped.
struct PlayEnded {
    int channel;
    bool completed;
};

struct PlayRequest {
    int channel = 0;         // 0: the lowest free channel
    int loops = 0;           // repeats after the first play; -1 without end
    double durationMs = 0;   // cut-off; 0 plays it whole
    double volume = 1;       // the channel's volume and its ceiling
    double pitch = 1;        // playback-rate factor
    double fadeInMs = 0;     // from silence up to the ceiling
    std::function<void(const PlayEnded&)> onComplete;
};

// One play of a channel, by value: the channel and the channel's generation
// when the play began. Once that play has ended (and the channel maybe plays
// something else) the handle is stale, and the mixer's calls on it do nothing.
struct PlayHandle {
    int channel = 0;  // 0: no play
    std::uint64_t generation = 0;
    explicit operator bool() const { return channel != 0; }
};

// A play's handle as an object, for records and scripts: its pitch can change
// while it plays; once the play has ended, or the mixer has gone, it changes
// nothing. The mixer recycles the objects nobody else holds, so asking for one
// per play allocates nothing in steady state.
class AudioSource : public Object {
public:
    void setPitch(double pitch);
    double pitch() const;
    int channel() const { return play_.channel; }
    bool playing() const;
    std::string typeName() const override { return "AudioSource"; }

private:
    friend class Mixer;
    Mixer* mixer_ = nullptr;  // cleared when the mixer goes
    PlayHandle play_;
};
using AudioSourcePtr = std::shared_ptr<AudioSource>;

class Mixer {
public:
    static constexpr int kChannels = MixChannels::kChannels;

    explicit Mixer(Runtime& runtime);
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Whether sound reaches an audio device.
    bool audible() const { return deviceDriven_; }

    // Decodes a file; nothing (and a warning) when it cannot be read.
    AudioHandlePtr loadSound(const std::filesystem::path& file);
    AudioHandlePtr loadStream(const std::filesystem::path& file);
    double durationMs(const AudioHandle& sound) const;
    // Frees the samples; the channels playing them stop first.
    void dispose(const AudioHandlePtr& sound);
    // Starts the sound's channels from its beginning again.
    void rewind(const AudioHandle& sound);

    // The channel it plays on, 0 when refused (no sound, the channel asked
    // for is busy or out of range, no free channel).
    int play(const AudioHandlePtr& sound, PlayRequest request);
    // The channel's current play (a null handle for a channel out of range).
    PlayHandle handle(int channel) const;
    AudioSourcePtr source(int channel);
    // On a stale handle: nothing, false and 1.
    bool playing(PlayHandle play) const;
    void setPitch(PlayHandle play, double pitch);
    double pitch(PlayHandle play) const;

    // Per channel: 1 when it acted, 0 when the channel was not playing, -1
    // for a channel number out of range.
    int stop(int channel);
    int pause(int channel);
    int resume(int channel);
    // Fades to silence over `ms`, then stops.
    void fadeOut(int channel, double ms);
    void fade(int channel, double ms, double volume);
    void setVolume(int channel, double volume);
    void setMaxVolume(int channel, double volume);
    double volume(int channel) const;
    void setPitch(int channel, double pitch);
    double pitch(int channel) const;
    bool isPlaying(int channel) const;  // playing or paused
    bool isPaused(int channel) const;
    void setMasterVolume(double volume);
    double masterVolume() const { return master_; }

    // Mixes the next `frames` stereo frames of every channel into `out`
    // (2 * frames samples). The device and the clock call it; it allocates nothing.
    void mix(std::int16_t* out, int frames);

    // Keeps every frame mixed on the clock, and notes every request, from now on.
    void startCapture() { capturing_ = keepingHistory_ = true; }
    const std::vector<std::int16_t>& captured() const { return captured_; }

    // Notes every request from now on (runtimes of tests note from the start).
    void keepHistory() { keepingHistory_ = true; }
    const std::vector<MixerEvent>& history() const { return history_; }

private:
    AudioHandlePtr load(const std::filesystem::path& file, bool stream);
    bool openDevice();
    bool valid(int channel) const { return channel >= 1 && channel <= kChannels; }
    bool busy(int channel) const;
    bool current(PlayHandle play) const;  // under the lock
    void end(int channel, bool completed);
    void note(MixerEvent::Kind kind, int channel, const std::string& file, double volume, double fadeMs);
    void followClock();
    void deliverEnded();
    static void pull(void* self, std::uint8_t* stream, int bytes);

    Runtime& runtime_;
    bool opened_ = false, deviceDriven_ = false;
    double master_ = 1;
    mutable std::mutex lock_;  // the device thread mixes under it
    MixChannels channels_;
    std::function<void(const PlayEnded&)> onComplete_[kChannels + 1];
    std::string files_[kChannels + 1];
    static constexpr std::size_t kPathRoom = 128;  // characters of a sound file's path, mostly
    std::shared_ptr<const Clip> clips_[kChannels + 1];  // kept while a channel plays them
    using Ended = std::vector<std::pair<std::function<void(const PlayEnded&)>, PlayEnded>>;
    Ended ended_;
    Ended due_;  // being delivered; both keep their capacity
    std::vector<AudioSourcePtr> sources_;  // every source object made, for reuse
    long long mixedFrames_ = 0;  // frames mixed on the clock
    std::vector<std::int16_t> scratch_;
    bool capturing_ = false;
    std::vector<std::int16_t> captured_;
    bool keepingHistory_ = false;
    std::vector<MixerEvent> history_;
    std::uint64_t frameHook_ = 0;
};

}  // namespace nk
