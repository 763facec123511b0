/*
 * Judges achievement conditions against progress records and turns the outcome into percentages.
 * An update compares an event's value, or the running sum for a cumulative condition, with the
 * goal and stores the result as "completed", which allHold and the percentage functions read back.
 * Conditions and progress are parallel tables: a condition and its record share the event as key,
 * and steps add an outer level counted from 1.
 */
#include "nkquarnlibrary/NKAchievementsConditions.hpp"

#include <cmath>
#include <functional>
#include <map>

namespace NKAchievementsConditions {

namespace {

const std::map<std::string, std::function<bool(double, double)>>& comparisons() {
    static const std::map<std::string, std::function<bool(double, double)>> table{
        {"evalEqual", std::equal_to<double>()},       {"evalNotEqual", std::not_equal_to<double>()},
        {"evalGreater", std::greater<double>()},      {"evalGreaterOrEqual", std::greater_equal<double>()},
        {"evalLower", std::less<double>()},           {"evalLowerOrEqual", std::less_equal<double>()},
    };
    return table;
}

bool persists(const nk::TablePtr& condition) { return condition->get("persists").asBool(); }

double accumulated(const nk::Value& progress) {
    double sum = progress["accumulatedValue"].asNumber();
    // A sum that is NaN or infinite counts as 0, since it would otherwise spoil the additions that
    // follow.
    return std::isfinite(sum) ? sum : 0;
}

}  // namespace

bool isComparison(const std::string& name) { return comparisons().count(name) > 0; }

bool compare(const std::string& name, const nk::Value& v, const nk::Value& goal) {
    // With two numbers the name must be one isComparison accepts, because at throws on an unknown
    // key.
    if (v.isNumber() && goal.isNumber()) return comparisons().at(name)(v.asNumber(), goal.asNumber());
    if (name == "evalEqual") return v == goal;
    if (name == "evalNotEqual") return v != goal;
    // Ordering needs two numbers, so the greater and lower comparisons fail for other values.
    return false;
}

nk::TablePtr progressFor(const nk::TablePtr& progress, const nk::Value& event) {
    nk::Value record = progress->get(event);
    if (record.isTable()) return record.asTable();
    auto made = nk::Table::record({{"accumulatedValue", 0}, {"completed", false}});
    progress->set(event, made);
    return made;
}

void update(const nk::TablePtr& condition, const nk::TablePtr& progress, const nk::Value& value) {
    std::string name = condition->get("evalFunc").asString(kDefaultComparison);
    nk::Value compared = value;
    if (condition->get("cumulative").asBool()) {
        // A value that is not a finite number adds 0, but the sum is still compared.
        double sum = accumulated(progress) + (value.isNumber() && std::isfinite(value.asNumber()) ? value.asNumber() : 0);
        progress->set("accumulatedValue", sum);
        compared = sum;
    }
    // The mark follows the latest comparison: with a cumulative evalEqual and a goal of 3, a sum
    // of 3 sets it and a sum of 4 clears it.
    progress->set("completed", compare(name, compared, condition->get("value")));
}

void clean(const nk::TablePtr& condition, const nk::TablePtr& progress) {
    if (persists(condition)) return;
    progress->set("accumulatedValue", 0);
    progress->set("completed", false);
}

void cleanAll(const nk::TablePtr& conditions, const nk::TablePtr& progress) {
    conditions->forEach([&](const nk::Value& event, const nk::Value& condition) {
        if (condition.isTable()) clean(condition.asTable(), progressFor(progress, event));
    });
}

bool allHold(const nk::TablePtr& conditions, const nk::TablePtr& progress) {
    // Starting from true makes an empty table of conditions hold.
    bool hold = true;
    conditions->forEach([&](const nk::Value& event, const nk::Value&) {
        hold = hold && progress->get(event)["completed"].asBool();
    });
    return hold;
}

double conditionPercent(const nk::Value& condition, const nk::Value& progress) {
    if (progress["completed"].asBool()) return 100;
    double goal = condition["value"].asNumber();
    // A sum of 3 towards a goal of 12 gives 25. A goal of 0 or less offers no usable ratio, so it
    // counts 0 until completed.
    if (condition["value"].isNumber() && goal > 0) return 100 * accumulated(progress) / goal;
    return 0;
}

double conditionsPercent(const nk::Value& conditions, const nk::Value& progress, bool persistentOnly) {
    if (!conditions.isTable()) return 0;
    double sum = 0;
    int count = 0;
    conditions.asTable()->forEach([&](const nk::Value& event, const nk::Value& condition) {
        // Skipped conditions stay out of the count too: with 100 and 50, the second not
        // persistent, the mean is 100 rather than 75.
        if (persistentOnly && !condition["persists"].asBool()) return;
        sum += conditionPercent(condition, progress[event]);
        ++count;
    });
    return count ? sum / count : 0;
}

double stepsPercent(const nk::Value& steps, const nk::Value& progress, bool persistentOnly) {
    if (!steps.isTable()) return 0;
    std::size_t n = steps.asTable()->length();
    if (n == 0) return 0;
    double sum = 0;
    for (std::size_t i = 1; i <= n; ++i) {
        sum += conditionsPercent(steps.asTable()->get(static_cast<double>(i)), progress[static_cast<double>(i)],
                                 persistentOnly);
    }
    // Divides by the number of steps, so one without counted conditions adds 0 and still lowers
    // the mean.
    return sum / static_cast<double>(n);
}

}  // namespace NKAchievementsConditions
