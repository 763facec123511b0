#pragma once
// The sound channels of a runtime (a service). In a window run it plays
// through SDL2_mixer; headless, or when no audio device opens, a silent mixer
// takes its place that keeps the same channels without a device. Both note
// every request in `history`, so tests and tools see what played.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace nk {

class Runtime;

struct MixerEvent {
    enum class Kind { Play, Stop, Pause, Resume, Unload };
    Kind kind;
    int channel;  // 0 for unloads
    std::string file;
    double volume = 1;
    double fadeMs = 0;
};

class Mixer {
public:
    static constexpr int kChannels = 32;

    explicit Mixer(Runtime& runtime);
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Whether sound reaches an audio device.
    bool audible() const { return open_; }
    // Plays `file` (loaded on first use) on the lowest free channel, 1 to
    // kChannels; `loops` -1 repeats without end. 0 when no channel or the
    // file cannot be loaded.
    int play(const std::filesystem::path& file, int loops, double volume);
    void stop(int channel, double fadeMs = 0);
    void pause(int channel);
    void resume(int channel);
    bool isPlaying(int channel) const;
    bool isPaused(int channel) const;
    // Frees the loaded file; its channels stop first.
    void unload(const std::filesystem::path& file);
    void setMasterVolume(double volume);
    double masterVolume() const { return master_; }

    const std::vector<MixerEvent>& history() const { return history_; }

private:
    struct Channel {
        std::string file;
        bool busy = false;
        bool paused = false;
    };
    void noteFinished(int channel);
    static void finishedOnAudioThread(int sdlChannel);

    Runtime& runtime_;
    bool open_ = false;
    double master_ = 1;
    Channel channels_[kChannels + 1];
    std::map<std::string, void*> chunks_;  // Mix_Chunk by file
    std::vector<MixerEvent> history_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // expires with the mixer
};

}  // namespace nk
