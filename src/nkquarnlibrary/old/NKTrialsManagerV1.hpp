#pragma once
// NKTrialsManager-v1 (module "nkquarnlibrary.old.NKTrialsManager-v1"): the
// first refilling play credit, one manager that is the module itself. For
// every whole `updateTime` seconds since the last step, `check` raises the
// credit `trialsCredit` by `trialsForUpdate`, up to `maxTrials`; the part of an
// interval already passed is dropped. The last step's wall-clock time is the
// record {lastUpdateTime} under the settings key "kTrialsManagerKey", saved
// to the settings file at every write, so the count goes on across restarts.
//
// Unlike NKTrialsManager there is no minimum, a credit above the maximum is
// left as it is, and a full credit restarts the interval only when a step is
// due. The interval and time-to-full arithmetic is NKTrialsManager's.
#include "engine/core/Value.hpp"

namespace NKTrialsManagerV1 {

inline constexpr const char* kModulePath = "nkquarnlibrary.old.NKTrialsManager-v1";
inline constexpr const char* kSettingsKey = "kTrialsManagerKey";

// Completes `params` in place (trialsCredit: the global kCreditTrial,
// trialsForUpdate 1, maxTrials 50, updateTime 10 seconds) and keeps it as the
// module's `params`; writes the record at now when there is none. Stops when
// there is no credit name.
void init(const nk::Value& params = {});
void check();
// Adds `steps` steps' credits (one when absent), never past `maxTrials`;
// nothing when the credit is already there or above.
void update(const nk::Value& steps = {});
// Seconds to the next step; 0 or less when one is due.
double timeToUpdate();
bool isMaxed();
// The missing credits' steps in seconds, not counting the current interval.
double timeToFullTrials();

// The module's record: the operations and, after `init`, `params`.
nk::Value moduleValue();

}  // namespace NKTrialsManagerV1
