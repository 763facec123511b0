#pragma once
// The parameters of a particle emitter, in the keys of the common emitter
// parameter document (Particle Designer's JSON): every numeric key is a field
// with its own allowed range, readable and settable by name. Angles are in
// degrees, times in seconds, lengths in points, colours from 0 to 1; "up" is
// towards the top of the screen, as the documents are authored.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/Value.hpp"
#include "engine/display/Geometry.hpp"

namespace nk {

struct EmitterParams {
    std::string configName, textureFileName;
    double emitterType = 0;  // 0 gravity, 1 radial
    double duration = -1;    // seconds of emission; negative: until stopped
    double maxParticles = 0;
    double particleLifespan = 0, particleLifespanVariance = 0;
    double angle = 0, angleVariance = 0;
    double speed = 0, speedVariance = 0;
    double sourcePositionVariancex = 0, sourcePositionVariancey = 0;
    double gravityx = 0, gravityy = 0;
    double radialAcceleration = 0, radialAccelVariance = 0;
    double tangentialAcceleration = 0, tangentialAccelVariance = 0;
    double startParticleSize = 0, startParticleSizeVariance = 0;
    double finishParticleSize = 0, finishParticleSizeVariance = 0;
    double rotationStart = 0, rotationStartVariance = 0, rotationEnd = 0, rotationEndVariance = 0;
    double startColorRed = 1, startColorGreen = 1, startColorBlue = 1, startColorAlpha = 1;
    double startColorVarianceRed = 0, startColorVarianceGreen = 0, startColorVarianceBlue = 0,
           startColorVarianceAlpha = 0;
    double finishColorRed = 1, finishColorGreen = 1, finishColorBlue = 1, finishColorAlpha = 0;
    double finishColorVarianceRed = 0, finishColorVarianceGreen = 0, finishColorVarianceBlue = 0,
           finishColorVarianceAlpha = 0;
    double blendFuncSource = 770, blendFuncDestination = 771;  // GL blend factors
    double maxRadius = 0, maxRadiusVariance = 0, minRadius = 0, minRadiusVariance = 0;
    double rotatePerSecond = 0, rotatePerSecondVariance = 0;

    // One numeric key: its field and the values it accepts.
    struct Key {
        const char* name;
        double EmitterParams::*field;
        double min, max;
        bool whole;
    };
    static std::span<const Key> keys();
    static const Key* key(std::string_view name);

    // Reads a document: every known key is checked (a number, finite, in its
    // range, whole where it counts); the two names must be texts. Unknown keys
    // are ignored. Stops with a message naming the key when one is wrong.
    static EmitterParams fromRecord(const Table& record);

    // The message for a bad value, or nothing when `value` suits the key.
    static std::optional<std::string> check(const Key& key, double value);
    std::optional<double> get(std::string_view name) const;
    // False when the key is unknown or the value is refused.
    bool set(std::string_view name, double value);

    // The display blend mode the two blend factors amount to.
    BlendMode blendMode() const;
};

}  // namespace nk
