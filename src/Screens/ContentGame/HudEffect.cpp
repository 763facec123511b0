#include "Screens/ContentGame/HudEffect.hpp"

#include <unordered_map>
#include <vector>

#include "Screens/ContentGame/ScreenGameStylesheet.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Sprite.hpp"
#include "engine/display/Stage.hpp"
#include "engine/transitions/Easing.hpp"
#include "nkquarnlibrary/NKImageSheetUtils.hpp"
#include "nkquarnlibrary/NKParticleLoader.hpp"
#include "nkquarnlibrary/NKStyle.hpp"
#include "nkquarnlibrary/NKTable.hpp"
#include "nkquarnlibrary/NKText.hpp"

namespace HudEffect {

using nk::Table;
using nk::Value;

namespace {

// Idle frame effects by frames value, for as long as the runtime lives.
struct Pool {
    std::unordered_map<Value, std::vector<nk::DisplayObjectPtr>, nk::ValueHash> idle;
};
Pool& pool() { return nk::rt().service<Pool>(); }

constexpr double kFadeTime = 200, kHoldTime = 1500, kRiseTime = 2000, kRise = 100;

void stopEffect(nk::DisplayObject& object) {
    if (auto go = gameObjectOf(object.self())) go->gameObject_stop();
}

// The effect's own game object (kept in its record) and listeners go with it:
// what they run holds the effect plainly.
nk::DisplayObjectPtr effectOf(NKGameObject::GameObject& go) { return go.owner().as<nk::DisplayObject>(); }

void riseAndFade(NKGameObject::GameObject& go, const nk::DisplayObjectPtr& object) {
    nk::DisplayObject* effect = object.get();
    object->setBlendMode(nk::BlendMode::Add);
    object->setAlpha(0);
    nk::TransitionParams fadeIn;
    fadeIn.set("alpha", 1);
    fadeIn.time = kFadeTime;
    fadeIn.onComplete = [effect] {
        auto o = effect->self();
        auto g = gameObjectOf(o);
        if (!g) return;
        nk::TransitionParams fadeOut;
        fadeOut.set("alpha", 0);
        fadeOut.time = kFadeTime;
        fadeOut.delay = kHoldTime;
        fadeOut.onComplete = [effect] { stopEffect(*effect); };
        g->transitionTo(o, fadeOut, Value("alpha"));
    };
    go.transitionTo(object, fadeIn, Value("alpha"));
    nk::TransitionParams rise;
    rise.set("y", object->y() - kRise);
    rise.time = kRiseTime;
    rise.transition = nk::easing::byName("outQuad");
    go.transitionTo(object, rise, Value("y"));
}

// A sprite effect listens to its own sprite from its build on and acts only
// while it plays, so a reused one adds no listener.
constexpr const char* kListening = "hudPlaying";  // short: a key in the small-string size allocates nothing

void listenToSprite(const std::shared_ptr<nk::Sprite>& sprite) {
    // The listener is the sprite's own: it holds the sprite plainly.
    sprite->addEventListener("sprite", [o = sprite.get()](nk::DisplayEvent& e) {
        if (e.phase != "ended" || !o->record().rawGet(kListening).truthy()) return false;
        o->record().set(kListening, false);
        stopEffect(*o);
        return false;
    });
}

// An emitter effect ends when its emitter's last particle has died: it listens
// to its own emitter from its build on, so a reused one adds no listener.
void listenToEmitter(const NKParticleLoader::EmitterPtr& emitter) {
    // The listener is the emitter's own: it holds the emitter plainly.
    emitter->addEventListener(NKParticleLoader::kEmitterEvent, [o = emitter.get()](nk::DisplayEvent& e) {
        if (e.phase == NKParticleLoader::kPhaseEnded) stopEffect(*o);
        return false;
    });
}

// What an effect is reused under: its frames; a text's record (the same
// record, as the game's score label, gives the same text with a new label);
// the record itself for an emitter (a catalogue entry, so one pool per kind).
// Read in place, so that a long frame name is not copied: `spare` holds a key
// that is not the record's own.
const Value& poolKeyOf(const nk::TablePtr& p, const Value& frames, Value& spare) {
    if (!frames.isNil()) return frames;
    if (const Value& text = p->view("text", spare); text.isTable()) return text;
    return spare = Value(p);
}

void playOnce(const nk::DisplayObjectPtr& object) {
    auto sprite = std::dynamic_pointer_cast<nk::Sprite>(object);
    if (!sprite) return;
    sprite->record().set(kListening, true);
    sprite->setSequence(kSequenceName);
    sprite->play();
}

void animate(NKGameObject::GameObject& go, const nk::DisplayObjectPtr& object, const Value& behaviour) {
    if (behaviour == Value(kRisingLabel)) {
        riseAndFade(go, object);
    } else if (behaviour == Value(kSprite)) {
        playOnce(object);
    } else if (behaviour == Value(kParticles)) {
        if (auto emitter = std::dynamic_pointer_cast<NKParticleLoader::Emitter>(object)) emitter->start();
    }
}

// Pausing holds what moves by itself, beside the effect's own transitions
// and timers (which the lifecycle holds): a playing sprite and an emitter's
// particles. Resuming lets them go on from where they stood.
void hold(const nk::DisplayObjectPtr& object, bool paused) {
    if (auto emitter = std::dynamic_pointer_cast<NKParticleLoader::Emitter>(object)) {
        paused ? emitter->pause() : emitter->resume();
    } else if (auto sprite = std::dynamic_pointer_cast<nk::Sprite>(object)) {
        if (paused) sprite->pause();
        else if (sprite->record().rawGet(kListening).truthy()) sprite->play();
    }
}

void reset(const nk::DisplayObjectPtr& object, const Value& behaviour) {
    if (auto emitter = std::dynamic_pointer_cast<NKParticleLoader::Emitter>(object)) {
        object->setPosition(0, 0);
        object->setScale(1, 1);
        emitter->rewind();
    } else if (behaviour == Value(kRisingLabel)) {
        object->setPosition(0, 0);
        object->setAlpha(0);
        object->setScale(1, 1);
    } else if (behaviour == Value(kSprite)) {
        object->setPosition(0, 0);
        object->setScale(1, 1);
        if (auto sprite = std::dynamic_pointer_cast<nk::Sprite>(object)) {
            sprite->pause();
            sprite->setSequence(kSequenceName);
            sprite->record().set(kListening, false);
        }
    }
}

Effect build(const nk::TablePtr& p, const Value& frames) {
    if (frames.isString() || frames.isTable()) {
        auto [sheet, info] = NKUtil::newImageSheet(p->get("imageSheet"), p->get("sheetInfo"));
        if (frames.isString()) return {NKUtil::imageFromImageSheet(Value(sheet), info, frames), Kind::Texture};
        nk::Values indexes;
        for (int i : NKUtil::frameIndexesFromImageSheetByName(info, frames)) indexes.emplace_back(i);
        auto sequence = Table::record({{"name", kSequenceName},
                                       {"frames", Table::list(indexes)},
                                       {"time", p->get("time").asNumber(1000)},
                                       {"loopCount", 1}});
        auto sprite = NKUtil::newSprite(sheet, Value(sequence));
        listenToSprite(sprite);
        return {sprite, Kind::Texture};
    }
    if (p->get("text").isTable()) {
        auto params = NKTable::copy(p->get("text").asTable());
        if (!params->has("styleSheet")) params->set("styleSheet", ScreenGameStylesheet::sheet());
        return {NKStyle::newText(params), Kind::Text};
    }
    if (p->get("json").isString()) {
        NKParticleLoader::Config c;
        c.filePath = p->get("json").asString();
        if (p->get("image").isString()) c.textureFileName = p->get("image").asString();
        auto emitter = NKParticleLoader::newEmitter(c);
        emitter->stop();
        listenToEmitter(emitter);
        return {emitter, Kind::None};
    }
    nk::rt().console().print(kNoFramesWarning);
    return {nk::Rect::create(0, 0), Kind::None};
}

NKGameObject::Notifications notificationsOf(const Value& names) {
    NKGameObject::Notifications n;
    if (names.isTable()) {
        n.pause = names["pause"];
        n.resume = names["resume"];
        n.stop = names["stop"];
    }
    return n;
}

// The pool key an effect is kept under: none for a placeholder, which is not kept.
Value keptUnder(const Effect& effect, const Value& key) {
    bool emitter = std::dynamic_pointer_cast<nk::ParticleEmitter>(effect.object) != nullptr;
    return effect.kind == Kind::None && !emitter ? Value() : key;
}

// A stopped effect (or one never shown) waits hidden for the next of its key; a placeholder goes.
void park(const nk::DisplayObjectPtr& o, const Value& cleanup, const Value& key) {
    o->setVisible(false);
    reset(o, cleanup);
    nk::rt().service<nk::Stage>().root().insert(o);
    if (key.isNil()) {
        o->removeSelf();
    } else {
        pool().idle[key].push_back(o);
    }
}

}  // namespace

Effect create(const nk::TablePtr& params) { return create(params, params && params->get("doubleSpecial").truthy()); }

Effect create(const nk::TablePtr& params, bool doubleSpecial) {
    nk::TablePtr p = params ? params : Table::make();
    Value framesSpare, keySpare;
    const Value& frames =
        doubleSpecial && p->has("frames2x") ? p->view("frames2x", framesSpare) : p->view("frames", framesSpare);
    const Value& key = poolKeyOf(p, frames, keySpare);
    if (auto it = pool().idle.find(key); it != pool().idle.end() && !it->second.empty()) {
        auto object = std::move(it->second.back());
        it->second.pop_back();
        if (!frames.isNil()) return {object, Kind::Texture};
        if (key.asTable() == p) return {object, Kind::None};
        NKText::setTextOf(*object, key["label"].isNil() ? std::string() : key["label"].toString());
        return {object, Kind::Text};
    }
    Effect effect = build(p, frames);
    auto& object = effect.object;
    bool emitter = std::dynamic_pointer_cast<nk::ParticleEmitter>(object) != nullptr;
    Value kept = keptUnder(effect, key);
    Value blend = p->get("blendMode");
    nk::BlendMode mode = nk::BlendMode::Normal;
    // An emitter keeps the blending of its file unless the record names one.
    if (blend.isString()) nk::blendModeFromName(blend.asString(), mode);
    if (blend.isString() || !emitter) object->setBlendMode(mode);

    Value animation = p->get("animation"), cleanup = p->get("cleanup");
    NKGameObject::Callbacks callbacks;
    callbacks.onStart = [animation](NKGameObject::GameObject& go, const nk::Values&) {
        auto o = effectOf(go);
        if (!o) return;
        o->setVisible(true);
        animate(go, o, animation);
    };
    callbacks.onPause = [](NKGameObject::GameObject& go, const nk::Values&) {
        if (auto o = effectOf(go)) hold(o, true);
    };
    callbacks.onResume = [](NKGameObject::GameObject& go, const nk::Values&) {
        if (auto o = effectOf(go)) hold(o, false);
    };
    callbacks.onStop = [cleanup, kept](NKGameObject::GameObject& go, const nk::Values&) {
        auto o = effectOf(go);
        if (!o || o->removed()) return;
        park(o, cleanup, kept);
    };
    auto go = NKGameObject::addFeaturesTo(Value(object), callbacks, notificationsOf(p->get("gameObjectNotifications")));
    object->record().set("gameObject", Value(go));
    object->setVisible(false);
    return effect;
}

void stock(const nk::TablePtr& params, std::size_t count) {
    if (!params) return;
    std::vector<Effect> made;
    for (std::size_t i = 0; i < count; ++i) made.push_back(create(params, false));  // the idle ones first
    Value framesSpare, keySpare;
    const Value& key = poolKeyOf(params, params->view("frames", framesSpare), keySpare);
    for (const Effect& e : made) park(e.object, params->get("cleanup"), keptUnder(e, key));
}

void clearCache() { pool().idle.clear(); }

std::size_t idleCount(const Value& frames) {
    auto it = pool().idle.find(frames);
    return it == pool().idle.end() ? 0 : it->second.size();
}

NKGameObject::GameObjectPtr gameObjectOf(const nk::DisplayObjectPtr& effect) {
    if (!effect) return nullptr;
    return effect->record().rawGet("gameObject").as<NKGameObject::GameObject>();
}

nk::Value moduleValue() {
    auto m = Table::make();
    m->set("new", nk::makeFunction([](const nk::Values& a) {
        const Value& params = nk::arg(a, 0);
        Effect e = create(params.isTable() ? params.asTable() : nullptr);
        Value kind = e.kind == Kind::Texture ? Value("texture") : e.kind == Kind::Text ? Value("text") : Value();
        return nk::Values{Value(e.object), kind};
    }));
    m->set("clearCache", nk::makeFunction1([](const nk::Values&) {
        clearCache();
        return Value();
    }));
    return Value(m);
}

}  // namespace HudEffect
