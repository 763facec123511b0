/*
 * Simulates particles in a fixed array and draws them as textured quads. One stepper service hooks
 * into the frame loop and holds weak references to the enrolled emitters; on each frame with time
 * passed it calls `step` on those that are neither removed nor paused. `step` ages and moves the
 * live particles, then emits new ones, and `drawSelf` later turns them into vertices. The live
 * particles are the first `count_` slots of `pool_`, an order that emission, removal and drawing
 * all rely on. An emitter must be owned by a shared pointer before it is enrolled, which is why
 * `create` enrols it and the constructor does not.
 */
#include "engine/display/ParticleEmitter.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Error.hpp"
#include "engine/core/ListenerList.hpp"
#include "engine/core/SharedFrom.hpp"
#include "engine/display/ImageFiles.hpp"

namespace nk {

namespace {

constexpr double kRadiansPerDegree = M_PI / 180.0;

// Steps every emitter once a frame, before transitions and drawing.
class ParticleStepper {
public:
    explicit ParticleStepper(Runtime& runtime) : runtime_(runtime) {
        // Frame deltas are in milliseconds, while emitter rates and lifespans are per second. The
        // hook captures `this`, so the destructor has to remove it.
        hook_ = runtime.addFrameHook(FramePhase::EnterFrame, [this](const FrameInfo& f) { stepAll(f.delta / 1000.0); });
    }
    ~ParticleStepper() { runtime_.removeFrameHook(hook_); }
    std::uint64_t add(const std::shared_ptr<ParticleEmitter>& emitter) { return emitters_.add(emitter); }
    void remove(std::uint64_t entry) { emitters_.remove(entry); }

private:
    static bool gone(const std::weak_ptr<ParticleEmitter>& w) {
        auto e = w.lock();
        return !e || e->removed();
    }
    // Entries of dead or removed emitters are only noted during the walk and dropped after it, so
    // the list is not thinned out while it is being walked. A paused emitter keeps its entry and
    // its place in the order.
    void stepAll(double seconds) {
        bool anyGone = false;
        emitters_.walk([&](const std::weak_ptr<ParticleEmitter>& w) {
            auto e = w.lock();
            if (!e || e->removed()) {
                anyGone = true;
                return;
            }
            if (seconds > 0 && e->state() != ParticleEmitter::State::Paused) e->step(seconds);
        });
        if (anyGone) emitters_.removeIf(gone);
    }

