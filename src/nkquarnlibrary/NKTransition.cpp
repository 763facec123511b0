#include "nkquarnlibrary/NKTransition.hpp"

#include <algorithm>

#include "engine/core/Runtime.hpp"

namespace NKTransition {

using nk::TransitionHandlePtr;
using nk::Value;

nk::Transitions& platform() { return nk::rt().service<nk::Transitions>(); }

TransitionControls::~TransitionControls() {
    if (nk::Runtime::hasCurrent()) discardAllTransitions();
}

void TransitionControls::discardAllTransitions() {
    for (auto& [id, weak] : transitions_) {
        if (auto h = weak.lock()) platform().discard(*h);
    }
}

Value TransitionControls::nextFreePosition() const {
    // One past the last occupied position, counting from 1.
    double n = 1;
    while (transition(Value(n))) ++n;
    return Value(n);
}

TransitionHandlePtr TransitionControls::transition(const Value& id) const {
    for (const auto& [key, weak] : transitions_) {
        if (key == id) return weak.lock();
    }
    return nullptr;
}

std::size_t TransitionControls::heldCount() const {
    return std::count_if(transitions_.begin(), transitions_.end(), [](const auto& e) { return !e.second.expired(); });
}

Value TransitionControls::store(const TransitionHandlePtr& handle, const Value& id) {
    // Entries whose handle has gone have dropped out of the weak map.
    std::erase_if(transitions_, [](const auto& e) { return e.second.expired(); });
    for (auto& [key, weak] : transitions_) {
        if (key == id) {
            weak = handle;
            return id;
        }
    }
    transitions_.emplace_back(id, handle);
    return id;
}

Value TransitionControls::transitionTo(const std::shared_ptr<nk::PropertyTarget>& target, nk::TransitionParams params,
                                       const Value& id) {
    Value key = id.isNil() ? nextFreePosition() : id;
    cancelTransition(key);
    return store(platform().to(target, std::move(params)), key);
}

Value TransitionControls::transitionFrom(const std::shared_ptr<nk::PropertyTarget>& target,
                                         nk::TransitionParams params, const Value& id) {
    Value key = id.isNil() ? nextFreePosition() : id;
    cancelTransition(key);
    return store(platform().from(target, std::move(params)), key);
}

std::shared_ptr<nk::PropertyTarget> TransitionControls::propertiesOf(const Value& target) {
    if (target.isTable()) return std::make_shared<nk::TableProperties>(target.asTable());
    return std::dynamic_pointer_cast<nk::PropertyTarget>(target.isObject() ? target.asObject() : nullptr);
}

Value TransitionControls::transitionTo(const Value& target, const nk::TablePtr& params, const Value& id) {
    return transitionTo(propertiesOf(target), nk::TransitionParams::fromTable(params, target), id);
}

Value TransitionControls::transitionFrom(const Value& target, const nk::TablePtr& params, const Value& id) {
    return transitionFrom(propertiesOf(target), nk::TransitionParams::fromTable(params, target), id);
}

Value TransitionControls::addTransitionHandle(const TransitionHandlePtr& handle, const Value& id) {
    if (!id.isNil()) cancelTransition(id);
    Value key = id.isNil() ? nextFreePosition() : id;
    return store(handle, key);
}

void TransitionControls::pauseTransition(const Value& id) {
    if (auto h = transition(id)) platform().pause(*h);
}

void TransitionControls::resumeTransition(const Value& id) {
    if (auto h = transition(id)) platform().resume(*h);
}

void TransitionControls::cancelTransition(const Value& id) {
    auto it = std::find_if(transitions_.begin(), transitions_.end(), [&](const auto& e) { return e.first == id; });
    if (it == transitions_.end()) return;
    auto h = it->second.lock();
    transitions_.erase(it);  // the id is free again at once
    if (h) platform().cancel(*h);
}

// The listeners may start or cancel transitions of this object: walk a copy.
void TransitionControls::pauseAllTransitions() {
    auto held = transitions_;
    for (auto& [id, weak] : held) {
        if (auto h = weak.lock()) platform().pause(*h);
    }
}

void TransitionControls::resumeAllTransitions() {
    auto held = transitions_;
    for (auto& [id, weak] : held) {
        if (auto h = weak.lock()) platform().resume(*h);
    }
}

void TransitionControls::cancelAllTransitions() {
    auto held = transitions_;
    for (auto& [id, weak] : held) {
        if (auto h = weak.lock()) platform().cancel(*h);
    }
}

}  // namespace NKTransition
