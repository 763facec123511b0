/*
 * Makes particle emitters from JSON descriptions and reports their progress as events. A
 * configuration leads to checked parameters and a texture, which are kept for the resource folder
 * and read afresh for other folders. A started emitter with a limited duration runs two timers in
 * turn: the emission time, ending in the stopped phase, then the longest particle life, ending in
 * the ended phase. Completion callbacks wait for that last phase.
 */
#include "nkquarnlibrary/NKParticleLoader.hpp"

#include <filesystem>
#include <vector>

#include "engine/core/Error.hpp"
#include "engine/core/Json.hpp"
#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKAnalytics.hpp"
#include "nkquarnlibrary/NKTableToFile.hpp"

namespace NKParticleLoader {

namespace {

// The checks below rely on this not returning: the code after them uses the value as good.
[[noreturn]] void refuse(const Config& config, const std::string& why) {
    nk::stop("NKParticleLoader", "newEmitter", "the emitter file '" + config.filePath + "' " + why);
}

// The description, read whole and bounded; stops for anything but a JSON object.
nk::TablePtr readDescription(const Config& config) {
    std::error_code ec;
    auto path = nk::rt().pathForFile(config.filePath, config.baseDir);
    // The size is checked before the read, so an oversized file is not loaded into memory. With an
    // error code a missing file gives a message here instead of a filesystem exception.
    auto bytes = std::filesystem::file_size(path, ec);
    if (ec) refuse(config, "is missing");
    if (bytes > kMaxFileBytes) refuse(config, "is larger than " + std::to_string(kMaxFileBytes) + " bytes");
    auto text = NKTableToFile::readContentsOfFile(config.filePath, config.baseDir);
    if (!text) refuse(config, "cannot be read");
    auto decoded = nk::json::decode(*text);
    if (!decoded || !decoded->isTable()) {
        // Sent first, because `refuse` does not come back.
        NKAnalytics::sendErrorHit("NKParticleLoader: File '" + config.filePath + "' is not a JSON file.");
        refuse(config, "is not a JSON emitter description");
    }
    return decoded->asTable();
}

// The description with the configuration's asset folder and texture put in.
nk::TablePtr completedDescription(const Config& config) {
    nk::TablePtr description = readDescription(config);
    nk::Value duration = description->rawGet("duration");
    if (!duration.isNumber()) refuse(config, "has no 'duration'");
    if (auto name = description->rawGet("configName"); name.isString()) {
        description->set("configName", config.assetsPath + name.asString());
    }
    nk::Value texture = description->rawGet("textureFileName");
    // The configuration's texture wins over the one in the file, and it gets the asset folder put
    // in front as well.
    if (config.textureFileName) texture = nk::Value(*config.textureFileName);
    // Plain joining, with no separator added: "fx/" and "spark.png" give "fx/spark.png", so the
    // folder must bring its own slash.
    if (texture.isString()) description->set("textureFileName", config.assetsPath + texture.asString());
    return description;
}

// What an emitter is made of: the checked parameters and the loaded texture.
struct Description {
    nk::EmitterParams params;
    std::shared_ptr<nk::Bitmap> texture;
};

Description describe(const Config& config) {
    nk::TablePtr description = completedDescription(config);
    // Errors from reading the record are reported again with the file's name in front of their
    // text.
    try {
        auto [params, texture] = nk::ParticleEmitter::readRecord(*description, config.baseDir);
        return {std::move(params), std::move(texture)};
    } catch (const nk::Error& e) {
        refuse(config, std::string("is refused: ") + e.what());
    }
}

// The emitters of the resource folder, read and checked once for the runtime
// and shared by every emitter made of them: an effect shown in the frame reads
// no file and builds no text. (Files of the other folders may change during a run.)
struct ReadDescriptions {
    struct Entry {
        Config config;
        Description description;
    };
    std::vector<Entry> entries;  // a handful: the game's emitter files

