#pragma once
// HudEffect (module "Screens.ContentGame.HudEffect"): builds a HUD effect from
// an effect record (a catalogue entry of HudEffectConfigs or the caller's
// own) and keeps the finished frame effects for reuse.
//
// An effect is a display object made a game object (bound to the record's
// `gameObjectNotifications`): a still image or a sprite ("texture"), a text
// ("text"), a particle emitter or an empty placeholder (no kind). Starting it
// shows it and runs its `animation`; stopping it hides it, runs its
// `cleanup`, moves it to the stage's root and puts it in the pool: under its
// frames value when it has `frames` (an image name, or the identity of a
// frame-name list), under the identity of its `text` record when it is a text
// (reused with that record's label of the moment), under the identity of its
// record when it is an emitter (rewound: a reused emitter draws the particles
// a new one would); a placeholder is removed. The pool lives as long as
// the runtime, so later runs build no effects they built before.
//
// Record fields: `frames`, `frames2x` (instead of `frames` when
// `doubleSpecial` is set), `time` (ms, 1000), `text` {style, label}, `json`
// and `image` (an emitter file and its texture), `blendMode`, `animation`
// and `cleanup` (behaviour names below), `gameObjectNotifications`,
// `imageSheet`, `sheetInfo`.
#include <memory>
#include <string>

#include "engine/display/DisplayObject.hpp"
#include "nkquarnlibrary/NKGameObject.hpp"

namespace HudEffect {

inline constexpr const char* kModulePath = "Screens.ContentGame.HudEffect";
inline constexpr const char* kNoFramesWarning = "Warning : trying to spawn a HudEffect with no frames";
inline constexpr const char* kSequenceName = "effectAnimation";

// Behaviours. A rising label draws additively; it fades in over 200 ms,
// waits 1500 ms, fades out over 200 ms and stops, while it rises 100 points
// over 2000 ms; its reset is position (0, 0), alpha 0, scale 1. A sprite
// plays its sequence once and stops; its reset rewinds it. Particles start
// the emitter, which leaves the display once its last particle has died.
// Every effect bound to broadcasts holds still while paused (its transitions,
// timers, sprite and particles) and goes on from there when resumed.
inline constexpr const char* kRisingLabel = "risingLabel";
inline constexpr const char* kSprite = "sprite";
inline constexpr const char* kParticles = "particles";

enum class Kind { None, Texture, Text };

struct Effect {
    nk::DisplayObjectPtr object;
    Kind kind = Kind::None;
};

// Not started and invisible; `doubleSpecial` takes `frames2x` for `frames`
// (the first form reads the flag from the record).
Effect create(const nk::TablePtr& params);
Effect create(const nk::TablePtr& params, bool doubleSpecial);
// Makes the idle effects of `params` (not doubled) at least `count`, so that as many shown at
// once build nothing.
void stock(const nk::TablePtr& params, std::size_t count);
// Empties the pool; the idle effects stay where they are.
void clearCache();
// Idle effects pooled under a frames value (or text record).
std::size_t idleCount(const nk::Value& frames);

// The game object of an effect.
NKGameObject::GameObjectPtr gameObjectOf(const nk::DisplayObjectPtr& effect);

// {new(params) -> effect, kind; clearCache()}.
nk::Value moduleValue();

}  // namespace HudEffect
