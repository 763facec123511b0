#pragma once
// NKParticleLoader (module "nkquarnlibrary.NKParticleLoader"): particle
// emitters made from emitter description files, with what the platform's
// emitter lacks: timer controls, `started` (emitting, or its particles still
// alive after the emission time) and the event "emitter" on the emitter with
// the phase "stopped" (emission has stopped) and "ended" (the longest particle
// life has passed since then). An emitter taken off the display gets no
// further events.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Runtime.hpp"
#include "engine/display/ParticleEmitter.hpp"
#include "nkquarnlibrary/NKTimer.hpp"

namespace NKParticleLoader {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKParticleLoader";
inline constexpr const char* kDefaultAssetsPath = "assets/Particles/";
inline constexpr const char* kEmitterEvent = "emitter";
inline constexpr const char* kPhaseStopped = "stopped";
inline constexpr const char* kPhaseEnded = "ended";
inline constexpr const char* kEmitterDurationTimer = "emitterDuration";
// The largest description file read.
inline constexpr std::uintmax_t kMaxFileBytes = 64 * 1024;

struct Config {
    std::string filePath;                      // inside baseDir; required
    nk::Directory baseDir = nk::Directory::Resource;
    std::string assetsPath = kDefaultAssetsPath;  // put before the texture and config names
    std::optional<std::string> textureFileName;   // replaces the description's
    // The record form {filePath, assetsPath, textureFileName} (in the resource folder).
    static Config fromRecord(const nk::Table& record);
};

class Emitter : public nk::ParticleEmitter, public NKTimer::TimerControls {
public:
    Emitter(nk::EmitterParams params, std::shared_ptr<nk::Bitmap> texture);

    void start() override;
    void pause() override;
    void stop() override;
    void resume() override;
    // Also ends its timers: a rewound emitter sends no event until it starts again.
    void rewind() override;
    bool started() const { return started_; }
    // Milliseconds of emission (none for an endless emitter) and of the longest particle life.
    std::optional<double> emissionTime() const { return emissionTime_; }
    double lifeTime() const { return lifeTime_; }

private:
    void dispatch(const char* phase);
    void startLifeTimer();
    std::optional<double> emissionTime_;
    double lifeTime_ = 0;
    bool started_ = false;
};
using EmitterPtr = std::shared_ptr<Emitter>;

// Stops with a message naming the file when it is missing, too large, not JSON,
// without `duration`, or holds a value the emitter refuses; no emitter is made then.
EmitterPtr newEmitter(const Config& config);

struct CompleteParams {
    std::function<void(Emitter&)> callback;
    bool keepAlive = false;
};
// On the emitter's "ended": the listener removes itself, runs the callback and
// takes the emitter off the display unless `keepAlive`.
void addOnCompleteToEmmiter(const EmitterPtr& emitter, CompleteParams params = {});

// {newEmitter(config), addOnCompleteToEmmiter(emitter, params {callback, keepAlive})}.
nk::Value moduleValue();

}  // namespace NKParticleLoader
