/*
 * Plays keyed animation onto a skeleton. An animation wraps the time if it loops, then passes it
 * to its timelines, which find the key in force and write to a bone, a slot, the draw order or the
 * event list. Bone and colour timelines blend between keys through curves and mix into the current
 * pose by alpha, while the others switch at their keys. Keys must be added in rising time order,
 * because lookups use binary search.
 */
#include "engine/skeleton/Animation.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/skeleton/Skeleton.hpp"

namespace nk::skeleton {

namespace {

// Index of the last key at or before `time` (keys are sorted, time >= the first).
std::size_t keyAt(const std::vector<double>& times, double time) {
    // For keys at 0, 1 and 2, time 1 finds the key at 2 and steps back to index 1. Of several keys
    // at one time the last wins. A time before the first key would underflow, so callers return
    // early.
    auto it = std::upper_bound(times.begin(), times.end(), time);
    return static_cast<std::size_t>(it - times.begin()) - 1;
}

// Wraps an angle difference into [-180, 180).
double wrapDegrees(double d) {
    d = std::fmod(d + 180.0, 360.0);
    // The remainder keeps the sign of its input: -200 gives -20 here, then 340, and finally 160.
    if (d < 0) d += 360.0;
    return d - 180.0;
}

double bezierCoordinate(double t, double p1, double p2) {
    double u = 1 - t;
    // The curve runs from 0 to 1, so the start point's term is zero and is left out.
    return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
}

}  // namespace

double Curves::apply(std::size_t key, double percent) const {
    percent = std::clamp(percent, 0.0, 1.0);
    // A key without a stored curve is treated as linear.
    if (key >= curves_.size()) return percent;
    const Curve& c = curves_[key];
    switch (c.kind) {
        case Kind::Linear: return percent;
        // Zero progress holds the key's value until the next key takes over.
        case Kind::Stepped: return 0;
        case Kind::Bezier: break;
    }
    // The control points' x lie in [0, 1], so x(t) rises and bisection finds t.
    double lo = 0, hi = 1;
    // Forty halvings narrow t to less than 1e-12, and the loop needs no slope, which could be
    // zero.
    for (int i = 0; i < 40; ++i) {
        double mid = (lo + hi) / 2;
        if (bezierCoordinate(mid, c.cx1, c.cx2) < percent) lo = mid;
        else hi = mid;
    }
    return bezierCoordinate((lo + hi) / 2, c.cy1, c.cy2);
}

void BoneTimeline::addKey(double time, double x, double y, Curves::Curve curve) {
    times_.push_back(time);
    xs_.push_back(x);
    ys_.push_back(y);
    // Curves are kept parallel to the times, one for each key.
    curves_.resize(times_.size());
    curves_.set(times_.size() - 1, curve);
}

void BoneTimeline::apply(Skeleton& skeleton, double, double time, std::vector<const Event*>*, double alpha) const {
    if (times_.empty() || time < times_.front()) return;
    Bone& bone = skeleton.bones()[static_cast<std::size_t>(bone_)];
    std::size_t k = keyAt(times_, time);
    double x = xs_[k], y = ys_[k];
    if (k + 1 < times_.size()) {
        double span = times_[k + 1] - times_[k];
        double p = curves_.apply(k, span > 0 ? (time - times_[k]) / span : 1);
        if (property_ == Property::Rotate) {
            // Turns the short way: from 170 to -170 the difference of -340 wraps to 20, so halfway
            // gives 180 rather than 0.
            x += wrapDegrees(xs_[k + 1] - xs_[k]) * p;
        } else {
            x += (xs_[k + 1] - x) * p;
            y += (ys_[k + 1] - y) * p;
        }
    }
    // Bone keys are relative to the setup pose: rotation and translation are added to it, scale
    // multiplies it. Alpha then moves the bone from its present value towards the result: with
    // setup scale 2, key 1.5 and a bone at 2, the target is 3 and alpha 0.5 gives 2.5.
    const BoneData& setup = *bone.data;
    switch (property_) {
        case Property::Rotate:
            bone.rotation += wrapDegrees(setup.rotation + x - bone.rotation) * alpha;
            break;
        case Property::Translate:
            bone.x += (setup.x + x - bone.x) * alpha;
            bone.y += (setup.y + y - bone.y) * alpha;
            break;
        case Property::Scale:
            bone.scaleX += (setup.scaleX * x - bone.scaleX) * alpha;
            bone.scaleY += (setup.scaleY * y - bone.scaleY) * alpha;
            break;
    }
}

void FlipTimeline::addKey(double time, bool flip) {
    times_.push_back(time);
    flips_.push_back(flip);
}

void FlipTimeline::apply(Skeleton& skeleton, double, double time, std::vector<const Event*>*, double) const {
    if (times_.empty() || time < times_.front()) return;
    // A flip has no halfway state, so it is taken from the key whole and alpha plays no part.
    Bone& bone = skeleton.bones()[static_cast<std::size_t>(bone_)];
    (alongX_ ? bone.flipX : bone.flipY) = flips_[keyAt(times_, time)];
}

void ColorTimeline::addKey(double time, float r, float g, float b, float a, Curves::Curve curve) {
    times_.push_back(time);
    // Four floats in a row per key, so key k starts at index k * 4.
    rgba_.insert(rgba_.end(), {r, g, b, a});
    curves_.resize(times_.size());
    curves_.set(times_.size() - 1, curve);
}

void ColorTimeline::apply(Skeleton& skeleton, double, double time, std::vector<const Event*>*, double alpha) const {
    if (times_.empty() || time < times_.front()) return;
    Slot& slot = skeleton.slots()[static_cast<std::size_t>(slot_)];
    std::size_t k = keyAt(times_, time);
    float c[4];
    for (int i = 0; i < 4; ++i) c[i] = rgba_[k * 4 + static_cast<std::size_t>(i)];
    if (k + 1 < times_.size()) {
        double span = times_[k + 1] - times_[k];
        double p = curves_.apply(k, span > 0 ? (time - times_[k]) / span : 1);
        for (int i = 0; i < 4; ++i) c[i] += static_cast<float>((rgba_[(k + 1) * 4 + static_cast<std::size_t>(i)] - c[i]) * p);
    }
    float* channels[4] = {&slot.r, &slot.g, &slot.b, &slot.a};
    // Unlike bone keys, colours are absolute, so the setup pose does not enter into it.
    for (int i = 0; i < 4; ++i) *channels[i] += static_cast<float>((c[i] - *channels[i]) * alpha);
}

void AttachmentTimeline::addKey(double time, std::optional<std::string> name) {
    times_.push_back(time);
    names_.push_back(std::move(name));
}

void AttachmentTimeline::apply(Skeleton& skeleton, double, double time, std::vector<const Event*>*, double) const {
    if (times_.empty() || time < times_.front()) return;
    const auto& name = names_[keyAt(times_, time)];
    Slot& slot = skeleton.slots()[static_cast<std::size_t>(slot_)];
    if (!name) {
        // A key without a name empties the slot.
        slot.setAttachment(nullptr);
    } else if (!slot.attachment || slot.attachment->key != *name) {
        // Reached only if the slot is empty or shows something else, so an attachment already in
        // place is left alone.
        slot.setAttachment(skeleton.attachment(slot_, *name));
    }
}

void DrawOrderTimeline::addKey(double time, std::optional<std::vector<int>> order) {
    times_.push_back(time);
    orders_.push_back(std::move(order));
}

void DrawOrderTimeline::apply(Skeleton& skeleton, double, double time, std::vector<const Event*>*, double) const {
    if (times_.empty() || time < times_.front()) return;
    const auto& order = orders_[keyAt(times_, time)];
    auto& drawOrder = skeleton.drawOrder();
    if (order) {
        // The copy does not grow its target, so a stored order must not be longer than the
        // skeleton's.
        std::copy(order->begin(), order->end(), drawOrder.begin());
    } else {
        // A key without an order restores the slots' own order: 0, 1, 2 and so on.
        for (std::size_t i = 0; i < drawOrder.size(); ++i) drawOrder[i] = static_cast<int>(i);
    }
}

void EventTimeline::addKey(double time, Event event) {
    times_.push_back(time);
    events_.push_back(std::move(event));
}

void EventTimeline::fire(double from, double to, std::vector<const Event*>& events) const {
    // The start is exclusive and the end inclusive, so steps from 0.4 to 0.5 and on to 0.6 fire an
    // event at 0.5 once. The pointers handed out lead into this timeline's own storage and hold
    // only while it is unchanged.
    auto first = std::upper_bound(times_.begin(), times_.end(), from);
    for (auto it = first; it != times_.end() && *it <= to; ++it) {
        events.push_back(&events_[static_cast<std::size_t>(it - times_.begin())]);
    }
}

void EventTimeline::apply(Skeleton&, double lastTime, double time, std::vector<const Event*>* events, double) const {
    // There is no early return for a time before the first key, since a wrapped loop may still owe
    // events from the end of the pass.
    if (!events || times_.empty()) return;
    if (lastTime > time) {  // wrapped round a loop: the rest of the pass, then from the start
        fire(lastTime, std::numeric_limits<double>::infinity(), *events);
        // The start is exclusive, so it must lie below zero for an event at time 0 to fire.
        lastTime = -1;
    }
    fire(lastTime, time, *events);
}

Animation::Animation(std::string name, std::vector<std::unique_ptr<Timeline>> timelines)
    : name_(std::move(name)), timelines_(std::move(timelines)) {
    // The animation lasts as long as its longest timeline.
    for (const auto& t : timelines_) duration_ = std::max(duration_, t->duration());
}

void Animation::apply(Skeleton& skeleton, double lastTime, double time, bool loop, std::vector<const Event*>* events,
                      double alpha) const {
    // A zero duration is left out because the remainder would be NaN. With a duration of 2, a step
    // from 1.9 to 2.1 becomes 1.9 to 0.1, and the falling time tells event timelines of the wrap.
    // A negative last time stays as it is, so events at 0 still fire on the first step.
    if (loop && duration_ > 0) {
        time = std::fmod(time, duration_);
        if (lastTime > 0) lastTime = std::fmod(lastTime, duration_);
    }
    for (const auto& t : timelines_) t->apply(skeleton, lastTime, time, events, alpha);
}

}  // namespace nk::skeleton
