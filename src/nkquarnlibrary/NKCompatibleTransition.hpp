#pragma once
// NKCompatibleTransition: runs a content's animation through the transition
// controls it carries. `performTransition(content, object, params, id)`: a
// content that is a game object (a content written in C++, or any object with
// a game object's controls) starts the transition `params` on `object` under
// `id` (nil: unnamed), cancelling a running one of that name; an easing given
// by name in `params.transition` is the platform's easing of that name.
// Anything else does nothing.
#include <memory>

#include "engine/core/Value.hpp"
#include "engine/transitions/Transitions.hpp"
#include "nkquarnlibrary/NKTransition.hpp"

namespace NKCompatibleTransition {

nk::Value performTransition(NKTransition::TransitionControls& controls,
                            const std::shared_ptr<nk::PropertyTarget>& object, nk::TransitionParams params,
                            const nk::Value& id = {});
// The record form: nothing (nil) when `content` carries no transition controls.
nk::Value performTransition(const nk::Value& content, const nk::Value& object, const nk::TablePtr& params,
                            const nk::Value& id = {});

nk::Value moduleValue();

}  // namespace NKCompatibleTransition
