#pragma once
// Per-object controls over the engine's transitions: transitions started
// through an object's controls are kept under ids, so they can be paused,
// resumed and cancelled by id or all together. Held weakly: the engine keeps
// a running transition alive, ended ones drop out once nothing holds them.
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/Value.hpp"
#include "engine/transitions/Transitions.hpp"

namespace NKTransition {

// The engine's transition facility, which the module forwards to.
nk::Transitions& platform();

class TransitionControls {
public:
    TransitionControls();
    TransitionControls(const TransitionControls&) = delete;
    TransitionControls& operator=(const TransitionControls&) = delete;
    // Transitions of an object that has gone end without calling back.
    ~TransitionControls();

    // Each takes `id` or, when nil, the next free whole-number position; a
    // transition held under that id is cancelled first. Returns the id as the
    // controls hold it (valid until they next change): nothing is copied.
    const nk::Value& transitionTo(const std::shared_ptr<nk::PropertyTarget>& target, nk::TransitionParams params,
                                  const nk::Value& id = {});
    const nk::Value& transitionFrom(const std::shared_ptr<nk::PropertyTarget>& target, nk::TransitionParams params,
                                    const nk::Value& id = {});
    // The record forms: `target` a record or an object with numeric
    // properties, `params` a parameter record (its listeners receive `target`).
    const nk::Value& transitionTo(const nk::Value& target, const nk::TablePtr& params, const nk::Value& id = {});
    const nk::Value& transitionFrom(const nk::Value& target, const nk::TablePtr& params, const nk::Value& id = {});
    const nk::Value& addTransitionHandle(const nk::TransitionHandlePtr& handle, const nk::Value& id = {});

    void pauseTransition(const nk::Value& id);
    void pauseAllTransitions();
    void resumeTransition(const nk::Value& id);
    void resumeAllTransitions();
    // Cancels and forgets the id.
    void cancelTransition(const nk::Value& id);
    // Cancels every held transition and keeps the entries, until they drop out.
    void cancelAllTransitions();
    // Ends every held transition without calling its listeners.
    void discardAllTransitions();

    nk::TransitionHandlePtr transition(const nk::Value& id) const;
    std::size_t heldCount() const;  // entries whose handle still exists

    // What a tween moves for a target value: a display object itself, a
    // record through its numeric fields; null for anything else.
    static std::shared_ptr<nk::PropertyTarget> propertiesOf(const nk::Value& target);

private:
    nk::Value nextFreePosition() const;
    // Cancels what `id` holds and holds what `start` gives under it.
    template <class Start>
    const nk::Value& hold(const nk::Value& id, Start&& start);
    const nk::Value& store(const nk::TransitionHandlePtr& handle, const nk::Value& id);
    // Weak: the engine owns the handles; an entry whose handle went keeps its id's text for the next id.
    std::vector<std::pair<nk::Value, std::weak_ptr<nk::TransitionHandle>>> transitions_;
    std::vector<nk::TransitionHandlePtr> walkRoom_;  // the handles a walk over all acts on
    // Room made with the object for the few transitions it holds at once (a
    // run object's first start and stop then allocate nothing).
    static constexpr std::size_t kRoom = 4;
};

}  // namespace NKTransition
