#pragma once
// NKContentFeedbackStylesheet: the look of the feedback prompt. The record
// holds the sheet (`imageSheet`, `sheetInfo`), `background` (the veil's
// colour), `text` (`Title`, `Stars`), `button` (`Later`, `ConfirmEnabled`,
// `ConfirmDisabled`: push-button styles on the sheet), `labels` (`Later`,
// `Vote`), `positions` inside the box (`Title`, `Stars`, `StarLabel`, `Later`,
// `Vote`), `starSpacing` and `titleWidth`. The rating content copies the
// button styles.
#include "engine/core/Value.hpp"

namespace NKContentFeedbackStylesheet {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKContents.NKContentFeedback.NKContentFeedbackStylesheet";

nk::TablePtr build();

}  // namespace NKContentFeedbackStylesheet
