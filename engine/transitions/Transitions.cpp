/*
 * Runs property animations from their start to completion or cancellation. `start` builds a handle
 * and puts it in `running_`; the frame hook then calls `advance`, which walks that list and lets
 * `step` work out the elapsed time, write the values and call the listeners. Pausing, cancelling
 * and discarding only change the handle's state, which the walk consults, and finished handles
 * leave the list after it. The public operations go through replaceable function objects that lead
 * to `start`, `startDissolve` and `cancelNow` by default.
 */
#include "engine/transitions/Transitions.hpp"

#include <algorithm>

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SlotPool.hpp"
#include "engine/display/DisplayObject.hpp"

namespace nk {

namespace {

// A value that is no function gives an empty listener, which the tests before each call skip. The
// closure keeps its own copies of the function and the argument.
std::function<void()> listenerOf(const Value& fn, const Value& argument) {
    if (!fn.isFunction()) return {};
    return [fn, argument] { fn.call({argument}); };
}

// The two alphas of a cross-dissolve as the properties of one target; the
// objects are held weakly, so one that has gone is left alone.
class DissolvePair : public PropertyTarget {
public:
    static constexpr std::string_view kSource = "srcAlpha";
    static constexpr std::string_view kDestination = "dstAlpha";

    DissolvePair(const std::shared_ptr<DisplayObject>& src, const std::shared_ptr<DisplayObject>& dst)
        : src_(src), dst_(dst) {}
    // Fails when the object has gone or the name is neither of the two, leaving `out` as it was.
    bool getNumber(std::string_view name, double& out) const override {
        auto object = side(name);
        return object && object->getNumber("alpha", out);
    }
    bool setNumber(std::string_view name, double value) override {
        auto object = side(name);
        return object && object->setNumber("alpha", value);
    }

private:
    // The returned pointer keeps the object alive for the length of the caller's access.
    std::shared_ptr<DisplayObject> side(std::string_view name) const {
        if (name == kSource) return src_.lock();
        if (name == kDestination) return dst_.lock();
        return nullptr;
    }
    std::weak_ptr<DisplayObject> src_, dst_;
};

}  // namespace

TransitionParams& TransitionParams::set(std::string_view property, double value) {
    PropertyName name;
    if (properties.full()) {
        warn("transitions", "set", "at most " + std::to_string(kMaxTransitionProperties) +
                                       " properties a transition: '" + std::string(property) + "' is left out");
    } else if (!name.assign(property)) {
        warn("transitions", "set", "a property name has at most " + std::to_string(kMaxPropertyName) +
                                       " characters: '" + std::string(property) + "' is left out");
    } else {
        // Names already present are not looked for: one set twice takes two places, and `step`
        // writes both in order, so the later one stands.
        properties.push_back({name, value});
    }
    return *this;
}

TransitionParams TransitionParams::fromTable(const TablePtr& params, const Value& listenerArgument) {
    TransitionParams p;
    if (!params) return p;
    for (const auto& [key, v] : params->entries()) {
        if (!key.isString()) continue;
        const std::string& k = key.asString();
        if (k == "time") {
            p.time = v.asNumber(p.time);
        } else if (k == "delay") {
            p.delay = v.asNumber(p.delay);
        } else if (k == "iterations") {
            p.iterations = v.asInt(p.iterations);
        } else if (k == "delta") {
            p.delta = v.truthy();
        } else if (k == "transition") {
            if (v.isFunction()) {
                p.transition = [v = v](double t, double d, double b, double c) {
                    // The end value b + c is the fallback for a result that is not a number.
                    return v.call1({t, d, b, c}).asNumber(b + c);
                };
            } else if (v.isString()) {
                if (auto f = easing::byName(v.asString())) p.transition = f;
            }
        } else if (k == "onStart") {
            p.onStart = listenerOf(v, listenerArgument);
        } else if (k == "onComplete") {
            p.onComplete = listenerOf(v, listenerArgument);
        } else if (k == "onCancel") {
            p.onCancel = listenerOf(v, listenerArgument);
        } else if (k == "onRepeat") {
            p.onRepeat = listenerOf(v, listenerArgument);
        } else if (v.isNumber()) {
            // Reserved names are matched before this, so a numeric `delta` or `onStart` never
            // becomes a property. Other fields that hold no number are ignored.
            p.set(k, v.asNumber());
        }
    }
    return p;
}

Transitions::Transitions(Runtime& runtime)
    : to_([this](const auto& target, TransitionParams p) { return start(target, std::move(p), false); }),
      from_([this](const auto& target, TransitionParams p) { return start(target, std::move(p), true); }),
      dissolve_([this](const auto& src, const auto& dst, double duration, double delay) {
          return startDissolve(src, dst, duration, delay);
      }),
      cancel_([this](TransitionHandle& h) { cancelNow(h); }),
      runtime_(runtime),
      handleSlots_(std::make_shared<SlotPool>()) {
    hook_ = runtime_.addFrameHook(FramePhase::Transitions, [this](const FrameInfo& f) { advance(f.time); });
}

// The hook captures `this`, so it must go before the object does; the runtime has to outlive this
// object.
Transitions::~Transitions() { runtime_.removeFrameHook(hook_); }

// Overwrites all four at once. A wrapper that wants to call the earlier operations must copy them
// first. Handles already running are not affected.
void Transitions::replace(Tween to, Tween from, Dissolve dissolve, Cancel cancel) {
    to_ = std::move(to);
    from_ = std::move(from);
    dissolve_ = std::move(dissolve);
    cancel_ = std::move(cancel);
}

TransitionHandlePtr Transitions::startDissolve(const std::shared_ptr<DisplayObject>& src,
                                               const std::shared_ptr<DisplayObject>& dst, double duration,
                                               double delay) {
    TransitionParams p;
    p.time = duration;
    p.delay = delay;
    p.set(std::string(DissolvePair::kSource), 0).set(std::string(DissolvePair::kDestination), 1);
    // The pair has no other owner; since it is not an Object, `start` makes the handle hold it.
    // Calling `start` directly also bypasses a replaced `to`.
    return start(std::make_shared<DissolvePair>(src, dst), std::move(p), false);
}

TransitionHandlePtr Transitions::start(const std::shared_ptr<PropertyTarget>& target, TransitionParams params,
                                       bool from) {
    auto h = std::allocate_shared<TransitionHandle>(SlotAllocator<TransitionHandle>(handleSlots_));
    if (std::dynamic_pointer_cast<Object>(target)) {
        h->weakTarget_ = target;
        // A plain pointer, so `step` reads it only after locking the weak target.
        h->display_ = dynamic_cast<const DisplayObject*>(target.get());
    } else {
        h->strongTarget_ = target;
    }
    h->from_ = from;
    h->createdAt_ = runtime_.now();
    for (const auto& [name, value] : params.properties) {
        TransitionHandle::Property p{name, value};
        if (from && target) {
            // The end is where the target stands now; it starts at the given values.
            double current = 0;
            // A property that can't be read has no end value to move to, so it is dropped from the
            // transition.
            if (!target->getNumber(name, current)) continue;
            double startValue = params.delta ? current + value : value;
            p.start = startValue;
            // With a current value of 100 and a given 20, start is 20 and change 80; with `delta`
            // and a given -50, start is 50 and change 50.
            p.change = current - startValue;
            target->setNumber(name, startValue);
        }
        // For a transition toward values, start and change stay 0 until `step` reads the target
        // after the delay.
        h->properties_.push_back(std::move(p));
    }
    h->params_ = std::move(params);
    if (target) running_.add(h);
    else h->cancelled_ = true;
    return h;
}

void Transitions::pause(TransitionHandle& h) {
    if (h.finished() || h.paused_) return;
    h.paused_ = true;
    h.pausedAt_ = runtime_.now();
}

void Transitions::resume(TransitionHandle& h) {
    if (h.finished() || !h.paused_) return;
    h.paused_ = false;
    // Paused at 200 and resumed at 500, the transition gets 300 ms taken off its elapsed time. A
    // pause during the delay prolongs the delay in the same way.
    h.pausedTotal_ += runtime_.now() - h.pausedAt_;
}

void Transitions::cancelNow(TransitionHandle& h) {
    if (h.finished()) return;
    // Set before the listener runs, so that cancelling again from inside it does nothing.
    h.cancelled_ = true;
    // Called once: taken out of the handle, which the call may let go.
    auto onCancel = std::move(h.params_.onCancel);
    if (onCancel) onCancel();
}

void Transitions::discard(TransitionHandle& h) { h.cancelled_ = true; }

std::size_t Transitions::activeCount() const {
    std::size_t n = 0;
    // Finished handles can remain listed until the next `advance` clears them, so they are left
    // out; paused ones count.
    running_.forEachLive([&n](const TransitionHandlePtr& h) { n += h->finished() ? 0 : 1; });
    return n;
}

void Transitions::step(TransitionHandle& h, double now) {
    // Keeps the target alive through the whole step, even if a listener drops the last other
    // reference.
    std::shared_ptr<PropertyTarget> hold = h.strongTarget_ ? h.strongTarget_ : h.weakTarget_.lock();
    if (!hold || (h.display_ && h.display_->removed())) {
        h.cancelled_ = true;  // its object has gone: nothing to call back
        return;
    }
    TransitionParams& p = h.params_;
    // Created at 1000 with a delay of 200 and 300 ms of pauses, a transition at 1600 has run for
    // 100 ms. `now` must be on the same clock as `runtime_.now()`.
    double elapsed = now - h.createdAt_ - h.pausedTotal_ - p.delay;
    if (elapsed < 0) return;
    if (!h.started_) {
        h.started_ = true;
        if (!h.from_) {
            for (auto& prop : h.properties_) {
                double current = 0;
                hold->getNumber(prop.name, current);
                prop.start = current;
                // From a current 40, a given 100 means a change of 60, or of 100 with `delta`.
                prop.change = p.delta ? prop.given : prop.given - current;
            }
        }
        if (p.onStart) {
            auto onStart = std::move(p.onStart);  // called once
            onStart();
            // The listener may have cancelled or paused this very transition; nothing may be
            // written after that.
            if (h.finished() || h.paused_) return;
        }
    }
    const double duration = std::max(0.0, p.time);
    double t = elapsed - h.iteration_ * duration;
    const bool endless = p.iterations < 0;
    // One long frame can cross several iterations. With a time of 100, 3 iterations and 250
    // elapsed, it repeats twice and goes on at t = 50 in the third.
    while (t >= duration) {
        // A count of 0 still plays once.
        if (endless || h.iteration_ + 1 < std::max(1, p.iterations)) {
            ++h.iteration_;
            t -= duration;
            for (auto& prop : h.properties_) hold->setNumber(prop.name, prop.start);
            if (p.onRepeat) {
                p.onRepeat();  // the walk keeps the handle, and nothing replaces its parameters
                if (h.finished() || h.paused_) return;
            }
            if (duration <= 0) return;  // an endless zero-length transition repeats once a frame
            continue;
        }
        // Written without the easing, so the end is exact even if a custom curve does not arrive
        // there.
        for (auto& prop : h.properties_) hold->setNumber(prop.name, prop.start + prop.change);
        // Set before `onComplete`, so a cancel from that listener is ignored and `onCancel` stays
        // silent.
        h.completed_ = true;
        if (p.onComplete) {
            auto onComplete = std::move(p.onComplete);  // called once
            onComplete();
        }
        return;
    }
    for (auto& prop : h.properties_) {
        // The loop has left t below `duration`, which is therefore above 0 here.
        hold->setNumber(prop.name, p.transition(t, duration, prop.start, prop.change));
    }
}

void Transitions::advance(double now) {
    running_.walk([&](const TransitionHandlePtr& h) {
        // Tested at each visit, because a listener called earlier in the same walk may have ended
        // or paused this one.
        if (!h->finished() && !h->paused_) step(*h, now);
    });
    // If a listener calls `advance`, the inner call must not remove entries under the outer walk;
    // the outer one clears them.
    if (!running_.walking()) running_.removeIf([](const TransitionHandlePtr& h) { return h->finished(); });
}

}  // namespace nk
