#pragma once
// The conditions of an achievement: comparing an event's value (or the sum of
// a cumulative condition) with the goal, bringing a progress record up to date
// and the completion percentages. A condition is {value, cumulative,
// evalFunc, persists}; its progress {accumulatedValue, completed}.
#include <string>

#include "engine/core/Value.hpp"

namespace NKAchievementsConditions {

inline constexpr const char* kDefaultComparison = "evalGreaterOrEqual";

// Whether `name` is one of the six comparisons.
bool isComparison(const std::string& name);
// Whether `v` against the goal `goal` holds under the comparison `name`;
// values that are not numbers compare only for (in)equality.
bool compare(const std::string& name, const nk::Value& v, const nk::Value& goal);

// The condition's progress record in `progress` under `event`, made when missing.
nk::TablePtr progressFor(const nk::TablePtr& progress, const nk::Value& event);
// Brings the progress up to date with an event's value.
void update(const nk::TablePtr& condition, const nk::TablePtr& progress, const nk::Value& value);
// Back to no progress, unless the condition persists.
void clean(const nk::TablePtr& condition, const nk::TablePtr& progress);
// Gives every condition of the table a progress record in `progress` and cleans it.
void cleanAll(const nk::TablePtr& conditions, const nk::TablePtr& progress);
// Every condition of the table has a progress record that holds.
bool allHold(const nk::TablePtr& conditions, const nk::TablePtr& progress);

double conditionPercent(const nk::Value& condition, const nk::Value& progress);
// `persistentOnly` counts only conditions with `persists`.
double conditionsPercent(const nk::Value& conditions, const nk::Value& progress, bool persistentOnly = false);
double stepsPercent(const nk::Value& steps, const nk::Value& progress, bool persistentOnly = false);

}  // namespace NKAchievementsConditions
