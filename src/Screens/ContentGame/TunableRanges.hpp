#pragma once
// The ranges of the run's tunables, beside their defaults in
// assets/DefaultTagsData (ScreenGameConstants.json and EnemyTypes.json; the
// choices are in docs/RUN_DATA.md). Every number the run reads from a tag
// table goes through them (NKTagsManager::getTable with ranges), so a remote
// container cannot hand the run a value that breaks the physics, the HUD or a
// frame's bounded work: counts are whole and small, times and factors finite.
#include "nkquarnlibrary/NKTagsManager.hpp"

namespace TunableRanges {

// Upper bounds of the counts that spawn objects, which bound a frame's work.
inline constexpr double kMaxCoinColumns = 8, kMaxCoinRows = 4;
inline constexpr double kMaxCoinsOnDeath = 100;
inline constexpr double kMaxEnemyWeapons = 4;

// The groups of ScreenGameConstants and the enemy types, one table: no entry
// name repeats across them.
const NKTagsManager::FieldRanges& run();

}  // namespace TunableRanges
