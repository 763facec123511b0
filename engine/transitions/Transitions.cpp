#include "engine/transitions/Transitions.hpp"

#include <algorithm>

#include "engine/core/Runtime.hpp"
#include "engine/display/DisplayObject.hpp"

namespace nk {

namespace {

std::function<void()> listenerOf(const Value& fn, const Value& argument) {
    if (!fn.isFunction()) return {};
    return [fn, argument] { fn.call({argument}); };
}

}  // namespace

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
            p.properties.emplace_back(k, v.asNumber());
        }
    }
    return p;
}

Transitions::Transitions(Runtime& runtime) : runtime_(runtime) {
    hook_ = runtime_.addFrameHook(FramePhase::Transitions, [this](const FrameInfo& f) { advance(f.time); });
}

Transitions::~Transitions() { runtime_.removeFrameHook(hook_); }

TransitionHandlePtr Transitions::to(const std::shared_ptr<PropertyTarget>& target, TransitionParams params) {
    return start(target, std::move(params), false);
}

TransitionHandlePtr Transitions::from(const std::shared_ptr<PropertyTarget>& target, TransitionParams params) {
    return start(target, std::move(params), true);
}

TransitionHandlePtr Transitions::start(const std::shared_ptr<PropertyTarget>& target, TransitionParams params,
                                       bool from) {
    auto h = std::make_shared<TransitionHandle>();
    if (std::dynamic_pointer_cast<Object>(target)) {
        h->weakTarget_ = target;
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
            if (!target->getNumber(name, current)) continue;
            double startValue = params.delta ? current + value : value;
            p.start = startValue;
            p.change = current - startValue;
            target->setNumber(name, startValue);
        }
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
    h.pausedTotal_ += runtime_.now() - h.pausedAt_;
}

void Transitions::cancel(TransitionHandle& h) {
    if (h.finished()) return;
    h.cancelled_ = true;
    auto onCancel = h.params_.onCancel;
    if (onCancel) onCancel();
}

void Transitions::discard(TransitionHandle& h) { h.cancelled_ = true; }

std::size_t Transitions::activeCount() const {
    std::size_t n = 0;
    running_.forEachLive([&n](const TransitionHandlePtr& h) { n += h->finished() ? 0 : 1; });
    return n;
}

void Transitions::step(TransitionHandle& h, double now) {
    std::shared_ptr<PropertyTarget> hold = h.strongTarget_ ? h.strongTarget_ : h.weakTarget_.lock();
    if (!hold || (h.display_ && h.display_->removed())) {
        h.cancelled_ = true;  // its object has gone: nothing to call back
        return;
    }
    TransitionParams& p = h.params_;
    double elapsed = now - h.createdAt_ - h.pausedTotal_ - p.delay;
    if (elapsed < 0) return;
    if (!h.started_) {
        h.started_ = true;
        if (!h.from_) {
            for (auto& prop : h.properties_) {
                double current = 0;
                hold->getNumber(prop.name, current);
                prop.start = current;
                prop.change = p.delta ? prop.given : prop.given - current;
            }
        }
        if (p.onStart) {
            auto onStart = p.onStart;
            onStart();
            if (h.finished() || h.paused_) return;
        }
    }
    const double duration = std::max(0.0, p.time);
    double t = elapsed - h.iteration_ * duration;
    const bool endless = p.iterations < 0;
    while (t >= duration) {
        if (endless || h.iteration_ + 1 < std::max(1, p.iterations)) {
            ++h.iteration_;
            t -= duration;
            for (auto& prop : h.properties_) hold->setNumber(prop.name, prop.start);
            if (p.onRepeat) {
                auto onRepeat = p.onRepeat;
                onRepeat();
                if (h.finished() || h.paused_) return;
            }
            if (duration <= 0) return;  // an endless zero-length transition repeats once a frame
            continue;
        }
        for (auto& prop : h.properties_) hold->setNumber(prop.name, prop.start + prop.change);
        h.completed_ = true;
        if (p.onComplete) {
            auto onComplete = p.onComplete;
            onComplete();
        }
        return;
    }
    for (auto& prop : h.properties_) {
        hold->setNumber(prop.name, p.transition(t, duration, prop.start, prop.change));
    }
}

void Transitions::advance(double now) {
    running_.walk([&](const TransitionHandlePtr& h) {
        if (!h->finished() && !h->paused_) step(*h, now);
    });
    if (!running_.walking()) running_.removeIf([](const TransitionHandlePtr& h) { return h->finished(); });
}

}  // namespace nk
