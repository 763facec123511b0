/*
 * Turns play requests into channel state that either SDL's audio thread or the frame hook mixes.
 * One lock guards the channels; it is not recursive, so `busy`, `current` and `end` take no lock
 * and rely on the caller's. A channel becomes Playing in `play`, Ended when the mix runs it out,
 * and Free again in `end`, which queues its completion. The frame hook delivers that queue with
 * the lock released, so a completion may call the mixer again. The device is opened by the first
 * load.
 */
#include "engine/audio/Mixer.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Runtime.hpp"

namespace nk {
namespace {

// SDL's audio is process-wide: the mixers of all runtimes share one opened
// device, and the first mixer of a window run is the one it pulls from.
std::mutex deviceMutex;
// Mixers that have opened the device; the last of them to go closes it.
int deviceUsers = 0;
// Settled by the mixer that opens the device while nobody uses it; later ones take it as it is.
bool deviceIsReal = false;
Mixer* pulled = nullptr;

bool openWith(const char* driver) {
    // The driver is chosen while the subsystem starts, so the hint is set just for that call and
    // reset after it. Null leaves the choice to SDL.
    if (driver) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
    bool ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (driver) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!ok) return false;
    // No format changes allowed: SDL converts, so every clip is decoded to the mix format.
    if (Mix_OpenAudioDevice(kMixRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        // Undoes the successful init above, so a failed attempt leaves nothing started and another
        // driver can be tried.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

long long framesAt(double ms) { return std::llround(ms * kMixRate / 1000.0); }

// Callers' numbers kept where the mix stays defined: volumes 0..1, pitches
// 1/100..100, times from 0 to a day.
double volumeIn(double v) { return v >= 0 ? std::min(v, 1.0) : 0; }
// NaN fails the comparison, here and in its neighbours, and so gets the fallback. A pitch of 0
// also becomes 1, while 0.001 is raised to 0.01.
double pitchIn(double p) { return p > 0 ? std::clamp(p, 0.01, 100.0) : 1; }
double msIn(double ms) { return ms > 0 ? std::min(ms, 86400000.0) : 0; }

}  // namespace

void AudioSource::setPitch(double pitch) {
    if (mixer_) mixer_->setPitch(play_, pitch);
}

double AudioSource::pitch() const { return mixer_ ? mixer_->pitch(play_) : 1; }

bool AudioSource::playing() const { return mixer_ && mixer_->playing(play_); }

Mixer::Mixer(Runtime& runtime) : runtime_(runtime), keepingHistory_(runtime.options().audioHistory) {
    // Every channel's end in one frame, in either list, without growing them.
    ended_.reserve(kChannels);
    due_.reserve(kChannels);
    // A source for each channel made ahead, and room for a file's path in each:
    // plays as many as the channels build and copy nothing.
    sources_.reserve(2 * kChannels);
    for (int c = 0; c < kChannels; ++c) sources_.push_back(std::make_shared<AudioSource>());
    for (auto& file : files_) file.reserve(kPathRoom);
    // Counting starts at the present time, so a mixer made late in a run does not mix the time
    // before it.
    mixedFrames_ = framesAt(runtime_.now());
    // The mix comes first, so a play that runs out in this frame's mix has its completion
    // delivered in the same frame.
    frameHook_ = runtime_.addFrameHook(FramePhase::Events, [this](const FrameInfo&) {
        followClock();
        deliverEnded();
    });
}

Mixer::~Mixer() {
    runtime_.removeFrameHook(frameHook_);
    // Others may still hold these objects; without a mixer they answer with defaults instead of
    // reaching into a destroyed one.
    for (auto& s : sources_) s->mixer_ = nullptr;
    if (!opened_) return;
    std::lock_guard guard(deviceMutex);
    // The pull is detached before the members go, or the device thread would mix from a destroyed
    // object.
    if (pulled == this) {
        Mix_HookMusic(nullptr, nullptr);
        pulled = nullptr;
    }
    if (--deviceUsers == 0) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool Mixer::openDevice() {
    if (opened_) return true;
    std::lock_guard guard(deviceMutex);
    if (deviceUsers == 0) {
        deviceIsReal = !runtime_.headless() && openWith(nullptr);
        if (!deviceIsReal) {
            if (!runtime_.headless()) {
                runtime_.console().print("WARNING : audio : no audio device, mixing on the clock without one");
            }
            // The dummy driver only gives the decoders their format; the clock drives the mix.
            if (!openWith("dummy")) {
                runtime_.console().print(std::string("WARNING : audio : cannot open audio - ") + SDL_GetError());
                return false;
            }
        }
    }
    ++deviceUsers;
    opened_ = true;
    // Only one mixer can be pulled. Another one sharing the real device stays on its clock, with
    // `deviceDriven_` false.
    if (deviceIsReal && !pulled) {
        pulled = this;
        deviceDriven_ = true;
        Mix_HookMusic(&Mixer::pull, this);
    }
    return true;
}

void Mixer::pull(void* self, std::uint8_t* stream, int bytes) {
    auto* mixer = static_cast<Mixer*>(self);
    // A stereo frame of 16-bit samples is 4 bytes, so 4096 bytes ask for 1024 frames.
    mixer->mix(reinterpret_cast<std::int16_t*>(stream), bytes / 4);
}

AudioHandlePtr Mixer::loadSound(const std::filesystem::path& file) { return load(file, false); }
AudioHandlePtr Mixer::loadStream(const std::filesystem::path& file) { return load(file, true); }

AudioHandlePtr Mixer::load(const std::filesystem::path& file, bool stream) {
    // The device has to be open before decoding, because SDL_mixer converts a file to the opened
    // format. Both kinds of sound are decoded whole; `stream` is only recorded in the handle.
    if (!openDevice()) return nullptr;
    Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
    if (!chunk) {
        runtime_.console().print("WARNING : audio : cannot load '" + file.string() + "' - " + Mix_GetError());
        return nullptr;
    }
    auto handle = std::make_shared<AudioHandle>();
    handle->file_ = file.string();
    handle->stream_ = stream;
    auto clip = std::make_shared<Clip>();
    // Rounded down to whole stereo frames: 10 bytes are 5 samples, of which 4 are kept. The copy
    // takes its size from the result, so it stays within the chunk.
    clip->samples.resize(chunk->alen / sizeof(std::int16_t) / 2 * 2);
    std::memcpy(clip->samples.data(), chunk->abuf, clip->samples.size() * sizeof(std::int16_t));
    Mix_FreeChunk(chunk);
    handle->clip_ = std::move(clip);
    return handle;
}

double Mixer::durationMs(const AudioHandle& sound) const {
    return sound.clip_ ? static_cast<double>(sound.clip_->frames()) * 1000.0 / kMixRate : 0;
}

void Mixer::dispose(const AudioHandlePtr& sound) {
    if (!sound || !sound->clip_) return;
    for (int c = 1; c <= kChannels; ++c) {
        bool uses;
        {
            std::lock_guard guard(lock_);
            uses = channels_[c].state != MixChannels::State::Free && channels_[c].clip == sound->clip_.get();
        }
        if (uses) {
            // `stop` locks for itself, so the lock is released before it. In between, the device
            // thread may have run the channel out; `stop` then leaves it alone and it is ended
            // here as completed.
            stop(c);
            std::lock_guard guard(lock_);
            if (channels_[c].state == MixChannels::State::Ended) end(c, true);
        }
    }
    {
        std::lock_guard guard(lock_);
        sound->clip_.reset();
    }
    note(MixerEvent::Kind::Unload, 0, sound->file_, 1, 0);
}

void Mixer::rewind(const AudioHandle& sound) {
    if (!sound.clip_) return;
    std::lock_guard guard(lock_);
    for (int c = 1; c <= kChannels; ++c) {
        // Only the position goes back. Loops already used, the time left to a cut-off and a
        // running fade stay as they are.
        if (channels_[c].clip == sound.clip_.get()) channels_[c].position = 0;
    }
    note(MixerEvent::Kind::Rewind, 0, sound.file_, 1, 0);
}

// A channel that has run out still counts as busy until its completion has been collected, so a
// new play cannot overwrite the waiting callback.
bool Mixer::busy(int channel) const { return channels_[channel].state != MixChannels::State::Free; }

int Mixer::play(const AudioHandlePtr& sound, PlayRequest request) {
    // A refused request returns 0 and its `onComplete` is dropped without being called.
    if (!sound || !sound->clip_) return 0;
    std::lock_guard guard(lock_);
    int channel = 0;
    if (request.channel == 0) {
        for (int c = 1; c <= kChannels && !channel; ++c) {
            if (!busy(c)) channel = c;
        }
    } else if (valid(request.channel) && !busy(request.channel)) {
        channel = request.channel;
    }
    if (!channel) return 0;
    double duration = msIn(request.durationMs), fadeIn = msIn(request.fadeInMs);
    // A very short duration may round to 0 frames, which would end the play before any output, so
    // it gets at least 1. No duration gives -1, which the mix never counts down.
    long long cutOff = duration > 0 ? std::max<long long>(1, framesAt(duration)) : -1;
    channels_.start(channel, *sound->clip_, request.loops < 0 ? -1 : request.loops, cutOff);
    auto& c = channels_[channel];
    // Set after `start`, which puts the whole channel back to its defaults.
    c.volume = c.maxVolume = volumeIn(request.volume);
    c.pitch = pitchIn(request.pitch);
    if (fadeIn > 0) {
        c.volume = 0;
        // The ramp aims at 1 and the ceiling caps what is heard: with a volume of 0.5 and a fade
        // of 1000 ms, the sound levels off after about 500 ms.
        channels_.fade(channel, fadeIn, 1, false);
    }
    onComplete_[channel] = std::move(request.onComplete);
    files_[channel] = sound->file_;
    // The channel itself has just a raw pointer; this reference keeps the samples alive until
    // `end`.
    clips_[channel] = sound->clip_;
    note(MixerEvent::Kind::Play, channel, sound->file_, request.volume, request.fadeInMs);
    return channel;
}

PlayHandle Mixer::handle(int channel) const {
    if (!valid(channel)) return {};
    std::lock_guard guard(lock_);
    return {channel, channels_[channel].generation};
}

AudioSourcePtr Mixer::source(int channel) {
    // An object only the mixer holds is no one's handle any more.
    auto free = std::find_if(sources_.begin(), sources_.end(), [](const auto& s) { return s.use_count() == 1; });
    // When every object is held by someone, the pool grows by one. A reused object is pointed at
    // the new play below, and nobody is left who knew it by the old one.
    AudioSourcePtr s = free != sources_.end() ? *free : sources_.emplace_back(std::make_shared<AudioSource>());
    s->mixer_ = this;
    s->play_ = handle(channel);
    if (!s->play_) s->play_.channel = channel;  // out of range: a handle of nothing
    return s;
}

bool Mixer::current(PlayHandle play) const {
    if (!valid(play.channel)) return false;
    const auto& c = channels_[play.channel];
    // Both tests are needed: the state rules out a play that has ended, the generation one that a
    // later play on the same channel has replaced.
    return c.state == MixChannels::State::Playing && c.generation == play.generation;
}

bool Mixer::playing(PlayHandle play) const {
    std::lock_guard guard(lock_);
    return current(play);
}

void Mixer::setPitch(PlayHandle play, double pitch) {
    // Written as a negation so NaN is refused too. A bad pitch leaves the current one alone,
    // whereas in a play request it becomes 1.
    if (!(pitch > 0)) return;
    std::lock_guard guard(lock_);
    if (current(play)) channels_[play.channel].pitch = pitchIn(pitch);
}

double Mixer::pitch(PlayHandle play) const {
    std::lock_guard guard(lock_);
    return current(play) ? channels_[play.channel].pitch : 1;
}

void Mixer::end(int channel, bool completed) {
    channels_[channel].state = MixChannels::State::Free;
    channels_[channel].clip = nullptr;
    clips_[channel].reset();
    // The callback is queued, not called, because the lock is held here. A play without one leaves
    // no entry.
    if (onComplete_[channel]) ended_.emplace_back(std::move(onComplete_[channel]), PlayEnded{channel, completed});
    // A moved-from function has no defined content, so it is emptied explicitly; otherwise the
    // next end could queue it again.
    onComplete_[channel] = nullptr;
}

void Mixer::note(MixerEvent::Kind kind, int channel, const std::string& file, double volume, double fadeMs) {
    if (keepingHistory_) history_.push_back({kind, channel, file, volume, fadeMs});
}

int Mixer::stop(int channel) {
    if (!valid(channel)) return -1;
    std::lock_guard guard(lock_);
    // A channel that has already run out gives 0 and keeps its own ending, so its completion still
    // reports how it ended.
    if (channels_[channel].state != MixChannels::State::Playing) return 0;
    end(channel, false);
    note(MixerEvent::Kind::Stop, channel, files_[channel], 1, 0);
    return 1;
}

int Mixer::pause(int channel) {
    if (!valid(channel)) return -1;
    std::lock_guard guard(lock_);
    auto& c = channels_[channel];
    if (c.state != MixChannels::State::Playing || c.paused) return 0;
    // A paused channel stays Playing and keeps its place, but the mix skips it, so its position,
    // cut-off and fade all stand still.
    c.paused = true;
    note(MixerEvent::Kind::Pause, channel, files_[channel], 1, 0);
    return 1;
}

int Mixer::resume(int channel) {
    if (!valid(channel)) return -1;
    std::lock_guard guard(lock_);
    auto& c = channels_[channel];
    if (c.state != MixChannels::State::Playing || !c.paused) return 0;
    c.paused = false;
    note(MixerEvent::Kind::Resume, channel, files_[channel], 1, 0);
    return 1;
}

void Mixer::fadeOut(int channel, double ms) {
    if (!valid(channel)) return;
    std::lock_guard guard(lock_);
    if (channels_[channel].state != MixChannels::State::Playing) return;
    // The channel stays Playing until the mix reaches the end of the fade, and its completion then
    // reports false.
    channels_.fade(channel, msIn(ms), 0, true);
    note(MixerEvent::Kind::Fade, channel, files_[channel], 0, msIn(ms));
}

void Mixer::fade(int channel, double ms, double volume) {
    if (!valid(channel)) return;
    std::lock_guard guard(lock_);
    if (channels_[channel].state != MixChannels::State::Playing) return;
    // Fading to 0 this way leaves the channel playing in silence and still occupied.
    channels_.fade(channel, msIn(ms), volumeIn(volume), false);
    note(MixerEvent::Kind::Fade, channel, files_[channel], volumeIn(volume), msIn(ms));
}

void Mixer::setVolume(int channel, double volume) {
    if (!valid(channel)) return;
    std::lock_guard guard(lock_);
    channels_[channel].volume = volumeIn(volume);
    // Cancels a running fade, which would otherwise move the volume on from here. That includes
    // the stop a fade-out would have made at its end.
    channels_[channel].fadeFrames = 0;
}

void Mixer::setMaxVolume(int channel, double volume) {
    if (!valid(channel)) return;
    std::lock_guard guard(lock_);
    channels_[channel].maxVolume = volumeIn(volume);
}

double Mixer::volume(int channel) const {
    if (!valid(channel)) return 0;
    std::lock_guard guard(lock_);
    return std::min(channels_[channel].volume, channels_[channel].maxVolume);
}

void Mixer::setPitch(int channel, double pitch) {
    if (!valid(channel) || !(pitch > 0)) return;
    std::lock_guard guard(lock_);
    channels_[channel].pitch = pitchIn(pitch);
}

double Mixer::pitch(int channel) const {
    if (!valid(channel)) return 1;
    std::lock_guard guard(lock_);
    return channels_[channel].pitch;
}

bool Mixer::isPlaying(int channel) const {
    if (!valid(channel)) return false;
    std::lock_guard guard(lock_);
    return channels_[channel].state == MixChannels::State::Playing;
}

bool Mixer::isPaused(int channel) const {
    if (!valid(channel)) return false;
    std::lock_guard guard(lock_);
    return channels_[channel].state == MixChannels::State::Playing && channels_[channel].paused;
}

void Mixer::setMasterVolume(double volume) {
    std::lock_guard guard(lock_);
    master_ = volumeIn(volume);
}

void Mixer::mix(std::int16_t* out, int frames) {
    std::lock_guard guard(lock_);
    channels_.mix(out, frames, master_);
}

void Mixer::followClock() {
    long long target = framesAt(runtime_.now());
    // The difference of two rounded totals, so rounding does not build up: at 15 and 30 ms the
    // totals are 662 and 1323, giving steps of 662 and 661.
    long long frames = target - mixedFrames_;
    // Moved on even when nothing gets mixed, so a silent stretch is not made up for when the next
    // sound starts.
    mixedFrames_ = target;
    if (deviceDriven_ || frames <= 0) return;
    bool sounding = false;
    {
        std::lock_guard guard(lock_);
        for (int c = 1; c <= kChannels && !sounding; ++c) sounding = channels_[c].state == MixChannels::State::Playing;
    }
    if (!sounding && !capturing_) return;
    if (scratch_.size() < static_cast<std::size_t>(2 * frames)) scratch_.resize(static_cast<std::size_t>(2 * frames));
    if (sounding) {
        mix(scratch_.data(), static_cast<int>(frames));
    } else {
        // Silence is captured as well, which keeps the capture in step with the clock.
        std::fill_n(scratch_.begin(), 2 * frames, 0);
    }
    if (capturing_) captured_.insert(captured_.end(), scratch_.begin(), scratch_.begin() + 2 * frames);
}

void Mixer::deliverEnded() {
    {
        std::lock_guard guard(lock_);
        for (int c = 1; c <= kChannels; ++c) {
            if (channels_[c].state == MixChannels::State::Ended) end(c, channels_[c].completed);
        }
        if (ended_.empty()) return;
        // Swapping empties the queue under the lock and lets the callbacks run outside it.
        // Whatever they end goes into `ended_` and is delivered at the next frame, not in this
        // loop.
        due_.swap(ended_);
    }
    // A completion may play again, on this very channel (its end waits in ended_).
    for (auto& [callback, how] : due_) callback(how);
    due_.clear();
}

}  // namespace nk
