#pragma once
// The skeleton-animation object (module "nkskeleton.NKSkeleton"; the library
// module "nkquarnlibrary.NKSkeleton" hands back this one).
//
// `newSkeleton(config)` reads the skeleton file `json` once per path (at the
// factor 0.25; objects of one file share the data while any of them lives),
// builds a display skeleton drawing into `group`, gathers the animations
// into the named states of `animationStates` (applied each frame from the
// last name of `index` to the first, so the first name wins) and fills the
// attachments with sheet frames or custom attachments (texts, emitters,
// buttons, images, boxes, groups). Custom key-framed events ("_em/<name>",
// "_snd/<name>") start and stop emitters and sounds. With `gameObject` it is
// a game object whose frame listener advances, applies and draws; without,
// nothing drives it.
//
// Callbacks of a state record are called with the object first:
// onStart/onEnd(skeleton, entry, track), onComplete(skeleton, entry, track,
// loopCount), onEvent(skeleton, entry, track, event {name, stringValue,
// intValue, floatValue}). An entry is a `TrackEntry` object. Tracks count from 0.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Value.hpp"
#include "engine/skeleton/AnimationState.hpp"
#include "engine/time/FrameEvents.hpp"
#include "nkquarnlibrary/NKGameObject.hpp"
#include "nkskeleton/displayadapter.hpp"

namespace NKSkeleton {

inline constexpr const char* kModulePath = "nkskeleton.NKSkeleton";
inline constexpr const char* kLibraryModulePath = "nkquarnlibrary.NKSkeleton";
// Skeleton files are authored at four times the content size.
inline constexpr double kDataScale = 0.25;

// An entry of a track as callbacks and `getCurrentAnimationData` hand it out.
class TrackEntry : public nk::Object {
public:
    explicit TrackEntry(nk::skeleton::TrackEntryPtr entry) : entry_(std::move(entry)) {}
    std::string typeName() const override { return "TrackEntry"; }
    const std::string& animationName() const { return entry_->animation->name(); }
    bool loop() const { return entry_->loop; }
    const nk::skeleton::TrackEntryPtr& entry() const { return entry_; }

private:
    nk::skeleton::TrackEntryPtr entry_;
};

// What the object needs of a particle emitter: its display object and its start and stop.
struct Emitter {
    nk::DisplayObjectPtr display;
    std::function<void()> start, stop;
};
// Makes the emitter of an `emitter` entry of `customAttachmentConfigs`.
using EmitterMaker = std::function<Emitter(const nk::Value& entry)>;
// Replaces the maker for this runtime (the default is `NKParticleLoader::newEmitter`).
void setEmitterMaker(EmitterMaker maker);

class Skeleton : public nk::Object {
public:
    std::string typeName() const override { return "NKSkeleton"; }

    const nk::TablePtr& config() const { return config_; }
    displayadapter::DisplaySkeleton& skeleton() { return *skeleton_; }
    nk::GroupPtr group() const { return skeleton_->group(); }
    double timeScale = 1;

    // State name to its runtime state.
    const std::map<std::string, std::shared_ptr<nk::skeleton::AnimationState>>& states() const { return states_; }
    // State names in application order reversed: the last is applied first.
    const std::vector<std::string>& index() const { return index_; }
    const std::map<std::string, std::string>& stateForAnimation() const { return stateForAnimation_; }
    const nk::skeleton::AnimationStateDataPtr& stateData() const { return stateData_; }
    // Emitters made per custom emitter name, still on the display.
    std::vector<Emitter> emittersOf(const std::string& name);
    const std::map<std::string, nk::Value>& startedOnceSounds() const { return startedOnceSounds_; }

    void setAnimationByName(const std::string& name, bool loop = false, int track = 0);
    void addAnimationByName(const std::string& name, bool loop = false, int track = 0);
    void stopAllAnimations();
    void pauseAllAnimations();
    void resumeAllAnimations();
    void changeSkin(const std::string& skinName);
    // The entry playing on the track of the state named (a state name); null when none.
    std::shared_ptr<TrackEntry> getCurrentAnimationData(const std::string& stateName, int track = 0) const;

    // The display object for an attachment (the adapter's image hook).
    nk::DisplayObjectPtr createImage(const nk::skeleton::Attachment& attachment);
    // The event handling of every state: custom events act and answer whether
    // they were handled; others go to the state's `onEvent` (its answer).
    nk::Value handleEvent(const std::string& stateName, int track, const nk::skeleton::TrackEntryPtr& entry,
                          const nk::skeleton::Event& event);

    // Null without `gameObject`.
    const NKGameObject::GameObjectPtr& gameObject() const { return gameObject_; }
    bool justPaused() const { return justPaused_; }
    bool animating() const { return frameListener_ != 0; }

private:
    friend std::shared_ptr<Skeleton> newSkeleton(const nk::TablePtr& config, nk::GroupPtr group);
    nk::Value self() { return nk::Value(shared_from_this()); }
    void makeState(const std::string& name, const nk::TablePtr& record);
    void makeGameObject(const nk::TablePtr& gameObjectConfig);
    nk::skeleton::AnimationState& owningState(const std::string& animation) const;
    nk::Value split(const std::string& name);
    nk::DisplayObjectPtr customAttachment(const std::string& type, const std::string& name);
    nk::Value customEntry(const char* map, const char* label, const std::string& name);
    bool emitterEvent(const std::string& name, const std::string& action);
    bool soundEvent(const std::string& name, const std::string& action);
    void step(const nk::FrameInfo& frame);
    void listen();
    void stopListening();
    void onStart(const nk::Values& params);
    void onStop();

    nk::TablePtr config_;
    displayadapter::DisplaySkeletonPtr skeleton_;
    std::map<std::string, std::shared_ptr<nk::skeleton::AnimationState>> states_;
    std::vector<std::string> index_;
    std::vector<nk::skeleton::AnimationState*> applyOrder_;  // `index_` from last to first
    std::map<std::string, std::string> stateForAnimation_;
    std::map<std::string, nk::TablePtr> stateRecords_;  // the copies the states were made from
    nk::skeleton::AnimationStateDataPtr stateData_;
    std::map<std::string, std::vector<Emitter>> emitters_;
    std::map<std::string, nk::Value> startedOnceSounds_;
    NKGameObject::GameObjectPtr gameObject_;
    nk::Value enterFrameCallback_;
    nk::FrameEvents::Id frameListener_ = 0;
    bool hasLastTime_ = false;
    double lastTime_ = 0;
    bool justPaused_ = false;
};
using SkeletonPtr = std::shared_ptr<Skeleton>;

// `new`: stops with a message on a missing or malformed file and on the
// failures of the object's own rules. Draws into `group` when one is given.
SkeletonPtr newSkeleton(const nk::TablePtr& config, nk::GroupPtr group = nullptr);
// The default split of an attachment or event name: {imageName, sheetName}
// for a sheet frame, {customAttachmentType, customAttachmentName} for a
// first part beginning with "_", nil without a "/".
nk::Value namesFromDataPath(const std::string& name);

nk::Value moduleValue();

}  // namespace NKSkeleton
