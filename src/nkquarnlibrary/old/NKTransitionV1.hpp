#pragma once
// NKTransition-v1 (module "nkquarnlibrary.old.NKTransition-v1"): the first
// transition registry. Loading it puts registering wrappers in front of the
// engine's tween-to, tween-from, dissolve and cancel operations (whatever
// stands there then, which it keeps in `NK.old` as `transitionTo`,
// `transitionFrom`, `transitionDissolve` and `transitionCancel`), so every
// tween started from then on, by any caller, is registered and `cancelAll`
// reaches it. The registry holds tweens weakly: it is as long as the live
// tweens and the handles their owners keep.
//
// The module's `to`, `from` and `dissolve` take one more argument, `add`:
// false (or any value but true and nil) leaves the tween out of the registry.
// `addTransitionControlsToTable(object)` gives a record the field
// `transitions` and startTransition / cancelTransition / cancelAllTransitions,
// without pause or resume.
#include <cstddef>

#include "engine/core/Value.hpp"
#include "engine/transitions/Transitions.hpp"

namespace NKTransitionV1 {

inline constexpr const char* kModulePath = "nkquarnlibrary.old.NKTransition-v1";

// Wraps the engine's operations (once per runtime) and binds the global
// `addTransitionControlsToTable`.
void load();

// Cancels, through the wrapped cancel, every tween the registry still holds,
// finished ones included; the registry keeps them.
void cancelAll();
// Handles the registry holds that still exist.
std::size_t registeredCount();
// Its entries, those that have gone included until it next grows.
std::size_t registrySize();

// Gives `object` `transitions` and the three controls, called on the object.
void addTransitionControlsToTable(const nk::TablePtr& object);

// {to, from, dissolve, cancel, cancelAll, addTransitionControlsToTable}.
nk::Value moduleValue();

}  // namespace NKTransitionV1
