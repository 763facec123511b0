#pragma once
// NKMailDialogue: offers to write a feedback mail. `newDialogue(config)`
// ({mailAlert, errorAlert}) shows the mail alert when mail is possible, else
// the error alert (when configured), announces "displayedMailDialogue" on the
// interaction rules' center either way and answers whether mail was possible.
// The mail alert's buttons are, in order, `mailCancelButton` (when
// configured), `mailLaterButton` ("Not now."), `mailButton` ("Let's do it!");
// a press runs the role of the button at that position.
#include "engine/core/Value.hpp"

namespace NKMailDialogue {

bool newDialogue(const nk::Value& config);

nk::Value moduleValue();

}  // namespace NKMailDialogue
