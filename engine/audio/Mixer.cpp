#include "engine/audio/Mixer.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>

#include "engine/core/Runtime.hpp"

namespace nk {
namespace {

// SDL_mixer reports finished channels through a plain function on its own
// thread; the one open mixer is reached through this pointer.
std::atomic<Mixer*> openMixer{nullptr};

}  // namespace

Mixer::Mixer(Runtime& runtime) : runtime_(runtime) {
    if (runtime_.headless() || openMixer.load()) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        runtime_.console().print(std::string("WARNING : audio : no audio device, playing silently - ") + Mix_GetError());
        return;
    }
    Mix_AllocateChannels(kChannels);
    open_ = true;
    openMixer = this;
    Mix_ChannelFinished(&Mixer::finishedOnAudioThread);
}

Mixer::~Mixer() {
    if (!open_) return;
    Mix_ChannelFinished(nullptr);
    openMixer = nullptr;
    Mix_HaltChannel(-1);
    for (auto& [file, chunk] : chunks_) Mix_FreeChunk(static_cast<Mix_Chunk*>(chunk));
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Mixer::finishedOnAudioThread(int sdlChannel) {
    Mixer* mixer = openMixer.load();
    if (!mixer) return;
    std::weak_ptr<bool> alive = mixer->alive_;
    mixer->runtime_.post([mixer, alive, channel = sdlChannel + 1] {
        if (alive.lock()) mixer->noteFinished(channel);
    });
}

void Mixer::noteFinished(int channel) {
    if (channel < 1 || channel > kChannels) return;
    // A channel stopped and started again before this arrived is playing the new sound.
    if (open_ && Mix_Playing(channel - 1)) return;
    channels_[channel].busy = false;
    channels_[channel].paused = false;
}

int Mixer::play(const std::filesystem::path& file, int loops, double volume) {
    int channel = 0;
    for (int c = 1; c <= kChannels && !channel; ++c) {
        if (!channels_[c].busy) channel = c;
    }
    if (!channel) return 0;
    if (open_) {
        auto& chunk = chunks_[file.string()];
        if (!chunk) chunk = Mix_LoadWAV(file.string().c_str());
        if (!chunk) {
            chunks_.erase(file.string());
            return 0;
        }
        Mix_Volume(channel - 1, static_cast<int>(volume * MIX_MAX_VOLUME));
        if (Mix_PlayChannel(channel - 1, static_cast<Mix_Chunk*>(chunk), loops) < 0) return 0;
    }
    channels_[channel] = Channel{file.string(), true, false};
    history_.push_back({MixerEvent::Kind::Play, channel, file.string(), volume, 0});
    return channel;
}

void Mixer::stop(int channel, double fadeMs) {
    if (!isPlaying(channel)) return;
    if (open_) {
        if (fadeMs > 0) {
            Mix_FadeOutChannel(channel - 1, static_cast<int>(fadeMs));
        } else {
            Mix_HaltChannel(channel - 1);
        }
    }
    history_.push_back({MixerEvent::Kind::Stop, channel, channels_[channel].file, 1, fadeMs});
    channels_[channel].busy = false;
    channels_[channel].paused = false;
}

void Mixer::pause(int channel) {
    if (!isPlaying(channel) || channels_[channel].paused) return;
    if (open_) Mix_Pause(channel - 1);
    channels_[channel].paused = true;
    history_.push_back({MixerEvent::Kind::Pause, channel, channels_[channel].file, 1, 0});
}

void Mixer::resume(int channel) {
    if (!isPlaying(channel) || !channels_[channel].paused) return;
    if (open_) Mix_Resume(channel - 1);
    channels_[channel].paused = false;
    history_.push_back({MixerEvent::Kind::Resume, channel, channels_[channel].file, 1, 0});
}

bool Mixer::isPlaying(int channel) const { return channel >= 1 && channel <= kChannels && channels_[channel].busy; }

bool Mixer::isPaused(int channel) const { return isPlaying(channel) && channels_[channel].paused; }

void Mixer::unload(const std::filesystem::path& file) {
    for (int c = 1; c <= kChannels; ++c) {
        if (channels_[c].busy && channels_[c].file == file.string()) stop(c);
    }
    auto it = chunks_.find(file.string());
    if (it != chunks_.end()) {
        Mix_FreeChunk(static_cast<Mix_Chunk*>(it->second));
        chunks_.erase(it);
    }
    history_.push_back({MixerEvent::Kind::Unload, 0, file.string(), 1, 0});
}

void Mixer::setMasterVolume(double volume) {
    master_ = volume;
    if (open_) Mix_MasterVolume(static_cast<int>(volume * MIX_MAX_VOLUME));
}

}  // namespace nk
