#pragma once
// NKRating (module and global): the rating prompt's bookkeeping. Loading it
// stops with "ERROR : NKRating - NKRatingConfig not found!" when its
// configuration module is missing; creates the settings entry
// "kNKRatingStatus" as an empty record when absent; starts its day counter
// when none is saved; resets its counters when the build's version code grew
// since the last rating answer; creates and starts a content stack of its own,
// on which its feedback and rating contents show above the global stack; and
// counts a use on every start and resume of the app.
#include "engine/core/Value.hpp"
#include "nkquarnlibrary/NKContentStack.hpp"

namespace NKRating {

inline constexpr const char* kStatusKey = "kNKRatingStatus";

void load();
// The rating module's own content stack (on the stage).
const NKContentStack::ContentStackPtr& contentStack();
// The saved status record: `dayCounterStart` (wall-clock seconds), `uses`, `versionCode`.
nk::TablePtr status();

nk::Value moduleValue();

}  // namespace NKRating
