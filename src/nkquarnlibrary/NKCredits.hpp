#pragma once
// NKCredits (module and global): the player's named counters (coins, gems,
// the ad-free flag, ...) in one record kept in "NKCreditsFile.json" in the
// documents directory. Loading it reads the file, completes the record with
// the defaults of NKCreditsConfig, writes it back, and from then on saves it
// on every suspend and exit.
#include "engine/core/Value.hpp"

namespace NKCredits {

inline constexpr const char* kFileName = "NKCreditsFile.json";

void load();
// The live record.
const nk::TablePtr& credits();
bool save();

nk::Value moduleValue();

}  // namespace NKCredits