    Runtime& runtime_;
    Runtime::HookId hook_ = 0;
    ListenerList<std::weak_ptr<ParticleEmitter>> emitters_;
};

float clamp01(double v) { return static_cast<float>(std::clamp(v, 0.0, 1.0)); }

}  // namespace

ParticleEmitter::ParticleEmitter(EmitterParams params, std::shared_ptr<Bitmap> texture)
    : runtime_(rt()), params_(std::move(params)), texture_(std::move(texture)) {
    setBlendMode(params_.blendMode());
    resizePool();
}

// The entry number doubles as a flag: `start` enrols again only when it is 0, so an emitter is not
// stepped twice a frame.
void ParticleEmitter::enrol() { stepperEntry_ = runtime_.service<ParticleStepper>().add(sharedFrom(*this)); }

std::pair<EmitterParams, std::shared_ptr<Bitmap>> ParticleEmitter::readRecord(const Table& record, Directory dir) {
    EmitterParams params = EmitterParams::fromRecord(record);
    if (params.textureFileName.empty()) throw Error("'textureFileName' is missing");
    auto loaded = rt().service<ImageFiles>().load(params.textureFileName, dir);
    if (!loaded.bitmap) throw Error("the texture '" + params.textureFileName + "' does not load");
    return {std::move(params), loaded.bitmap};
}

void ParticleEmitter::resizePool() {
    pool_.resize(static_cast<std::size_t>(params_.maxParticles));
    // Shrinking the pool drops the particles past its new end: with 70 alive, a new maximum of 40
    // leaves 40.
    count_ = std::min(count_, pool_.size());
    vertices_.reserve(pool_.size() * 4);
    indices_.reserve(pool_.size() * 6);
}

void ParticleEmitter::start() {
    if (!stepperEntry_) enrol();
    // After a pause `emitting_` is still true, so the elapsed time and the emission remainder
    // carry on. After `stop`, `rewind` or the end of the duration both begin at zero.
    if (!emitting_) {
        elapsed_ = 0;
        emitCounter_ = 0;
    }
    emitting_ = true;
    paused_ = false;
}

void ParticleEmitter::stop() {
    emitting_ = false;
    // Clearing the pause as well lets the remaining particles play out; the stepper would
    // otherwise skip them and they would stay frozen.
    paused_ = false;
}

void ParticleEmitter::pause() { paused_ = true; }

void ParticleEmitter::resume() { paused_ = false; }

void ParticleEmitter::rewind() {
    // The entry is given up so that the next `start` adds a new one at the end of the list. The
    // old slots need no clearing, because `emitOne` overwrites every field of a slot.
    if (stepperEntry_) runtime_.service<ParticleStepper>().remove(stepperEntry_);
    stepperEntry_ = 0;
    count_ = 0;
    emitting_ = paused_ = false;
    appearanceChanged();
}

bool ParticleEmitter::setParam(std::string_view key, double value) {
    if (!params_.set(key, value)) return false;
    // These keys have copies outside the parameters, the pool size and the display object's blend
    // mode, which must follow the new value. Other keys are read straight from `params_` on each
    // step or emission.
    if (key == "maxParticles") resizePool();
    if (key == "blendFuncSource" || key == "blendFuncDestination") setBlendMode(params_.blendMode());
    return true;
}

bool ParticleEmitter::getNumber(std::string_view name, double& out) const {
    if (DisplayObject::getNumber(name, out)) return true;
    if (auto v = params_.get(name)) {
        out = *v;
        return true;
    }
    return false;
}

bool ParticleEmitter::setNumber(std::string_view name, double value) {
    // A name known to the display object wins, so a parameter of the same name is reachable only
    // through `setParam`.
    return DisplayObject::setNumber(name, value) || setParam(name, value);
}

// Maps a draw of 0 to -1 and 0.5 to 0. Each call uses up one random number, so adding, removing or
// reordering calls changes the particles of a seeded run.
double ParticleEmitter::spread() { return runtime_.random() * 2 - 1; }

// Needs a free slot, which the loop in `step` checks. Each particle takes 22 draws whatever the
// emitter type, so the values of both types are filled in even though only one set is used.
void ParticleEmitter::emitOne() {
    const EmitterParams& p = params_;
    Particle& q = pool_[count_++];
    // The floor of a millisecond keeps the per-second rates below, which divide by the life,
    // finite when the variance takes it to zero or less.
    q.life = std::max(1e-3, p.particleLifespan + p.particleLifespanVariance * spread());
    q.x = p.sourcePositionVariancex * spread();
    q.y = p.sourcePositionVariancey * spread();
    double direction = (p.angle + p.angleVariance * spread()) * kRadiansPerDegree;
    double speed = p.speed + p.speedVariance * spread();
    q.vx = std::cos(direction) * speed;
    q.vy = std::sin(direction) * speed;
    q.radialAccel = p.radialAcceleration + p.radialAccelVariance * spread();
    q.tangentialAccel = p.tangentialAcceleration + p.tangentialAccelVariance * spread();
    double maxRadius = p.maxRadius + p.maxRadiusVariance * spread();
    double minRadius = p.minRadius + p.minRadiusVariance * spread();
    q.angle = direction;
    q.radius = maxRadius;
    // Rates are spread over the particle's own life: from radius 100 to 0 in 2 seconds is -50 per
    // second.
    q.radiusDelta = (minRadius - maxRadius) / q.life;
    q.radiansPerSecond = (p.rotatePerSecond + p.rotatePerSecondVariance * spread()) * kRadiansPerDegree;
    double startSize = std::max(0.0, p.startParticleSize + p.startParticleSizeVariance * spread());
    double finishSize = std::max(0.0, p.finishParticleSize + p.finishParticleSizeVariance * spread());
    q.size = startSize;
    q.sizeDelta = (finishSize - startSize) / q.life;
    double startRotation = p.rotationStart + p.rotationStartVariance * spread();
    double finishRotation = p.rotationEnd + p.rotationEndVariance * spread();
    q.rotation = startRotation;
    q.rotationDelta = (finishRotation - startRotation) / q.life;
    auto channel = [&](double from, double fromVar, double to, double toVar, float& v, float& dv) {
        // Both ends are clamped before the rate is taken, so a fade from 0.8 to 0.2 over 2 seconds
        // runs at -0.3 per second and stays between them.
        float a = clamp01(from + fromVar * spread()), b = clamp01(to + toVar * spread());
        v = a;
        dv = static_cast<float>((b - a) / q.life);
    };
    channel(p.startColorRed, p.startColorVarianceRed, p.finishColorRed, p.finishColorVarianceRed, q.r, q.dr);
    channel(p.startColorGreen, p.startColorVarianceGreen, p.finishColorGreen, p.finishColorVarianceGreen, q.g, q.dg);
    channel(p.startColorBlue, p.startColorVarianceBlue, p.finishColorBlue, p.finishColorVarianceBlue, q.b, q.db);
    channel(p.startColorAlpha, p.startColorVarianceAlpha, p.finishColorAlpha, p.finishColorVarianceAlpha, q.a, q.da);
}

void ParticleEmitter::step(double dt) {
    const EmitterParams& p = params_;
    // An idle emitter returns before `appearanceChanged`, so it does not report a change every
    // frame.
    if (count_ == 0 && !emitting_) return;
    bool radial = p.emitterType == 1;
    for (std::size_t i = 0; i < count_;) {
        Particle& q = pool_[i];
        q.life -= dt;
        if (q.life <= 0) {
            // The last live particle fills the gap and `i` stays put, so the moved one is still
            // stepped in this pass. This keeps the live slots contiguous but changes the drawing
            // order.
            q = pool_[--count_];
            continue;
        }
        if (radial) {
            q.angle += q.radiansPerSecond * dt;
            q.radius += q.radiusDelta * dt;
            q.x = -std::cos(q.angle) * q.radius;
            q.y = -std::sin(q.angle) * q.radius;
        } else {
            double length = std::hypot(q.x, q.y);
            // At (3, 4) the outward direction is (0.6, 0.8) and the tangent (-0.8, 0.6). A
            // particle exactly at the origin has no direction, so only gravity acts on it and
            // nothing is divided by zero.
            double rx = length > 0 ? q.x / length : 0, ry = length > 0 ? q.y / length : 0;
            double ax = rx * q.radialAccel - ry * q.tangentialAccel + p.gravityx;
            double ay = ry * q.radialAccel + rx * q.tangentialAccel + p.gravityy;
            q.vx += ax * dt;
            q.vy += ay * dt;
            q.x += q.vx * dt;
            q.y += q.vy * dt;
        }
        q.size = std::max(0.0, q.size + q.sizeDelta * dt);
        q.rotation += q.rotationDelta * dt;
        float fdt = static_cast<float>(dt);
        q.r += q.dr * fdt;
        q.g += q.dg * fdt;
        q.b += q.db * fdt;
        q.a += q.da * fdt;
        ++i;
    }
    if (emitting_) {
        if (p.particleLifespan > 0 && !pool_.empty()) {
            // The rate fills the pool in one lifespan: 2 seconds and 100 slots give 0.02 seconds
            // per particle. A step of 0.05 from zero emits two and carries 0.01 over.
            double interval = p.particleLifespan / static_cast<double>(pool_.size());
            emitCounter_ += dt;
            while (count_ < pool_.size() && emitCounter_ > interval) {
                emitOne();
                emitCounter_ -= interval;
            }
            // While the pool is full the counter would keep growing; capping it at one interval
            // prevents a burst once slots come free.
            emitCounter_ = std::min(emitCounter_, interval);
        }
        elapsed_ += dt;
        // A negative duration never ends. The test follows emission, so the step that reaches the
        // end still emits.
        if (p.duration >= 0 && elapsed_ >= p.duration) {
            emitting_ = false;
        }
    }
    appearanceChanged();
}

void ParticleEmitter::drawSelf(Canvas& canvas, double alpha) const {
    if (!texture_ || count_ == 0) return;
    const Matrix& m = worldMatrix();
    float tw = static_cast<float>(texture_->width()), th = static_cast<float>(texture_->height());
    vertices_.clear();
    for (std::size_t i = 0; i < count_; ++i) {
        const Particle& q = pool_[i];
        double half = q.size / 2;
        double r = q.rotation * kRadiansPerDegree;
        double cs = std::cos(r) * half, sn = std::sin(r) * half;
        double cx = q.x, cy = -q.y;  // documents are y up, the screen y down
        Color c{std::clamp(q.r, 0.0f, 1.0f), std::clamp(q.g, 0.0f, 1.0f), std::clamp(q.b, 0.0f, 1.0f),
                static_cast<float>(std::clamp(q.a, 0.0f, 1.0f) * alpha)};
        // Corners (-1,-1), (1,-1), (1,1), (-1,1) of the rotated square.
        const double corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        // Texture coordinates are in pixels of the texture, not 0 to 1.
        const float uv[4][2] = {{0, 0}, {tw, 0}, {tw, th}, {0, th}};
        for (int k = 0; k < 4; ++k) {
            double dx = corners[k][0], dy = corners[k][1];
            // With size 10 and rotation 90, `cs` is 0 and `sn` is 5, so corner (-1, -1) lands at
            // (5, -5): positive rotation turns clockwise on screen.
            Point pt = m.apply(cx + dx * cs - dy * sn, cy + dx * sn + dy * cs);
            vertices_.push_back({static_cast<float>(pt.x), static_cast<float>(pt.y), c, uv[k][0], uv[k][1]});
        }
    }
    // Quad i always uses vertices 4i to 4i + 3, so earlier indices stay valid. Going from 3 to 5
    // particles writes quads 3 and 4 only; going down just cuts the tail.
    std::size_t have = indices_.size() / 6;
    if (have != count_) {
        indices_.resize(count_ * 6);
        for (std::size_t i = have; i < count_; ++i) {
            int b = static_cast<int>(i * 4);
            int quad[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
            std::copy(quad, quad + 6, indices_.begin() + static_cast<std::ptrdiff_t>(i * 6));
        }
    }
    canvas.drawTriangles(vertices_, indices_, texture_.get(), blendMode());
}

}  // namespace nk