    // The base folder is not compared, because `newEmitter` sends only resource-folder
    // configurations here. The reference holds until another entry is added, as the vector may
    // then move its entries; use it at once.
    const Description& of(const Config& c) {
        for (const auto& e : entries) {
            if (e.config.filePath == c.filePath && e.config.assetsPath == c.assetsPath &&
                e.config.textureFileName == c.textureFileName)
                return e.description;
        }
        // `describe` runs before the entry is added, so a refused file leaves nothing behind and
        // is read again at the next try.
        return entries.emplace_back(Entry{c, describe(c)}).description;
    }
};

// Emitters of one description share the same bitmap.
EmitterPtr made(const Description& d) { return nk::ParticleEmitter::create<Emitter>(d.params, d.texture); }

}  // namespace

// The base folder is not read from the record and keeps the default of `Config`. A texture name
// that is not a string stays unset, which leaves the file's own texture in use.
Config Config::fromRecord(const nk::Table& record) {
    Config c;
    c.filePath = record.rawGet("filePath").asString("");
    c.assetsPath = record.rawGet("assetsPath").asString(kDefaultAssetsPath);
    if (auto t = record.rawGet("textureFileName"); t.isString()) c.textureFileName = t.asString();
    return c;
}

EmitterPtr newEmitter(const Config& config) {
    if (config.filePath.empty()) nk::stop("NKParticleLoader", "newEmitter", "no emitter file given");
    if (config.baseDir != nk::Directory::Resource) return made(describe(config));
    return made(nk::rt().service<ReadDescriptions>().of(config));
}

// The longest life a particle can have, in milliseconds: a lifespan of 1.5 with variance 0.5 gives
// 2000. It reads the base's `params()`, since the constructor's argument has been moved from by
// then.
Emitter::Emitter(nk::EmitterParams params, std::shared_ptr<nk::Bitmap> texture)
    : nk::ParticleEmitter(std::move(params), std::move(texture)),
      lifeTime_((this->params().particleLifespan + this->params().particleLifespanVariance) * 1000) {
    // A negative duration leaves the emission time unset, so `start` sets no timer and the stopped
    // phase comes only from `stop`.
    if (this->params().duration >= 0) emissionTime_ = this->params().duration * 1000;
}

void Emitter::dispatch(const char* phase) {
    nk::DisplayEvent e;
    e.name = kEmitterEvent;
    e.phase = phase;
    e.time = nk::rt().now();
    dispatchEvent(e);
}

// Waits until the last particles emitted can have died. With duration 2, lifespan 1 and variance
// 0.5, the stopped phase comes at 2000 ms and the ended phase at 3500 ms.
void Emitter::startLifeTimer() {
    std::weak_ptr<Emitter> weak = std::static_pointer_cast<Emitter>(self());
    startTimer(lifeTime_, [weak](const NKPausableTimer::TimerEvent&) {
        auto e = weak.lock();
        if (!e || !e->onStage()) return;
        // Cleared before the event, so a listener that starts the emitter again gets a new
        // emission timer.
        e->started_ = false;
        e->dispatch(kPhaseEnded);
    });
}

void Emitter::start() {
    // Starting an emitter that is already started must not set a second emission timer.
    if (emissionTime_ && !started_) {
        std::weak_ptr<Emitter> weak = std::static_pointer_cast<Emitter>(self());
        startTimer(nk::Value(kEmitterDurationTimer), *emissionTime_, [weak](const NKPausableTimer::TimerEvent&) {
            auto e = weak.lock();
            if (!e || !e->onStage()) return;
            e->dispatch(kPhaseStopped);
            e->startLifeTimer();
        });
    }
    started_ = true;
    nk::ParticleEmitter::start();
}

// The timers halt with the particles, so the phases stay in step with what is shown.
void Emitter::pause() {
    pauseAllTimers();
    nk::ParticleEmitter::pause();
}

void Emitter::stop() {
    // Comes first: it drops the pending emission timer, and run later it would also drop the life
    // timer set below.
    stopAllTimers();
    if (started_) {
        // Cleared before the dispatch, so a listener that calls `stop` again does not send the
        // phase twice.
        started_ = false;
        dispatch(kPhaseStopped);
        startLifeTimer();
    }
    nk::ParticleEmitter::stop();
}

// The engine's emitter goes on as it stood: emitting, or playing out the
// particles of an emission that ended before or during the pause (a start
// there would emit the whole duration again).
void Emitter::resume() {
    resumeAllTimers();
    nk::ParticleEmitter::resume();
}

// Sends no phase. With the flag cleared, the next `start` times a whole emission again.
void Emitter::rewind() {
    stopAllTimers();
    started_ = false;
    nk::ParticleEmitter::rewind();
}

void addOnCompleteToEmmiter(const EmitterPtr& emitter, CompleteParams params) {
    if (!emitter) return;
    // Shared because the listener must know its own id to remove itself, and the id exists only
    // after it has been added.
    auto id = std::make_shared<nk::ListenerId>(0);
    auto shared = std::make_shared<CompleteParams>(std::move(params));
    *id = emitter->addEventListener(kEmitterEvent, [id, shared](nk::DisplayEvent& event) {
        if (event.phase != kPhaseEnded) return false;
        auto* self = static_cast<Emitter*>(event.target);
        // Holds the emitter through the steps below, as the callback or the removal may drop the
        // last other reference.
        auto keep = std::static_pointer_cast<Emitter>(self->self());
        // Removed before the callback, so a callback that restarts the emitter is not called again
        // when the new run ends.
        keep->removeEventListener(*id);
        if (shared->callback) shared->callback(*keep);
        // Comes after the callback, which can therefore still use the emitter in its place on the
        // display.
        if (!shared->keepAlive) keep->removeSelf();
        return false;
    });
}

nk::Value moduleValue() {
    auto m = nk::Table::make();
    m->set("newEmitter", nk::makeFunction1([](const nk::Values& a) {
        const nk::Value& config = nk::arg(a, 0);
        if (!config.isTable()) nk::stop("NKParticleLoader", "newEmitter", "no configuration given");
        return nk::Value(newEmitter(Config::fromRecord(*config.asTable())));
    }));
    m->set("addOnCompleteToEmmiter", nk::makeFunction1([](const nk::Values& a) {
        // A value that is not one of these emitters gives null, and the call then does nothing.
        auto emitter = nk::arg(a, 0).as<Emitter>();
        CompleteParams params;
        if (const nk::Value& p = nk::arg(a, 1); p.isTable()) {
            if (auto fn = p.asTable()->rawGet("callback"); fn.isFunction()) {
                params.callback = [fn](Emitter& e) { fn.call({nk::Value(e.self())}); };
            }
            params.keepAlive = p.asTable()->rawGet("keepAlive").truthy();
        }
        addOnCompleteToEmmiter(emitter, std::move(params));
        return nk::Value();
    }));
    return nk::Value(m);
}

}  // namespace NKParticleLoader
