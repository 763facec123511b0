#pragma once
// NKRateDialogue: opens the rating content when rating is possible, else shows
// the error alert (when configured). `newDialogue(config)` ({contentStack,
// rateAlert, stylesheet, errorAlert}) pushes the content on `contentStack`, or
// on a full-screen stack of the module's own, made once above the screens and
// reused by later prompts; answers whether rating is possible.
#include "engine/core/Value.hpp"
#include "nkquarnlibrary/NKContentStack.hpp"

namespace NKRateDialogue {

bool newDialogue(const nk::Value& config);
// The module's own stack, once a prompt has made it.
const NKContentStack::ContentStackPtr& contentStack();

nk::Value moduleValue();

}  // namespace NKRateDialogue
