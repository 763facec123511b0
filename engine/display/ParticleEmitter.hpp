#pragma once
// A particle emitter: a display object that emits textured particles by the
// parameters of an emitter document (EmitterParams), from a fixed pool of
// `maxParticles` particles, and draws them as one batch of quads. Emitters are
// stepped every frame by the frame clock while they play or have particles
// alive; a paused emitter freezes. Random draws come from the runtime's
// seeded generator, so a run with a fixed seed repeats its particles.
//
// A new emitter is playing. `stop` ends emission (the particles alive play
// out), `pause` freezes emission and particles, `resume` lets them go on as
// they stood (emitting, or playing out after emission ended), `start` emits
// again: where it left off after a pause of a playing emitter, else from the
// beginning of `duration`. An emitter with a finite `duration` stops on its
// own when that time is over. `rewind` makes a used emitter a new one again,
// ready for reuse.
// Particles move in the emitter's own coordinates, so they follow it.
#include <cstdint>
#include <memory>
#include <utility>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Runtime.hpp"
#include "engine/display/Bitmap.hpp"
#include "engine/display/Canvas.hpp"
#include "engine/display/DisplayObject.hpp"
#include "engine/display/EmitterParams.hpp"

namespace nk {

class ParticleEmitter : public DisplayObject {
public:
    enum class State { Playing, Paused, Stopped };

    // A null texture draws nothing (the particles still live).
    ParticleEmitter(EmitterParams params, std::shared_ptr<Bitmap> texture);
    // A subclass of the same constructor may be made instead.
    template <class T = ParticleEmitter>
    static std::shared_ptr<T> create(EmitterParams params, std::shared_ptr<Bitmap> texture) {
        auto emitter = std::make_shared<T>(std::move(params), std::move(texture));
        emitter->enrol();
        return emitter;
    }
    // An emitter of a parameter document whose `textureFileName` names an image
    // file in `dir`; stops with a message when a value is wrong or the texture
    // does not load.
    template <class T = ParticleEmitter>
    static std::shared_ptr<T> fromRecord(const Table& record, Directory dir = Directory::Resource) {
        auto [params, texture] = readRecord(record, dir);
        return create<T>(std::move(params), std::move(texture));
    }
    // The parameters and the loaded texture of such a document, for emitters made from it later.
    static std::pair<EmitterParams, std::shared_ptr<Bitmap>> readRecord(const Table& record, Directory dir);
    std::string typeName() const override { return "EmitterObject"; }

    virtual void start();
    virtual void stop();
    virtual void pause();
    virtual void resume();
    // As a new emitter that was stopped at once: no particle alive, its
    // parameters as they are, not stepped until its next `start`, which hands it
    // to the frame clock after every emitter there, as a new one is: a reused
    // emitter draws its random numbers in the order and number a new one would.
    virtual void rewind();
    State state() const { return paused_ ? State::Paused : emitting_ ? State::Playing : State::Stopped; }

    const EmitterParams& params() const { return params_; }
    // A parameter by its document key; the new value takes effect from the next step
    // (sizes, colours and speeds for particles emitted from then on).
    std::optional<double> param(std::string_view key) const { return params_.get(key); }
    bool setParam(std::string_view key, double value);
    std::size_t particleCount() const { return count_; }

    // Display properties first, then the parameters by key (so tweens reach them).
    bool getNumber(std::string_view name, double& out) const override;
    bool setNumber(std::string_view name, double value) override;

    // Advances emission and particles by `seconds` (the frame clock calls it).
    void step(double seconds);

protected:
    void drawSelf(Canvas& canvas, double alpha) const override;

private:
    struct Particle {
        double x, y, vx, vy;  // document space: y up, origin at the emitter
        double radialAccel, tangentialAccel;
        double angle, radiansPerSecond, radius, radiusDelta;  // radial emitters, radians
        double size, sizeDelta, rotation, rotationDelta;
        float r, g, b, a, dr, dg, db, da;
        double life;
    };
    // Hands the emitter to the frame clock.
    void enrol();
    void emitOne();
    void resizePool();
    double spread();  // -1..1

    Runtime& runtime_;
    EmitterParams params_;
    std::shared_ptr<Bitmap> texture_;
    bool emitting_ = true, paused_ = false;
    double elapsed_ = 0, emitCounter_ = 0;
    std::vector<Particle> pool_;
    std::size_t count_ = 0;
    std::uint64_t stepperEntry_ = 0;  // its entry in the frame clock's list; 0 once rewound
    mutable std::vector<Vertex> vertices_;
    mutable std::vector<int> indices_;
};

using ParticleEmitterPtr = std::shared_ptr<ParticleEmitter>;

}  // namespace nk
