#pragma once
// The gallery's "OldEconomy" tab: the first versions of the product database,
// the trials manager and the transition registry, each loaded by versioned
// name when its demo opens ("loaded NKProductsDB-v1"; the product database
// rebinds `NKProducts` and the registry wraps every tween for the rest of the
// run). Demos: "products" (two products bought with the demo's coins, owned
// marks, "+100 coins"; "bought noAds", "noAds owned", "not enough coins for
// skin"), "trials" (the credit counting to its next step, "+1 min" of wall
// clock; "trials 3, next in 10 s") and "transitions" (three squares moving
// right, the last with `add` false, and "cancel all"; "cancelled all").
#include "engine/core/Value.hpp"

namespace OldEconomyTab {

nk::Value module();

}  // namespace OldEconomyTab
