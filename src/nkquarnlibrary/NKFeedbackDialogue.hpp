#pragma once
// NKFeedbackDialogue: a native alert whose buttons run configured actions.
// `newDialogue(config)` ({title, message, actions}): the buttons are the
// `buttonLabel`s of the `actions` list in order; a press runs the entry of that
// position, a dismissal without a button runs `actions.cancel` when present.
// An entry's `config` is a function (called with its `params`) or a module
// path whose `new` is called with them. Answers true.
#include "engine/core/Value.hpp"

namespace NKFeedbackDialogue {

bool newDialogue(const nk::Value& config);
// Runs one action entry {config, params}; nothing for an entry without `config`.
void runEntry(const nk::Value& entry);

nk::Value moduleValue();

}  // namespace NKFeedbackDialogue
