/*
 * Keeps the transitions started for one object under ids and forwards pause, resume, cancel and
 * discard to the engine. The start calls and addTransitionHandle all go through hold, which picks
 * an id if none is given, cancels what that id holds, obtains the new handle and passes it to
 * store. The entries hold weak pointers, so each lookup has to lock one first, and an entry whose
 * handle has gone counts as free room for a later id.
 */
#include "nkquarnlibrary/NKTransition.hpp"

#include <algorithm>

#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/HeldHandles.hpp"

namespace NKTransition {

using nk::TransitionHandlePtr;
using nk::Value;

nk::Transitions& platform() { return nk::rt().service<nk::Transitions>(); }

TransitionControls::TransitionControls() {
    transitions_.reserve(kRoom);
    walkRoom_.reserve(kRoom);
}

TransitionControls::~TransitionControls() {
    // Discarding goes through platform(), which needs a current runtime; without one the handles
    // are left alone.
    if (nk::Runtime::hasCurrent()) discardAllTransitions();
}

void TransitionControls::discardAllTransitions() {
    // Discarding calls no listeners, so the entries can be walked directly without one of them
    // changing the vector.
    for (auto& [id, weak] : transitions_) {
        if (auto h = weak.lock()) platform().discard(*h);
    }
}

// Ids whose handle has gone count as free, so with 1 and 3 held the result is 2.
Value TransitionControls::nextFreePosition() const {
    // One past the last occupied position, counting from 1.
    double n = 1;
    while (transition(Value(n))) ++n;
    return Value(n);
}

TransitionHandlePtr TransitionControls::transition(const Value& id) const {
    for (const auto& [key, weak] : transitions_) {
        if (key != id) continue;
        // An entry can outlive its handle, so a match that cannot be locked does not end the
        // search.
        if (auto h = weak.lock()) return h;
    }
    return nullptr;
}

std::size_t TransitionControls::heldCount() const {
    return std::count_if(transitions_.begin(), transitions_.end(), [](const auto& e) { return !e.second.expired(); });
}

// With A gone, B live and C gone, storing C first reorders the entries to B, A, C. No live C is
// found, so the gone C is swapped into second place and receives the handle there.
const Value& TransitionControls::store(const TransitionHandlePtr& handle, const Value& id) {
    // The live entries move to the front in their order, swapped with the gone ones, whose
    // places (and texts) the new entry takes: a steady object copies no id into the heap.
    std::size_t live = 0;
    for (std::size_t i = 0; i < transitions_.size(); ++i) {
        if (transitions_[i].second.expired()) continue;
        if (i != live) std::swap(transitions_[i], transitions_[live]);
        ++live;
    }
    // Overwriting a live entry of the same id keeps two live entries from sharing it.
    for (std::size_t i = 0; i < live; ++i) {
        if (transitions_[i].first == id) {
            transitions_[i].second = handle;
            return transitions_[i].first;
        }
    }
    if (live == transitions_.size()) return transitions_.emplace_back(id, handle).first;
    // A gone entry of the same id first: its text is the id's already.
    for (std::size_t i = live; i < transitions_.size(); ++i) {
        if (transitions_[i].first != id) continue;
        std::swap(transitions_[i], transitions_[live]);
        break;
    }
    if (transitions_[live].first != id) transitions_[live].first = id;
    transitions_[live].second = handle;
    return transitions_[live].first;
}

// The handle is obtained only after the old transition is cancelled, so the old one's listeners
// run before the new one starts.
template <class Start>
const Value& TransitionControls::hold(const Value& id, Start&& start) {
    // Owns a generated id for as long as key refers to it.
    Value free;
    const Value& key = id.isNil() ? (free = nextFreePosition()) : id;  // an id given is not copied
    cancelTransition(key);
    return store(start(), key);
}

const Value& TransitionControls::transitionTo(const std::shared_ptr<nk::PropertyTarget>& target,
                                              nk::TransitionParams params, const Value& id) {
    return hold(id, [&] { return platform().to(target, std::move(params)); });
}

const Value& TransitionControls::transitionFrom(const std::shared_ptr<nk::PropertyTarget>& target,
                                                nk::TransitionParams params, const Value& id) {
    return hold(id, [&] { return platform().from(target, std::move(params)); });
}

std::shared_ptr<nk::PropertyTarget> TransitionControls::propertiesOf(const Value& target) {
    if (target.isTable()) return std::make_shared<nk::TableProperties>(target.asTable());
    // An object that is not a property target fails the cast and gives null, as does a value of
    // another kind.
    return std::dynamic_pointer_cast<nk::PropertyTarget>(target.isObject() ? target.asObject() : nullptr);
}

const Value& TransitionControls::transitionTo(const Value& target, const nk::TablePtr& params, const Value& id) {
    return transitionTo(propertiesOf(target), nk::TransitionParams::fromTable(params, target), id);
}

const Value& TransitionControls::transitionFrom(const Value& target, const nk::TablePtr& params,
                                                const Value& id) {
    return transitionFrom(propertiesOf(target), nk::TransitionParams::fromTable(params, target), id);
}

const Value& TransitionControls::addTransitionHandle(const TransitionHandlePtr& handle, const Value& id) {
    return hold(id, [&] { return handle; });
}

void TransitionControls::pauseTransition(const Value& id) {
    if (auto h = transition(id)) platform().pause(*h);
}

void TransitionControls::resumeTransition(const Value& id) {
    if (auto h = transition(id)) platform().resume(*h);
}

void TransitionControls::cancelTransition(const Value& id) {
    for (auto& [key, weak] : transitions_) {
        if (key != id) continue;
        auto h = weak.lock();
        if (!h) continue;
        weak.reset();  // the id is free again at once
        platform().cancel(*h);
        // Cancelling may run a listener that changes transitions_, so the loop must not go on
        // after it.
        return;
    }
}

void TransitionControls::pauseAllTransitions() {
    NKHeldHandles::forEach(transitions_, walkRoom_, [](const TransitionHandlePtr& h) { platform().pause(*h); });
}

void TransitionControls::resumeAllTransitions() {
    NKHeldHandles::forEach(transitions_, walkRoom_, [](const TransitionHandlePtr& h) { platform().resume(*h); });
}

void TransitionControls::cancelAllTransitions() {
    NKHeldHandles::forEach(transitions_, walkRoom_, [](const TransitionHandlePtr& h) { platform().cancel(*h); });
}

}  // namespace NKTransition
