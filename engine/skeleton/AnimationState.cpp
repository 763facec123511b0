/*
 * Plays animations on numbered tracks and cross-fades from one to the next. Each frame calls
 * update, which moves entry times forward, reports completion and starts queued entries, and then
 * apply, which poses the skeleton, fires events and records lastTime. Update judges completion and
 * queue starts by that lastTime, so it relies on apply having run in between. Entries are shared
 * pointers, so one that a callback replaces stays alive while it is being handled.
 */
#include "engine/skeleton/AnimationState.hpp"

#include <cmath>

#include "engine/core/Error.hpp"
#include "engine/skeleton/Skeleton.hpp"

namespace nk::skeleton {

namespace {

constexpr int kMaxTracks = 64;

}  // namespace

// Mixes are keyed by the ordered pair of animation addresses, so a time set from one to another
// does not serve the way back; setting a pair again replaces its time.
void AnimationStateData::setMix(std::string_view from, std::string_view to, double seconds) {
    const Animation* a = data_->findAnimation(from);
    if (!a) throw Error("Animation not found: " + std::string(from));
    const Animation* b = data_->findAnimation(to);
    if (!b) throw Error("Animation not found: " + std::string(to));
    mixes_[{a, b}] = seconds;
}

double AnimationStateData::mix(const Animation* from, const Animation* to) const {
    auto it = mixes_.find({from, to});
    return it == mixes_.end() ? defaultMix : it->second;
}

const Animation& AnimationState::animation(std::string_view name) const {
    const Animation* a = data_->skeletonData().findAnimation(name);
    if (!a) throw Error("Animation not found: " + std::string(name));
    return *a;
}

// Grows tracks_ on demand, up to index 63, so the returned reference holds only until the next
// growth.
TrackEntryPtr& AnimationState::slot(int track) {
    if (track < 0 || track >= kMaxTracks) throw Error("Track index out of range: " + std::to_string(track));
    if (static_cast<std::size_t>(track) >= tracks_.size()) tracks_.resize(static_cast<std::size_t>(track) + 1);
    return tracks_[static_cast<std::size_t>(track)];
}

TrackEntryPtr AnimationState::current(int track) const {
    if (track < 0 || static_cast<std::size_t>(track) >= tracks_.size()) return nullptr;
    return tracks_[static_cast<std::size_t>(track)];
}

void AnimationState::setCurrent(int track, TrackEntryPtr entry) {
    TrackEntryPtr old = slot(track);
    if (old) {
        // Moved out so that fading entries do not chain. With old at 0.1 of a 0.4 second mix the
        // ratio is 0.25 and this earlier entry is kept; at 0.3 old itself becomes the one to fade
        // from.
        TrackEntryPtr previous = std::move(old->previous);
        entry->mixDuration = data_->mix(old->animation, entry->animation);
        if (entry->mixDuration > 0) {
            entry->mixTime = 0;
            // A cross-fade that has not got half way keeps fading from where it came.
            bool keepEarlier = previous && old->mixDuration > 0 && old->mixTime / old->mixDuration < 0.5;
            entry->previous = keepEarlier ? previous : old;
        }
        slot(track).reset();
        if (onEnd) onEnd(track, old);
    }
    // Looked up again because onEnd may have grown tracks_ and moved its elements.
    slot(track) = entry;
    if (onStart) onStart(track, entry);
}

TrackEntryPtr AnimationState::setAnimation(int track, std::string_view name, bool loop) {
    const Animation& a = animation(name);
    if (TrackEntryPtr current = slot(track)) current->next.reset();
    auto entry = std::make_shared<TrackEntry>();
    entry->animation = &a;
    entry->loop = loop;
    entry->endTime = a.duration();
    setCurrent(track, entry);
    return entry;
}

TrackEntryPtr AnimationState::addAnimation(int track, std::string_view name, bool loop, double delay) {
    const Animation& a = animation(name);
    auto entry = std::make_shared<TrackEntry>();
    entry->animation = &a;
    entry->loop = loop;
    entry->endTime = a.duration();
    TrackEntryPtr last = slot(track);
    if (last) {
        while (last->next) last = last->next;
        last->next = entry;
        // The delay counts on the last entry's own clock. With an end of 2 and a mix of 0.25, a
        // delay of 0 becomes 1.75 and one of -0.5 becomes 1.25.
        if (delay <= 0) delay += last->endTime - data_->mix(last->animation, &a);
        entry->delay = delay;
    } else {
        entry->delay = 0;
        setCurrent(track, entry);
    }
    return entry;
}

void AnimationState::clearTrack(int track) {
    TrackEntryPtr old = current(track);
    if (!old) return;
    old->next.reset();
    // Emptied before onEnd, so an animation that the callback sets on the track stays.
    tracks_[static_cast<std::size_t>(track)].reset();
    if (onEnd) onEnd(track, old);
}

void AnimationState::clearTracks() {
    for (std::size_t i = 0; i < tracks_.size(); ++i) clearTrack(static_cast<int>(i));
}

void AnimationState::update(double seconds) {
    seconds *= timeScale;
    for (std::size_t i = 0; i < tracks_.size(); ++i) {
        TrackEntryPtr entry = tracks_[i];
        if (!entry) continue;
        int track = static_cast<int>(i);
        double delta = seconds * entry->timeScale;
        double time = entry->time + delta;
        double end = entry->endTime;
        entry->time = time;
        if (entry->previous) {
            entry->previous->time += delta;
            entry->mixTime += delta;
        }
        // With an end of 2, going from 1.9 to 2.1 wraps to 0.1, and the drop marks a completed
        // loop. Without looping, completion is the step that crosses the end.
        bool completed = end > 0 && (entry->loop ? std::fmod(entry->lastTime, end) > std::fmod(time, end)
                                                : entry->lastTime < end && time >= end);
        // An animation without length completes while lastTime still holds its starting -1.
        if (end <= 0 && entry->lastTime < 0 && time >= 0) completed = true;
        if (completed && onComplete) {
            int count = end > 0 ? static_cast<int>(time / end) : 1;
            onComplete(track, entry, count);
            if (tracks_[i] != entry) continue;  // the callback replaced or cleared the entry
        }
        if (TrackEntryPtr next = entry->next) {
            // With a delay of 1.75 and a lastTime of 1.8 the next entry starts at 0.05, keeping
            // the overshoot.
            next->time = entry->lastTime - next->delay;
            if (next->time >= 0) setCurrent(track, next);
        } else if (!entry->loop && entry->lastTime >= end) {
            // lastTime passes the end only once apply has posed it, so the final pose is applied
            // before the track empties.
            clearTrack(track);
        }
    }
}

void AnimationState::apply(Skeleton& skeleton) {
    for (std::size_t i = 0; i < tracks_.size(); ++i) {
        TrackEntryPtr entry = tracks_[i];
        if (!entry) continue;
        events_.clear();
        double time = entry->time;
        if (!entry->loop && time > entry->endTime) time = entry->endTime;
        if (TrackEntryPtr previous = entry->previous) {
            double previousTime = previous->time;
            if (!previous->loop && previousTime > previous->endTime) previousTime = previous->endTime;
            // The outgoing pose goes in at full weight and without an event list, then the
            // incoming one is mixed over it: 0.1 of 0.4 seconds gives an alpha of 0.25.
            previous->animation->apply(skeleton, previousTime, previousTime, previous->loop, nullptr);
            double alpha = entry->mixDuration > 0 ? entry->mixTime / entry->mixDuration : 1;
            if (alpha >= 1) {
                alpha = 1;
                entry->previous.reset();
            }
            entry->animation->apply(skeleton, entry->lastTime, time, entry->loop, &events_, alpha);
        } else {
            entry->animation->apply(skeleton, entry->lastTime, time, entry->loop, &events_, 1);
        }
        // A callback may set or clear animations of this state (or apply it again), so the bound is re-read.
        for (std::size_t e = 0; e < events_.size(); ++e) {
            if (onEvent) onEvent(static_cast<int>(i), entry, *events_[e]);
        }
        entry->lastTime = entry->time;
    }
}

}  // namespace nk::skeleton
