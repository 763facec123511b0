#pragma once
// Animation states: numbered tracks on which entries (an animation with a
// loop flag) play one after another, cross-faded by the times of a mix
// table, reporting start, end, complete and event to state-level callbacks.
//
// Callbacks run inside `update`, `apply` or the operation that caused them
// (`setAnimation`, `addAnimation` on an empty track, `clearTrack`); a
// callback may set, queue or clear entries of the same state.
#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/skeleton/Animation.hpp"
#include "engine/skeleton/SkeletonData.hpp"

namespace nk::skeleton {

class AnimationStateData {
public:
    explicit AnimationStateData(SkeletonDataPtr data) : data_(std::move(data)) {}
    const SkeletonData& skeletonData() const { return *data_; }
    // Both names must be animations of the data.
    void setMix(std::string_view from, std::string_view to, double seconds);
    double mix(const Animation* from, const Animation* to) const;
    double defaultMix = 0;

private:
    SkeletonDataPtr data_;
    std::map<std::pair<const Animation*, const Animation*>, double> mixes_;
};
using AnimationStateDataPtr = std::shared_ptr<AnimationStateData>;

struct TrackEntry {
    const Animation* animation = nullptr;
    bool loop = false;
    double delay = 0, time = 0, lastTime = -1, endTime = 0, timeScale = 1;
    double mixTime = 0, mixDuration = 0;
    std::shared_ptr<TrackEntry> previous, next;
};
using TrackEntryPtr = std::shared_ptr<TrackEntry>;

class AnimationState {
public:
    explicit AnimationState(AnimationStateDataPtr data) : data_(std::move(data)) {}

    // Replaces what plays on the track at once and drops what was queued there.
    // An animation the data lacks stops with an error.
    TrackEntryPtr setAnimation(int track, std::string_view name, bool loop);
    // Queues after the last entry of the track; a delay of 0 or less means at
    // that entry's end less the mix time (plus the delay). On an empty track it starts at once.
    TrackEntryPtr addAnimation(int track, std::string_view name, bool loop, double delay);
    void clearTrack(int track);
    void clearTracks();
    TrackEntryPtr current(int track) const;
    std::size_t trackCount() const { return tracks_.size(); }

    void update(double seconds);
    void apply(Skeleton& skeleton);

    double timeScale = 1;
    std::function<void(int track, const TrackEntryPtr& entry)> onStart, onEnd;
    std::function<void(int track, const TrackEntryPtr& entry, int loopCount)> onComplete;
    std::function<void(int track, const TrackEntryPtr& entry, const Event& event)> onEvent;

private:
    const Animation& animation(std::string_view name) const;
    TrackEntryPtr& slot(int track);
    void setCurrent(int track, TrackEntryPtr entry);

    AnimationStateDataPtr data_;
    std::vector<TrackEntryPtr> tracks_;
    std::vector<const Event*> events_;
};

}  // namespace nk::skeleton
