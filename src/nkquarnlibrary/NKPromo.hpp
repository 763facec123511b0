#pragma once
// NKPromo: offers of a product in a native alert, from a promotions document
// downloaded at load and on every return to the foreground (address: `url` of
// NKConfig.NKPromoConfig). Offers are held by tag; the one tagged
// "InitPromotion" is shown after each download, each offer at most `limit`
// times per device (negative: without limit; default 1), counted by its `id`
// in "NKPromo.json". An accepted offer is bought through the shop.
//
// An offer whose product record is malformed (members of the wrong kind,
// credit quantities that are not whole numbers >= 0, credits the game does
// not have) or that has no id is left out with an error hit.
#include <string>

#include "engine/core/Value.hpp"

namespace NKPromo {

inline constexpr const char* kFileName = "NKPromo.json";
inline constexpr const char* kInitPromotion = "InitPromotion";

// The start-up download and the resume listener.
void load();
// Downloads the document again (what a resume does).
void download();
// Shows the offer of the tag if its limit allows.
void displayPromo(const std::string& tag);
// The offer held under a tag, or null.
nk::TablePtr offer(const std::string& tag);

nk::Value moduleValue();

}  // namespace NKPromo
