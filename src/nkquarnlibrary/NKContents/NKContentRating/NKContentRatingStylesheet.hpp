#pragma once
// NKContentRatingStylesheet: the look of the rating content. `background`
// (the veil's colour), `box` (`boxDimensions` 320 x 112 and the tiles sheet's
// frames: the left end, mirrored for the right one, and the middle strip
// between them, `inset` points in from each side), `text.Title` and its
// `positions`, `button` (the later and never buttons take the feedback
// prompt's Later style at label size 13, the rate button its ConfirmEnabled
// style), `buttonScales`, `buttonsY` and `buttonGap`.
#include "engine/core/Value.hpp"

namespace NKContentRatingStylesheet {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKContents.NKContentRating.NKContentRatingStylesheet";

nk::TablePtr build();

}  // namespace NKContentRatingStylesheet
