// The skeleton object's attachments and custom events: sheet frames, the
// custom attachment types and the emitter and sound actions.
#include "engine/core/Error.hpp"
#include "nkquarnlibrary/NKAudio.hpp"
#include "nkquarnlibrary/NKParticleLoader.hpp"
#include "nkquarnlibrary/NKStyle.hpp"
#include "nkquarnlibrary/NKWidget/ButtonOld.hpp"
#include "nkquarnlibrary/NKWidget/ButtonSkeleton.hpp"
#include "nkskeleton/NKSkeleton.hpp"

namespace NKSkeleton {

using nk::Table;
using nk::TablePtr;
using nk::Value;
using nk::Values;

namespace {

// Being [[noreturn]] lets value-returning functions such as customAttachment end on a call to this
// without a return statement.
[[noreturn]] void fail(const std::string& text) { nk::stopWith("NKSkeleton : ERROR : " + text); }
void warn(const std::string& text) { nk::rt().console().print("NKSkeleton : WARNING : " + text); }

// Emitters from the particle loader, started and stopped through weak references.
Emitter loadedEmitter(const Value& entry) {
    auto made = NKParticleLoader::newEmitter(
        NKParticleLoader::Config::fromRecord(entry.isTable() ? *entry.asTable() : *Table::make()));
    // The returned struct owns the emitter through `display` alone. Copies of the start and stop
    // functions do not extend its life, and do nothing once it is gone.
    std::weak_ptr<NKParticleLoader::Emitter> weak = made;
    return Emitter{made,
                   [weak] {
                       if (auto e = weak.lock()) e->start();
                   },
                   [weak] {
                       if (auto e = weak.lock()) e->stop();
                   }};
}

// Runtime service holding the current maker. Replacing it affects emitters made afterwards; those
// already in `emitters_` keep the start and stop functions they came with.
struct Emitters {
    EmitterMaker maker = loadedEmitter;
};

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

}  // namespace

void setEmitterMaker(EmitterMaker maker) { nk::rt().service<Emitters>().maker = std::move(maker); }

// A function in the config replaces the default split entirely, and its answer is handed on
// unchecked, so callers test the shape of the result themselves.
Value Skeleton::split(const std::string& name) {
    Value custom = config_->get("namesFromDataPath");
    if (custom.isFunction()) return custom.call1({Value(name)});
    return namesFromDataPath(name);
}

// Only nil counts as missing. A configured `false` gets through, which the "_img" branch of
// customAttachment relies on.
Value Skeleton::customEntry(const char* map, const char* label, const std::string& name) {
    Value entry = config_->get("customAttachmentConfigs")[map][name];
    if (entry.isNil()) fail(std::string("Missing ") + label + " customAttachment " + quoted(name) + " config");
    return entry;
}

nk::DisplayObjectPtr Skeleton::customAttachment(const std::string& type, const std::string& name) {
    if (type == "_txt") {
        Value entry = customEntry("text", "Text", name);
        return NKStyle::newText(entry.isTable() ? entry.asTable() : Table::make());
    }
    if (type == "_em") {
        Value entry = customEntry("emitter", "Emitter", name);
        Emitter emitter = nk::rt().service<Emitters>().maker(entry);
        if (!emitter.display) return nullptr;
        // Stopped before it is registered, so the emitter stays idle until a "startEmitter" event.
        // Several attachments may share a name: each adds its own emitter to the list, and
        // emitterEvent acts on all the live ones.
        if (emitter.stop) emitter.stop();
        emitters_[name].push_back(emitter);
        return emitter.display;
    }
    if (type == "_bt") {
        Value entry = customEntry("button", "Button", name);
        Value kind = entry["buttonType"];
        if (kind == Value("oldButton")) return ButtonOld::newButton(entry.asTable());
        if (kind == Value("skeletonButton")) {
            auto button = ButtonSkeleton::newButton(entry.asTable());
            // The button's game object is started here first, and then handed to this skeleton's
            // game object when there is one; `gameObject_` is null for a skeleton configured
            // without it.
            button->gameObject()->gameObject_start();
            if (gameObject_) gameObject_->gameObject_insert(button->gameObject());
            return button;
        }
        fail("unknown custom button type " + quoted(kind.toString()) + ".");
    }
    if (type == "_img") {
        Value entry = customEntry("image", "Image", name);
        // `false` asks for an empty placeholder. A null result would make createImage stop with an
        // error, so an empty group fills the slot instead.
        if (entry.isBoolean() && !entry.asBool()) return nk::Group::create();
        return NKStyle::newImage(entry);
    }
    if (type == "_box") {
        Value entry = customEntry("box", "Box", name);
        return NKStyle::newBox(entry.isTable() ? entry.asTable() : Table::make());
    }
    if (type == "_group") {
        // Unlike the other types, a group's entry is a builder function, called with this skeleton
        // as its argument; whatever it returns is converted to a display object.
        Value builder = config_->get("customAttachmentConfigs")["group"][name];
        if (!builder.isFunction()) throw nk::Error("attempt to call the group builder " + quoted(name) + " (nil)");
        return NKStyle::displayObjectOf(builder.call1({self()}));
    }
    fail("Unknown customAttachment type");
}

// Tries the config's `createImage` hook first. If that is absent or gives no display object, the
// attachment name decides: "_txt/title" leads to the text entry "title", while a name without a
// custom type is looked up as a sheet frame.
nk::DisplayObjectPtr Skeleton::createImage(const nk::skeleton::Attachment& attachment) {
    Value hook = config_->get("createImage");
    if (hook.isFunction()) {
        auto record = Table::record({{"name", attachment.name},
                                     {"type", attachment.type},
                                     {"width", attachment.width},
                                     {"height", attachment.height}});
        if (auto made = NKStyle::displayObjectOf(hook.call1({Value(record), self()}))) return made;
    }
    Value names = split(attachment.name);
    if (!names.isTable()) fail("Found atachment without '/' nor custom createImage " + attachment.name);
    Value type = names["customAttachmentType"];
    if (type.isString()) {
        auto made = customAttachment(type.asString(), names["customAttachmentName"].asString(""));
        if (!made) fail("Error creating CustomAttachment - cannot be nil");
        return made;
    }
    std::string sheet = names["sheetName"].asString("");
    // Both paths are plain concatenations, so the configured bases must carry their own
    // separators: folder "img/" and sheet "hero" give "img/hero.png".
    auto params = Table::record({{"name", names["imageName"]},
                                 {"imageSheet", config_->get("baseImageSheetFolder").asString("") + sheet + ".png"},
                                 {"sheetInfo", config_->get("baseSheetInfoPath").asString("") + sheet}});
    return NKStyle::newImage(Value(params));
}

bool Skeleton::emitterEvent(const std::string& name, const std::string& action) {
    // Works on a list returned by value, so start and stop functions that alter `emitters_` cannot
    // disturb the loop below.
    std::vector<Emitter> live = emittersOf(name);
    if (live.empty()) {
        warn("emitter " + name + " is not instanced. Failed on event string " + action + ".");
        return false;
    }
    if (action != "startEmitter" && action != "stopEmitter") {
        warn("unknown action " + action + " for emitter " + name + ".");
        return false;
    }
    for (const Emitter& e : live) {
        const auto& run = action == "startEmitter" ? e.start : e.stop;
        if (run) run();
    }
    return true;
}

bool Skeleton::soundEvent(const std::string& name, const std::string& action) {
    Value sound = config_->get("customAttachmentConfigs")["sound"][name];
    if (sound.isNil()) {
        warn("sound " + name + " is not configured. Failed on event string " + action + ".");
        return false;
    }
    if (action == "startSound") {
        NKAudio::playSound(sound);
    } else if (action == "stopSound") {
        NKAudio::stopSound(sound);
        // Clearing the mark lets a later "startOnceSound" play again.
        startedOnceSounds_.erase(name);
    } else if (action == "startOnceSound") {
        // Guards against repeats, for example from a looping animation: three "startOnceSound"
        // events in a row play the sound once, and a fourth is heard only if "stopSound" came
        // before it. A plain "startSound" neither checks nor sets the mark.
        if (!startedOnceSounds_.count(name)) {
            NKAudio::playSound(sound);
            startedOnceSounds_[name] = sound;
        }
    } else {
        warn("unknown action " + action + " for sound " + name + ".");
        return false;
    }
    return true;
}

Value Skeleton::handleEvent(const std::string& stateName, int track, const nk::skeleton::TrackEntryPtr& entry,
                            const nk::skeleton::Event& event) {
    // Holds a reference until return, since a callback may drop the last outside one while this
    // method still uses members.
    auto keep = shared_from_this();
    const std::string& declared = event.data->name;
    Value names = split(declared);
    Value type = names["customAttachmentType"];
    if (type.isString()) {
        std::string name = names["customAttachmentName"].asString("");
        // Custom events end here with a boolean and never reach `onEvent`. An event "_em/smoke"
        // with string value "startEmitter" starts the live emitters named "smoke".
        if (type == Value("_em")) return emitterEvent(name, event.stringValue);
        if (type == Value("_snd")) return soundEvent(name, event.stringValue);
        fail("Unknown CustomEvent type " + type.asString());
    }
    auto record0 = stateRecords_.find(stateName);
    // The callback comes from the copied state record and is looked up at each event. An unknown
    // state, or one without a function there, answers nil.
    Value state = record0 == stateRecords_.end() ? Value() : record0->second->get("onEvent");
    if (!state.isFunction()) return {};
    auto record = Table::record({{"name", declared},
                                 {"stringValue", event.stringValue},
                                 {"intValue", event.intValue},
                                 {"floatValue", event.floatValue}});
    return state.call1({self(), Value(std::make_shared<TrackEntry>(entry)), Value(track), Value(record)});
}

}  // namespace NKSkeleton
