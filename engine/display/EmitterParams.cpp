/*
 * Holds the table that ties each numeric emitter key to its field, range and whole-number flag,
 * and the functions driven by it. Loading a record and reading or writing by name go through that
 * one table, so they agree on the names. Loading and writing pass each number through the same
 * check, but loading throws its message where writing answers false. Fields assigned directly skip
 * the check. The blend mode is worked out from the two factors on each call, not stored.
 */
#include "engine/display/EmitterParams.hpp"

#include <cmath>
#include <sstream>

#include "engine/core/Error.hpp"

namespace nk {

namespace {

using P = EmitterParams;
constexpr double kFar = 1e6;        // lengths, speeds and accelerations
constexpr double kTurns = 36000;    // angles in degrees
constexpr double kLongest = 3600;   // seconds a particle may live
constexpr double kSize = 4096;      // points across a particle
constexpr double kParticles = 10000;

// A row binds a key to a pointer to member, so generic code reaches the field as `p.*k.field`. A
// numeric key without a row cannot be loaded, read or set by name. Both limits are inclusive, and
// duration reaches below zero because a negative one means until stopped.
constexpr P::Key kKeys[] = {
    {"emitterType", &P::emitterType, 0, 1, true},
    {"duration", &P::duration, -kFar, kFar, false},
    {"maxParticles", &P::maxParticles, 0, kParticles, true},
    {"particleLifespan", &P::particleLifespan, 0, kLongest, false},
    {"particleLifespanVariance", &P::particleLifespanVariance, 0, kLongest, false},
    {"angle", &P::angle, -kTurns, kTurns, false},
    {"angleVariance", &P::angleVariance, -kTurns, kTurns, false},
    {"speed", &P::speed, -kFar, kFar, false},
    {"speedVariance", &P::speedVariance, -kFar, kFar, false},
    {"sourcePositionVariancex", &P::sourcePositionVariancex, 0, kFar, false},
    {"sourcePositionVariancey", &P::sourcePositionVariancey, 0, kFar, false},
    {"gravityx", &P::gravityx, -kFar, kFar, false},
    {"gravityy", &P::gravityy, -kFar, kFar, false},
    {"radialAcceleration", &P::radialAcceleration, -kFar, kFar, false},
    {"radialAccelVariance", &P::radialAccelVariance, -kFar, kFar, false},
    {"tangentialAcceleration", &P::tangentialAcceleration, -kFar, kFar, false},
    {"tangentialAccelVariance", &P::tangentialAccelVariance, -kFar, kFar, false},
    {"startParticleSize", &P::startParticleSize, 0, kSize, false},
    {"startParticleSizeVariance", &P::startParticleSizeVariance, 0, kSize, false},
    {"finishParticleSize", &P::finishParticleSize, 0, kSize, false},
    {"finishParticleSizeVariance", &P::finishParticleSizeVariance, 0, kSize, false},
    {"rotationStart", &P::rotationStart, -kTurns, kTurns, false},
    {"rotationStartVariance", &P::rotationStartVariance, -kTurns, kTurns, false},
    {"rotationEnd", &P::rotationEnd, -kTurns, kTurns, false},
    {"rotationEndVariance", &P::rotationEndVariance, -kTurns, kTurns, false},
    {"startColorRed", &P::startColorRed, 0, 1, false},
    {"startColorGreen", &P::startColorGreen, 0, 1, false},
    {"startColorBlue", &P::startColorBlue, 0, 1, false},
    {"startColorAlpha", &P::startColorAlpha, 0, 1, false},
    {"startColorVarianceRed", &P::startColorVarianceRed, 0, 1, false},
    {"startColorVarianceGreen", &P::startColorVarianceGreen, 0, 1, false},
    {"startColorVarianceBlue", &P::startColorVarianceBlue, 0, 1, false},
    {"startColorVarianceAlpha", &P::startColorVarianceAlpha, 0, 1, false},
    {"finishColorRed", &P::finishColorRed, 0, 1, false},
    {"finishColorGreen", &P::finishColorGreen, 0, 1, false},
    {"finishColorBlue", &P::finishColorBlue, 0, 1, false},
    {"finishColorAlpha", &P::finishColorAlpha, 0, 1, false},
    {"finishColorVarianceRed", &P::finishColorVarianceRed, 0, 1, false},
    {"finishColorVarianceGreen", &P::finishColorVarianceGreen, 0, 1, false},
    {"finishColorVarianceBlue", &P::finishColorVarianceBlue, 0, 1, false},
    {"finishColorVarianceAlpha", &P::finishColorVarianceAlpha, 0, 1, false},
    {"blendFuncSource", &P::blendFuncSource, 0, 0xFFFF, true},
    {"blendFuncDestination", &P::blendFuncDestination, 0, 0xFFFF, true},
    {"maxRadius", &P::maxRadius, 0, kFar, false},
    {"maxRadiusVariance", &P::maxRadiusVariance, 0, kFar, false},
    {"minRadius", &P::minRadius, 0, kFar, false},
    {"minRadiusVariance", &P::minRadiusVariance, 0, kFar, false},
    {"rotatePerSecond", &P::rotatePerSecond, -kTurns, kTurns, false},
    {"rotatePerSecondVariance", &P::rotatePerSecondVariance, -kTurns, kTurns, false},
};

// GL blend factors of the documents.
constexpr double kOne = 1, kDstColor = 0x0306;

// Streams print six significant digits by default, so the limit 1000000 reads 1e+06 in a message.
std::string numberText(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

}  // namespace

std::span<const P::Key> EmitterParams::keys() { return kKeys; }

// A linear search that compares the text, case included. The pointer refers into the constant
// table, so it stays valid for the whole run.
const P::Key* EmitterParams::key(std::string_view name) {
    for (const Key& k : kKeys) {
        if (name == k.name) return &k;
    }
    return nullptr;
}

std::optional<std::string> EmitterParams::check(const Key& key, double value) {
    std::string range = numberText(key.min) + " to " + numberText(key.max);
    // NaN compares false with both limits, so only the finite test stops it.
    if (!std::isfinite(value) || value < key.min || value > key.max) {
        return std::string("'") + key.name + "' must be a number from " + range + ", not " + numberText(value);
    }
    // Infinities equal their own floor, but the test above has already turned them away. For
    // maxParticles, 2.5 fails here because its floor is 2, while 2.0 passes.
    if (key.whole && value != std::floor(value)) {
        return std::string("'") + key.name + "' must be a whole number from " + range + ", not " + numberText(value);
    }
    return std::nullopt;
}

// Starts from the defaults and overwrites what the record supplies. The first bad key in table
// order throws, so the caller never gets a partly filled result.
EmitterParams EmitterParams::fromRecord(const Table& record) {
    EmitterParams p;
    for (const Key& k : kKeys) {
        Value v = record.rawGet(k.name);
        if (v.isNil()) continue;
        if (!v.isNumber()) throw Error(std::string("'") + k.name + "' must be a number");
        if (auto message = check(k, v.asNumber())) throw Error(*message);
        p.*k.field = v.asNumber();
    }
    // The two names lie outside the table because its rows point to double fields only.
    for (auto [name, field] : {std::pair{"configName", &P::configName}, {"textureFileName", &P::textureFileName}}) {
        Value v = record.rawGet(name);
        if (v.isNil()) continue;
        if (!v.isString()) throw Error(std::string("'") + name + "' must be a text");
        p.*field = v.asString();
    }
    return p;
}

std::optional<double> EmitterParams::get(std::string_view name) const {
    const Key* k = key(name);
    if (!k) return std::nullopt;
    return this->*k->field;
}

// A message from `check` counts as true here, so a refused value leaves the field as it was.
bool EmitterParams::set(std::string_view name, double value) {
    const Key* k = key(name);
    if (!k || check(*k, value)) return false;
    this->*k->field = value;
    return true;
}

// The destination is tested first: a destination of 1 gives Add even when the source is 0x0306.
// The defaults 770 and 771 match neither test and give Normal. Comparing doubles exactly works
// because both factors are whole-number keys.
BlendMode EmitterParams::blendMode() const {
    if (blendFuncDestination == kOne) return BlendMode::Add;
    if (blendFuncSource == kDstColor) return BlendMode::Multiply;
    return BlendMode::Normal;
}

}  // namespace nk
