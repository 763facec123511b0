#pragma once
// NKContentRatingDefaultData: the rating content's defaults, {stylesheet =
// NKContentRatingStylesheet, rateAlert = NKRatingConfig}.
#include "engine/core/Value.hpp"

namespace NKContentRatingDefaultData {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKContents.NKContentRating.NKContentRatingDefaultData";

nk::TablePtr build();

}  // namespace NKContentRatingDefaultData
