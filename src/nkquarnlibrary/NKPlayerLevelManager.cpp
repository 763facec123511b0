/*
 * Keeps a player's level and experience in a settings record and works out the experience each
 * level needs. The caller's parameters, completed with defaults, set the progression, while the
 * record holds the progress and the thresholds computed so far. record() reads the settings again
 * and refreshes `record_`, so methods call it first and then use `record_` directly; progress
 * changes are written at once. A gain runs from increaseExperience to setCurrentExperience, which
 * raises the level at a threshold and sends the remainder round again, with an event after each
 * step.
 */
#include "nkquarnlibrary/NKPlayerLevelManager.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Error.hpp"
#include "engine/core/Numbers.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/RuntimeEvents.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"
#include "nkquarnlibrary/NKTable.hpp"

namespace NKPlayerLevelManager {

namespace {

const char* const kConfigurationFields[] = {"initialLevel",      "minLevel", "maxLevel", "initialExperience",
                                            "initialExperienceToLevelUp", "experienceProgression"};

// There is no default `maxLevel`; maxLevel() reads a missing bound as infinite, so levels are
// unbounded above unless the caller sets one.
nk::TablePtr defaults() {
    return nk::Table::record(
        {{"key", "NKPlayerLevelManager"},
         {"initialLevel", 1},
         {"minLevel", 0},
         {"initialExperience", 0},
         {"initialExperienceToLevelUp", 1500},
         {"experienceProgression",
          nk::Table::record({{"type", kGeometricProgression}, {"params", nk::Table::record({{"base", 1.32}})}})}});
}

// Fills what `target` lacks from `source`, merging nested records entry by entry.
void completeFrom(const nk::TablePtr& target, const nk::TablePtr& source) {
    // The target is changed in place, so the caller's own table receives the defaults. A
    // progression given with only its type also gets the default `params`, with base 1.32.
    for (const auto& [key, value] : source->entries()) {
        nk::Value mine = target->get(key);
        if (mine.isNil()) {
            target->set(key, value);
        } else if (mine.isTable() && value.isTable()) {
            completeFrom(mine.asTable(), value.asTable());
        }
    }
}

std::string levelKey(double level) { return nk::Value(level).toString(); }

}  // namespace

Manager::Manager(nk::TablePtr params) : params_(std::move(params)) { key_ = params_->get("key").asString(""); }

ManagerPtr Manager::create(const nk::TablePtr& params) {
    nk::TablePtr p = params ? params : nk::Table::make();
    completeFrom(p, defaults());
    ManagerPtr made(new Manager(p));
    nk::Value stored = NKSettings::read(made->key_);
    if (stored.isTable()) {
        made->record_ = stored.asTable();
    } else {
        made->record_ = made->newRecord();
        made->write();
    }
    // The caller's configuration replaces the one stored with an earlier record; progress and
    // cached thresholds stay.
    made->copyConfiguration(made->record_);
    return made;
}

const nk::TablePtr& Manager::record() {
    nk::Value stored = NKSettings::read(key_);
    if (stored.isTable()) record_ = stored.asTable();
    return record_;
}

void Manager::write() { NKSettings::write(key_, record_); }

double Manager::number(const char* field, double fallback) { return record()->get(field).asNumber(fallback); }

double Manager::minLevel() const { return params_->get("minLevel").asNumber(-std::numeric_limits<double>::infinity()); }
double Manager::maxLevel() const { return params_->get("maxLevel").asNumber(std::numeric_limits<double>::infinity()); }
double Manager::clampLevel(double level) const { return std::min(std::max(level, minLevel()), maxLevel()); }

void Manager::copyConfiguration(const nk::TablePtr& into) const {
    for (const char* field : kConfigurationFields) into->set(field, params_->get(field));
}

nk::TablePtr Manager::newRecord() const {
    double initialLevel = params_->get("initialLevel").asNumber(1);
    double initialExperience = params_->get("initialExperience").asNumber(0);
    double toLevelUp = params_->get("initialExperienceToLevelUp").asNumber(0);
    // These two thresholds seed the computation of later ones, which builds on the two levels
    // before. With the defaults, level 1 gets 0 and level 2 gets 1500.
    auto thresholds = nk::Table::make();
    thresholds->set(levelKey(initialLevel), initialExperience);
    thresholds->set(levelKey(initialLevel + 1), toLevelUp);
    return nk::Table::record({{"currentLevel", initialLevel},
                              {"currentExperience", initialExperience},
                              {"currentExperienceDelta", 0},
                              {"experienceDeltaToLevelUp", toLevelUp - initialExperience},
                              {"experienceForLevel", thresholds}});
}

// Gives the experience between `level` - 1 and `level`, from the step before it. The ceiling
// limits geometric and linear steps only; a table without a number for the level repeats the step.
double Manager::increment(double level, double step) const {
    nk::Value progression = params_->get("experienceProgression");
    std::string type = progression["type"].asString("");
    nk::Value p = progression["params"];
    double ceiling = p["ceiling"].asNumber(std::numeric_limits<double>::infinity());
    if (type == kGeometricProgression) return std::min(ceiling, step * p["base"].asNumber(1));
    if (type == kLinearProgression) return std::min(ceiling, step + p["base"].asNumber(0));
    if (type == kConstantProgression) return p["base"].asNumber(0);
    if (type == kTabledProgression) {
        nk::Value entry = p["progressionTable"][level];
        return entry.isNumber() ? entry.asNumber() : step;
    }
    nk::stop("NKPlayerLevelManager", "calculateExperienceForLevel", "unknown progression type " + type);
}

int Manager::getLevel() {
    // A stored level that is no whole number in range counts as the initial one.
    int initial = nk::toInteger<int>(params_->get("initialLevel").asNumber(1), nk::Fraction::Truncate).value_or(1);
    return nk::toInteger<int>(number("currentLevel", initial), nk::Fraction::Truncate).value_or(initial);
}

// A missing or out-of-range level is ignored. Experience and its deltas are left alone and no
// event is sent; increaseLevel takes care of those.
void Manager::setLevel(const std::optional<double>& level) {
    if (!level || *level < minLevel() || *level > maxLevel()) return;
    record()->set("currentLevel", *level);
    write();
}

double Manager::getCurrentExperience() { return number("currentExperience"); }
double Manager::getExperienceDelta() { return number("currentExperienceDelta"); }
double Manager::getExperienceDeltaToLevelUp() { return number("experienceDeltaToLevelUp"); }

// The result is the total at which the next level begins, not what is still lacking: 1500 at level
// 1 with the defaults, whatever has been earned.
double Manager::getExperienceToLevelUp() {
    double level = number("currentLevel");
    return *getExperienceForLevel(level + 1, level);
}

std::optional<double> Manager::getExperienceForLevel(const std::optional<double>& level,
                                                     const std::optional<double>& fromLevel) {
    if (!level) return std::nullopt;
    nk::Value thresholds = record()->get("experienceForLevel");
    if (!thresholds.isTable()) {
        thresholds = nk::Table::make();
        record_->set("experienceForLevel", thresholds);
    }
    // A threshold is computed once and then kept in the record, so a changed progression reaches
    // only levels not cached yet; reset starts the cache anew.
    nk::Value cached = thresholds[levelKey(*level)];
    if (cached.isNumber()) return cached.asNumber();
    double computed = calculateExperienceForLevel(*level, fromLevel);
    thresholds.asTable()->set(levelKey(*level), computed);
    write();
    return computed;
}

double Manager::calculateExperienceForLevel(double level, const std::optional<double>& fromLevel) {
    double initial = params_->get("initialLevel").asNumber(1);
    // With the defaults, level 3 from level 2 takes t = 1500 and step = 1500 - 0; the increment is
    // 1500 x 1.32 = 1980, so the threshold is 3480. Level 4 then adds 1980 x 1.32 = 2613.6, which
    // gives 6093.6.
    double l1 = fromLevel ? clampLevel(*fromLevel) : initial;
    double l0 = fromLevel ? clampLevel(*fromLevel - 1) : initial;
    double t = *getExperienceForLevel(l1);
    double step = t - *getExperienceForLevel(l0);
    for (double l = l1 + 1; l <= level; ++l) t += increment(l, step);
    return t;
}

void Manager::increaseLevel() {
    double next = number("currentLevel") + 1;
    if (next > maxLevel() || next < minLevel()) return;
    // Both thresholds are read before the level changes, as the first depends on the current
    // level. From level 1 to 2 with the defaults, experience becomes 1500 and the delta to level
    // up 3480 - 1500 = 1980.
    double t1 = getExperienceToLevelUp();
    double t2 = *getExperienceForLevel(next + 1, next);
    record()->set("currentExperience", t1);
    record_->set("currentExperienceDelta", 0);
    record_->set("experienceDeltaToLevelUp", t2 - t1);
    setLevel(next);
    write();
    dispatchLevelUpEvent();
}

void Manager::setCurrentExperience(const std::optional<double>& experience, double gain) {
    if (!experience) return;
    double threshold = getExperienceToLevelUp();
    double current = getCurrentExperience();
    // The experience first stops at the threshold and the rest is added as a new gain. From 1400
    // at level 1, a gain of 2500 aims at 3900: level 2 at 1500 with 2400 left, level 3 at 3480
    // with 420 left. The final event reports 420, not 2500.
    if (*experience >= threshold) {
        if (threshold > current) {
            increaseLevel();
            increaseExperience(*experience - threshold);
            return;
        }
        // Levelling up would not move the experience towards the threshold.
        nk::warn("NKPlayerLevelManager", "setCurrentExperience",
                 "the next threshold " + nk::Value(threshold).toString() + " is not above the experience " +
                     nk::Value(current).toString() + "; no level-up");
    }
    // The delta counts from the last level-up. A lower experience reduces it, but the level does
    // not drop.
    record()->set("currentExperienceDelta", getExperienceDelta() + (*experience - current));
    record_->set("currentExperience", *experience);
    write();
    dispatchExperienceChangedEvent(gain);
}

void Manager::increaseExperience(const std::optional<double>& gain) {
    // Zero passes: a gain that raises the level by landing exactly on a threshold sends the level
    // event and then an experience event with 0.
    if (!gain || *gain < 0 || std::isnan(*gain)) return;
    setCurrentExperience(getCurrentExperience() + *gain, *gain);
}

bool Manager::isMaxed() { return number("currentLevel") >= maxLevel(); }

// The replaced record goes back to the caller; no event is sent.
nk::TablePtr Manager::reset() {
    nk::TablePtr previous = record();
    record_ = newRecord();
    copyConfiguration(record_);
    write();
    return previous;
}

// The callers store their changes first, so listeners read the new state. `info` itself becomes
// the event and gets the common fields; asking for the next threshold may compute and store it.
void Manager::dispatchLevelManagerEvent(const std::string& phase, const nk::TablePtr& info) {
    auto event = info ? info : nk::Table::make();
    event->set("phase", phase);
    event->set("target", nk::Value(shared_from_this()));
    event->set("currentLevel", number("currentLevel"));
    event->set("currentExperience", getCurrentExperience());
    event->set("experienceToLevelUp", getExperienceToLevelUp());
    event->set("currentExperienceDelta", getExperienceDelta());
    event->set("experienceDeltaToLevelUp", getExperienceDeltaToLevelUp());
    nk::rt().service<nk::RuntimeEvents>().dispatchEvent(kEventName, event);
}

void Manager::dispatchLevelUpEvent() { dispatchLevelManagerEvent("levelIncrease"); }

void Manager::dispatchExperienceChangedEvent(double gain) {
    dispatchLevelManagerEvent("experienceIncrease", nk::Table::record({{"increasedExperience", gain}}));
}

nk::Value moduleValue() {
    auto m = nk::Table::record({{kGeometricProgression, kGeometricProgression},
                                {kLinearProgression, kLinearProgression},
                                {kConstantProgression, kConstantProgression},
                                {kTabledProgression, kTabledProgression}});
    m->set("new", nk::makeFunction1([](const nk::Values& a) {
        const nk::Value& p = nk::arg(a, 0);
        return nk::Value(newManager(p.isTable() ? p.asTable() : nullptr));
    }, "NKPlayerLevelManager.new"));
    return m;
}

}  // namespace NKPlayerLevelManager
