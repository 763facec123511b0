/*
 * Keeps a player's place in a list of levels, with one saved entry per level, and writes the whole
 * value to the settings store after its own changes. Manager::create merges the configured levels
 * with what was saved; afterwards `levels_` holds the configured records, `saved_` the stored
 * value and `names_` maps a level's name to its place. Lookups by name resolve to a place first
 * and then take the path by index. The lock flag lives both in the level record and in the saved
 * entry, and the methods here change the two together.
 */
#include "nkquarnlibrary/NKGameLevelsManager.hpp"

#include <cmath>

#include "engine/core/Error.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"
#include "nkquarnlibrary/NKTagsManager.hpp"

namespace NKGameLevelsManager {

namespace {
nk::TablePtr tableOr(const nk::Value& v, nk::TablePtr fallback) { return v.isTable() ? v.asTable() : std::move(fallback); }
// Places count from 1 and are whole: 1 and 7 pass, while 0, 2.5, NaN and infinity are refused.
bool isPlace(double index) { return std::isfinite(index) && index >= 1 && index == std::floor(index); }
}  // namespace

std::shared_ptr<Manager> Manager::create(const nk::TablePtr& params) {
    if (!params->get("key").isString()) params->set("key", kDefaultKey);
    if (!params->get("initialLevel").isNumber()) params->set("initialLevel", 1);
    if (!params->get("levels").isTable()) params->set("levels", nk::Table::make());

    std::shared_ptr<Manager> m(new Manager());
    m->key_ = params->get("key").asString();
    m->levels_ = params->get("levels").asTable();
    m->names_ = nk::Table::make();
    m->saved_ = tableOr(NKSettings::read(m->key_), nk::Table::make());
    // A saved place that is missing, not a number or not finite falls back to the initial level;
    // any other saved number is kept.
    if (nk::Value current = m->saved_->get("currentLevel"); !current.isNumber() || !std::isfinite(current.asNumber())) {
        m->saved_->set("currentLevel", params->get("initialLevel"));
    }
    nk::TablePtr stored = tableOr(m->saved_->get("levels"), nk::Table::make());
    for (std::size_t i = 1; i <= m->levels_->length(); ++i) {
        auto place = static_cast<double>(i);
        nk::Value level = m->levels_->get(place);
        // Progress already saved wins over the level's own `savedInfos`; a level with neither
        // starts with an empty entry.
        nk::TablePtr entry = tableOr(stored->get(place), tableOr(nk::get(level, "savedInfos"), nk::Table::make()));
        nk::Value locked = entry->get("locked");
        // The configured lock counts only until a boolean has been saved. A level configured as
        // locked but saved with `locked` false stays unlocked, and line by line the record is
        // brought to the same answer.
        if (!locked.isBoolean()) locked = nk::get(level, "locked").truthy();
        entry->set("locked", locked);
        if (level.isTable()) level.asTable()->set("locked", locked);
        stored->set(place, entry);
        // When two levels share a name, the later place replaces the earlier one.
        if (nk::Value name = nk::get(level, "name"); !name.isNil()) m->names_->set(name, place);
    }
    m->saved_->set("levels", stored);
    m->writeSettings();
    return m;
}

nk::TablePtr Manager::storedLevels() const { return tableOr(saved_->get("levels"), nk::Table::make()); }

void Manager::writeSettings() const { NKSettings::write(key_, saved_); }

nk::TablePtr Manager::getLevelForIndex(double index) {
    if (!isPlace(index)) return nullptr;
    nk::Value level = levels_->get(index);
    if (!level.isTable()) return nullptr;
    const nk::TablePtr& record = level.asTable();
    // The neighbours are set only where they exist: in a list of three, place 1 gets `nextIndex` 2
    // and no `previousIndex`, and place 3 gets `previousIndex` 2 and no `nextIndex`.
    record->set("index", index);
    if (index - 1 > 0) record->set("previousIndex", index - 1);
    if (index + 1 <= static_cast<double>(levels_->length())) record->set("nextIndex", index + 1);
    if (nk::Value entry = storedLevels()->get(index); entry.isTable()) {
        record->set("locked", entry.asTable()->get("locked"));
        // The record shares the saved entry itself, so edits by a reader land in the stored value;
        // they go to the settings with the next writeSettings.
        record->set("savedInfos", entry);
    }
    return record;
}

nk::TablePtr Manager::getLevelForName(const std::string& name) {
    auto index = levelIndexByName(name);
    return index ? getLevelForIndex(*index) : nullptr;
}

nk::TablePtr Manager::getLevel() { return getLevelForIndex(saved_->get("currentLevel").asNumber(NAN)); }

// A string is looked up as a name, and an unknown name ends in the error below because no number
// is found for it. The range is not tested here; step tests its target before calling.
bool Manager::setLevel(const nk::Value& indexOrName) {
    nk::Value place = indexOrName.isString() ? names_->get(indexOrName) : indexOrName;
    if (!place.isNumber()) {
        throw nk::Error("ERROR : NKGameLevelsManager : setLevel - number expected got " +
                        NKTagsManager::kindName(place) + " instead.");
    }
    saved_->set("currentLevel", place);
    writeSettings();
    return true;
}

// Moves by `by` places. From place 2 of 3, a step of 1 targets 3; if that level is locked, the
// step answers false and changes nothing unless `unlock` is set, which first clears the lock.
// Beyond either end it also answers false.
bool Manager::step(double by, bool unlock) {
    double target = saved_->get("currentLevel").asNumber(NAN) + by;
    if (!isPlace(target) || target > static_cast<double>(levels_->length())) return false;
    if (nk::get(storedLevels()->get(target), "locked").truthy()) {
        if (!unlock) return false;
        setLevelLockedByIndex(target, false);
    }
    return setLevel(target);
}

bool Manager::goToNextLevel(bool unlock) { return step(1, unlock); }
bool Manager::goToPreviousLevel(bool unlock) { return step(-1, unlock); }

// Changes the saved entry and the level record together, so that both give the same answer. An
// index that is no place changes neither.
void Manager::setLevelLockedByIndex(double index, bool locked) {
    if (isPlace(index)) {
        if (nk::Value entry = storedLevels()->get(index); entry.isTable()) entry.asTable()->set("locked", locked);
        if (nk::Value level = levels_->get(index); level.isTable()) level.asTable()->set("locked", locked);
    }
    writeSettings();
}

void Manager::setLevelLockedByName(const std::string& name, bool locked) {
    if (auto index = levelIndexByName(name)) setLevelLockedByIndex(*index, locked);
}

std::optional<double> Manager::levelIndexByName(const std::string& name) const {
    nk::Value place = names_->get(name);
    if (!place.isNumber()) return std::nullopt;
    return place.asNumber();
}

nk::Value moduleValue() {
    return nk::Table::record({{"new", nk::makeFunction1([](const nk::Values& a) {
                                   nk::Value params = nk::arg(a, 0);
                                   return nk::Value(Manager::create(params.isTable() ? params.asTable() : nk::Table::make()));
                               }, "new")}});
}

}  // namespace NKGameLevelsManager
