/*
 * Plays skeleton animations and ties them to the frame loop, to script callbacks and, if
 * configured, to a game object. newSkeleton loads the data, then makes one animation state per
 * configured record and the order in which the states are applied. Starting or resuming registers
 * a frame listener, and pausing or stopping removes it. Each frame, step() turns the frame time
 * into a delta, advances and applies the states in order and then updates the world transform. An
 * animation is played by name, through the state whose record lists it. Stored handlers hold the
 * skeleton weakly, so that they do not keep it alive.
 */
#include "nkskeleton/NKSkeleton.hpp"

#include <deque>
#include <optional>
#include <unordered_map>

#include "engine/core/Error.hpp"
#include "nkquarnlibrary/NKTable.hpp"
#include "nkquarnlibrary/NKAudio.hpp"

namespace NKSkeleton {

using nk::Table;
using nk::TablePtr;
using nk::Value;
using nk::Values;

namespace {

// Skeleton data by file path, held only while some object uses it.
struct DataCache {
    // Weak pointers let the data go with its last user. An expired entry stays in the map until
    // the same path is asked for again, when the file is read anew and the entry replaced.
    std::unordered_map<std::string, std::weak_ptr<const nk::skeleton::SkeletonData>> entries;

    nk::skeleton::SkeletonDataPtr get(const std::string& path) {
        if (auto it = entries.find(path); it != entries.end()) {
            if (auto data = it->second.lock()) return data;
        }
        auto data = displayadapter::readSkeletonData(path, kDataScale);
        entries[path] = data;
        return data;
    }
};

[[noreturn]] void fail(const std::string& text) { nk::stopWith("NKSkeleton : ERROR : " + text); }

// The argument lists of the callbacks running, one per depth (a callback may
// set animations, whose callbacks run inside it); kept, so that the callbacks
// of steady frames (a loop completing, a one-shot animation ending) allocate nothing.
struct CallbackArguments {
    std::deque<Values> lists;  // references stay valid as deeper lists are added
    std::size_t depth = 0;
};

// The wrapper a state hands to its callbacks: one object per entry, rebound
// to the next entry when nothing else holds it.
using EntryWrapper = std::shared_ptr<std::shared_ptr<TrackEntry>>;

// The use count tells whether a callback kept the wrapper: at 1 only this slot holds it, so it can
// be rebound. Otherwise a new one is made, since rebinding would change the entry under whoever
// kept the old one. The count works only because callBack clears its arguments after each call.
Value wrapped(const EntryWrapper& last, const nk::skeleton::TrackEntryPtr& entry) {
    if (!*last) {
        *last = std::make_shared<TrackEntry>(entry);
    } else if ((*last)->entry() != entry) {
        if (last->use_count() == 1) {
            **last = TrackEntry(entry);
        } else {
            *last = std::make_shared<TrackEntry>(entry);
        }
    }
    return Value(*last);
}

// Calls a callback field of a state record with the object, the entry and the
// track, then `extra` when given. A state without that callback costs nothing:
// a looping animation completes again and again in steady frames.
void callBack(const TablePtr& record, const char* name, const Value& self, const EntryWrapper& last,
              const nk::skeleton::TrackEntryPtr& entry, int track, std::optional<int> extra = std::nullopt) {
    Value fn = record->get(name);
    if (!fn.isFunction()) return;
    auto& arguments = nk::rt().service<CallbackArguments>();
    // Adds a list only when this depth is reached for the first time. The outermost callback uses
    // list 0, and one fired from inside it uses list 1, so the outer arguments are not overwritten
    // while still in use.
    if (arguments.lists.size() <= arguments.depth) arguments.lists.emplace_back().reserve(4);
    Values& args = arguments.lists[arguments.depth];
    args.assign({self, wrapped(last, entry), Value(track)});
    if (extra) args.emplace_back(*extra);
    ++arguments.depth;
    // A destructor does the cleanup so that the depth is also restored when the callback throws;
    // otherwise later calls would keep using deeper lists.
    struct Release {
        CallbackArguments& arguments;
        Values& args;
        ~Release() {
            args.clear();  // holds nothing past the call
            --arguments.depth;
        }
    } release{arguments, args};
    fn.call(args);
}

}  // namespace

std::vector<Emitter> Skeleton::emittersOf(const std::string& name) {
    auto it = emitters_.find(name);
    if (it == emitters_.end()) return {};
    // Drops emitters whose display is gone from the stored list itself, then returns a copy, so
    // the caller may change the result freely.
    std::erase_if(it->second, [](const Emitter& e) { return !e.display || e.display->removed(); });
    return it->second;
}

void Skeleton::makeState(const std::string& name, const TablePtr& record) {
    auto state = std::make_shared<nk::skeleton::AnimationState>(stateData_);
    // The skeleton owns its states, and the states own these handlers, so a strong pointer here
    // would form a cycle. Needs the skeleton to be held by a shared pointer already.
    std::weak_ptr<Skeleton> weak = std::static_pointer_cast<Skeleton>(shared_from_this());
    auto selfValue = [weak] {
        auto s = weak.lock();
        return s ? Value(s) : Value();
    };
    // One wrapper slot per state, shared by its start, end and complete handlers, so these pass
    // the same object for as long as the entry stays the same.
    auto last = std::make_shared<std::shared_ptr<TrackEntry>>();
    state->onStart = [record, selfValue, last](int track, const nk::skeleton::TrackEntryPtr& e) {
        callBack(record, "onStart", selfValue(), last, e, track);
    };
    state->onEnd = [record, selfValue, last](int track, const nk::skeleton::TrackEntryPtr& e) {
        callBack(record, "onEnd", selfValue(), last, e, track);
    };
    state->onComplete = [record, selfValue, last](int track, const nk::skeleton::TrackEntryPtr& e, int loops) {
        callBack(record, "onComplete", selfValue(), last, e, track, loops);
    };
    state->onEvent = [weak, name](int track, const nk::skeleton::TrackEntryPtr& e, const nk::skeleton::Event& ev) {
        if (auto s = weak.lock()) s->handleEvent(name, track, e, ev);
    };
    states_[name] = state;
    stateRecords_[name] = record;
    Value animations = record->get("animations");
    if (animations.isTable()) {
        animations.asTable()->forEach([&](const Value&, const Value& animation) {
            // An animation listed by two states belongs to the one made last, because the later
            // entry overwrites the earlier.
            if (animation.isString()) stateForAnimation_[animation.asString()] = name;
        });
    }
}

// Stops with an error when no state lists the animation. That makes the "animations" list of a
// record necessary for playing by name, even if the skeleton data holds the animation.
nk::skeleton::AnimationState& Skeleton::owningState(const std::string& animation) const {
    auto it = stateForAnimation_.find(animation);
    if (it == stateForAnimation_.end()) fail("no animation state plays the animation \"" + animation + "\"");
    return *states_.at(it->second);
}

void Skeleton::setAnimationByName(const std::string& name, bool loop, int track) {
    owningState(name).setAnimation(track, name, loop);
}

void Skeleton::addAnimationByName(const std::string& name, bool loop, int track) {
    owningState(name).addAnimation(track, name, loop, 0);
}

void Skeleton::stopAllAnimations() {
    for (auto& [name, state] : states_) state->clearTracks();
}

void Skeleton::pauseAllAnimations() {
    stopListening();
    // Makes the next step measure from its own time, so the length of the pause is not played in
    // one jump.
    justPaused_ = true;
}

void Skeleton::resumeAllAnimations() { listen(); }

void Skeleton::changeSkin(const std::string& skinName) {
    skeleton_->setSkin(skinName);
    skeleton_->setToSetupPose();
}

// Gives null both for an unknown state and for an empty track. Each call makes a new wrapper, so
// compare the entries inside and not the wrappers.
std::shared_ptr<TrackEntry> Skeleton::getCurrentAnimationData(const std::string& stateName, int track) const {
    auto it = states_.find(stateName);
    if (it == states_.end()) return nullptr;
    auto entry = it->second->current(track);
    return entry ? std::make_shared<TrackEntry>(entry) : nullptr;
}

void Skeleton::listen() {
    // A second call while listening does nothing, so resuming twice does not advance the
    // animations twice per frame. A handle of 0 means no listener.
    if (frameListener_) return;
    std::weak_ptr<Skeleton> weak = std::static_pointer_cast<Skeleton>(shared_from_this());
    frameListener_ = nk::rt().service<nk::FrameEvents>().addEnterFrameListener([weak](const nk::FrameInfo& f) {
        if (auto s = weak.lock()) s->step(f);
    });
}

void Skeleton::stopListening() {
    if (!frameListener_) return;
    nk::rt().service<nk::FrameEvents>().removeEnterFrameListener(frameListener_);
    frameListener_ = 0;
}

void Skeleton::step(const nk::FrameInfo& frame) {
    auto keep = shared_from_this();  // a callback may drop the caller's last reference
    double now = frame.time * 0.001;
    // The first step after a start or a pause gets a delta of 0. After that, frames at 1000 and
    // 1016 ms give 0.016 s, or 0.032 with a timeScale of 2.
    if (!hasLastTime_ || justPaused_) {
        lastTime_ = now;
        hasLastTime_ = true;
        justPaused_ = false;
    }
    double delta = (now - lastTime_) * timeScale;
    lastTime_ = now;
    // Runs before the states advance, so changes made by this callback, such as a newly set
    // animation, already count in this frame.
    if (enterFrameCallback_.isFunction()) {
        enterFrameCallback_.call({self(), Value(Table::record({{"name", "enterFrame"},
                                                                {"time", frame.time},
                                                                {"frame", static_cast<double>(frame.frameNumber)}}))});
    }
    for (nk::skeleton::AnimationState* state : applyOrder_) {
        // The states all write to the same skeleton, so a state later in the order has the last
        // word. The world transform is updated once, after all of them.
        state->update(delta);
        state->apply(*skeleton_);
    }
    skeleton_->updateWorldTransform();
}

void Skeleton::onStart(const Values& params) {
    const Value& p = nk::arg(params, 0);
    // The pose is reset unless the start parameters ask to keep it. The clock is reset below, so
    // time spent stopped is not played.
    if (!(p.isTable() && p["doNotSetToSetupPose"].truthy())) skeleton_->setToSetupPose();
    justPaused_ = false;
    stopListening();
    hasLastTime_ = false;
    listen();
}

void Skeleton::onStop() {
    stopListening();
    // Forgets the clock so that a later start begins with a delta of 0. Emitters whose display is
    // already removed are skipped, and the tracks are cleared last.
    hasLastTime_ = false;
    for (auto& [name, list] : emitters_) {
        for (const Emitter& e : list) {
            if (e.display && !e.display->removed() && e.stop) e.stop();
        }
    }
    for (const auto& [name, sound] : startedOnceSounds_) NKAudio::stopSound(sound);
    justPaused_ = false;
    stopAllAnimations();
}

void Skeleton::makeGameObject(const TablePtr& gameObjectConfig) {
    Value callbacks = gameObjectConfig->get("callbacks");
    std::weak_ptr<Skeleton> weak = std::static_pointer_cast<Skeleton>(shared_from_this());
    // Each step runs the object's own handling, then the caller's callback of that step.
    auto handler = [weak, callbacks](const char* name, void (*own)(Skeleton&, const Values&)) {
        return Value(nk::makeFunction([weak, callbacks, name, own](const Values& a) {
            auto s = weak.lock();
            if (!s) return Values{};
            // The object's own step gets the arguments without the first one, while the caller's
            // callback gets the full list. With one argument or none, params is empty.
            Values params(a.size() > 1 ? a.begin() + 1 : a.end(), a.end());
            own(*s, params);
            Value fn = callbacks[name];
            if (fn.isFunction()) fn.call(a);
            return Values{};
        }));
    };
    auto record = Table::record(
        {{"onStart", handler("onStart", [](Skeleton& s, const Values& p) { s.onStart(p); })},
         {"onStop", handler("onStop", [](Skeleton& s, const Values&) { s.onStop(); })},
         {"onPause", handler("onPause", [](Skeleton& s, const Values&) { s.pauseAllAnimations(); })},
         {"onResume", handler("onResume", [](Skeleton& s, const Values&) { s.resumeAllAnimations(); })}});
    gameObject_ = NKGameObject::addFeaturesTo(self(), Value(record), gameObjectConfig->get("notifications"));
    // Removing the display group stops the game object. The weak pointer keeps the group's handler
    // from holding it alive.
    std::weak_ptr<NKGameObject::GameObject> weakGameObject = gameObject_;
    group()->onRemoved([weakGameObject](nk::DisplayObject&) {
        if (auto g = weakGameObject.lock()) g->gameObject_stop();
    });
    enterFrameCallback_ = config_->get("enterFrameCallback");
}

SkeletonPtr newSkeleton(const TablePtr& config, nk::GroupPtr group) {
    Value json = config->get("json");
    if (!json.isString()) fail("the configuration has no \"json\" path");
    auto s = std::make_shared<Skeleton>();
    auto data = nk::rt().service<DataCache>().get(json.asString());
    s->skeleton_ = std::make_shared<displayadapter::DisplaySkeleton>(data, std::move(group));
    s->config_ = config;
    std::weak_ptr<Skeleton> weak = s;
    s->skeleton_->createImage = [weak](const nk::skeleton::Attachment& a) -> nk::DisplayObjectPtr {
        auto self = weak.lock();
        return self ? self->createImage(a) : nullptr;
    };

    // Needed before the first makeState, as each state is built on this mix data.
    s->stateData_ = std::make_shared<nk::skeleton::AnimationStateData>(data);
    Value mixes = config->get("mixes");
    if (mixes.isTable()) {
        mixes.asTable()->forEach([&](const Value& from, const Value& targets) {
            if (!targets.isTable()) return;
            targets.asTable()->forEach([&](const Value& to, const Value& seconds) {
                s->stateData_->setMix(from.asString(""), to.asString(""), seconds.asNumber());
            });
        });
    }

    Value given = config->get("animationStates");
    if (!given.isTable()) fail("the configuration has no \"animationStates\"");
    // The states are made from a copy of the table, so states added to or removed from the
    // caller's table later have no effect here.
    TablePtr records = NKTable::copy(given.asTable());
    Value zIndex = records->get("zIndex");
    std::vector<std::string> ordered;
    if (zIndex.isTable()) {
        for (std::size_t i = 1; i <= zIndex.asTable()->length(); ++i) {
            Value name = zIndex.asTable()->get(static_cast<double>(i));
            if (!name.isString() || !records->get(name).isTable()) continue;
            // A name listed twice in zIndex counts once, at its first place.
            if (s->states_.count(name.asString())) continue;
            s->makeState(name.asString(), records->get(name).asTable());
            s->index_.push_back(name.asString());
        }
    }
    records->forEach([&](const Value& name, const Value& record) {
        if (!name.isString() || name.asString() == "zIndex" || !record.isTable()) return;
        if (s->states_.count(name.asString())) return;
        s->makeState(name.asString(), record.asTable());
        // States missing from zIndex go to the front of the index, each before the last one added.
        s->index_.insert(s->index_.begin(), name.asString());
    });
    // Applied from the back of the index, so the front has the last word. With zIndex {a, b} and
    // an unlisted c, the index is c, a, b and the order of application b, a, c. The plain pointers
    // stay valid as long as states_ keeps these entries.
    for (auto it = s->index_.rbegin(); it != s->index_.rend(); ++it) s->applyOrder_.push_back(s->states_[*it].get());

    Value gameObject = config->get("gameObject");
    if (gameObject.isTable()) s->makeGameObject(gameObject.asTable());
    return s;
}

// Splits at the first slash: "hero/arm/left" gives the sheet "Hero-sheet" and the image
// "arm/left". A first part with a leading underscore names a custom attachment, so "_box/lid"
// gives type "_box" and name "lid". Without a slash the result is nil.
nk::Value namesFromDataPath(const std::string& name) {
    auto slash = name.find('/');
    if (slash == std::string::npos) return {};
    std::string first = name.substr(0, slash), rest = name.substr(slash + 1);
    if (!first.empty() && first[0] == '_') {
        return Value(Table::record({{"customAttachmentType", first}, {"customAttachmentName", rest}}));
    }
    // Raises only an ASCII lower-case first letter, independent of the locale; other first
    // characters stay as they are.
    if (!first.empty() && first[0] >= 'a' && first[0] <= 'z') first[0] = static_cast<char>(first[0] - 'a' + 'A');
    return Value(Table::record({{"imageName", rest}, {"sheetName", first + "-sheet"}}));
}

nk::Value moduleValue() {
    return Value(Table::record(
        {{"new", Value(nk::makeFunction1([](const Values& a) {
              Value config = nk::arg(a, 0);
              // Tested here because newSkeleton reads the table at once without a test of its own.
              if (!config.isTable()) fail("the configuration is no record");
              return Value(newSkeleton(config.asTable()));
          }))},
         {"namesFromDataPath",
          Value(nk::makeFunction1([](const Values& a) { return namesFromDataPath(nk::arg(a, 0).asString("")); }))}}));
}

}  // namespace NKSkeleton
