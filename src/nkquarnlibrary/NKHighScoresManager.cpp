/*
 * Keeps two lists per category, the recent scores with the newest first and the best scores in the
 * configured order, inside one record held in a file or under a settings key. Nothing is cached:
 * each request reads the record, and each change writes all of it back. Reading can also write,
 * since a category is seeded on first use and damaged entries are dropped. The configuration is
 * completed with defaults as categories are asked for.
 */
#include "nkquarnlibrary/NKHighScoresManager.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/core/Error.hpp"
#include "engine/core/Json.hpp"
#include "nkquarnlibrary/NKGameNetwork.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"
#include "nkquarnlibrary/NKTable.hpp"
#include "nkquarnlibrary/NKTableToFile.hpp"
#include "nkquarnlibrary/NKTagsManager.hpp"

namespace NKHighScoresManager {

namespace {

using Order = std::function<bool(const nk::Value&, const nk::Value&)>;

// Answers a "comes before" test for sorting; descending swaps the operands. A caller's function
// gets both scores and answers true when the first belongs ahead.
Order orderOf(const nk::Value& sort) {
    if (sort == nk::Value(kSortDescending)) return [](const nk::Value& a, const nk::Value& b) { return b < a; };
    if (sort == nk::Value(kSortAscending)) return [](const nk::Value& a, const nk::Value& b) { return a < b; };
    if (sort.isFunction()) {
        return [fn = sort](const nk::Value& a, const nk::Value& b) { return fn.call1({a, b}).truthy(); };
    }
    // A name that is no order counts as no value at all.
    std::string kind = sort.isString() ? "nil" : NKTagsManager::kindName(sort);
    throw nk::Error("ERROR : NKHighScoresManager : sortScore - function expected got " + kind + " instead");
}

bool isBuiltInOrder(const nk::Value& sort) {
    return sort == nk::Value(kSortDescending) || sort == nk::Value(kSortAscending);
}

// Copies the list into a vector, which callers can reorder without touching the stored table.
// Anything that is no table counts as an empty list.
std::vector<nk::Value> elements(const nk::Value& list) {
    std::vector<nk::Value> out;
    if (!list.isTable()) return out;
    for (std::size_t i = 1; i <= list.asTable()->length(); ++i) out.push_back(list.asTable()->get(static_cast<double>(i)));
    return out;
}

nk::TablePtr listOf(const std::vector<nk::Value>& items, std::size_t size) {
    auto list = nk::Table::make();
    for (std::size_t i = 0; i < items.size() && i < size; ++i) list->append(items[i]);
    return list;
}

// Merge sort: a comparison function that is no strict order cannot make it read out of bounds.
void sortInOrder(std::vector<nk::Value>& items, const nk::Value& sort) {
    Order order = orderOf(sort);
    std::stable_sort(items.begin(), items.end(), order);
}

// Makes the configured size fit for a cast: a missing, negative or infinite size becomes the
// default, 2.9 becomes 2, and large values stop at a million. A size of 0 is kept and leaves both
// lists empty.
std::size_t sizeOf(const nk::TablePtr& config) {
    double size = config->get("size").asNumber(kDefaultSize);
    if (!std::isfinite(size) || size < 0) return static_cast<std::size_t>(kDefaultSize);
    return static_cast<std::size_t>(std::min(size, 1e6));
}

}  // namespace

std::shared_ptr<Manager> Manager::create(const nk::TablePtr& config) {
    // Works on a copy so that the default key is not set in the caller's table.
    nk::TablePtr copy = config ? NKTable::copy(config) : nk::Table::make();
    if (copy->get("filename").isNil() && copy->get("settingsKey").isNil()) copy->set("settingsKey", kDefaultSettingsKey);
    return std::shared_ptr<Manager>(new Manager(copy));
}

nk::TablePtr Manager::readRecord() const {
    nk::Value file = config_->get("filename");
    // A string filename wins over the settings key. Whatever is no table reads as an empty record,
    // so each category then looks new and is seeded.
    nk::Value record = file.isString() ? nk::Value(NKTableToFile::readRecord(file.asString()))
                                       : NKSettings::read(config_->get("settingsKey").asString(kDefaultSettingsKey));
    return record.isTable() ? record.asTable() : nk::Table::make();
}

std::string Manager::storeName() const {
    nk::Value file = config_->get("filename");
    if (file.isString()) return file.asString();
    return std::string(NKSettings::kFileName) + ", key '" + config_->get("settingsKey").asString(kDefaultSettingsKey) + "'";
}

// A saved list is the store's data: an entry that is no number would stop every
// comparison of the built-in orders, so it is left out; true when one was.
bool Manager::leaveOutScoresThatAreNoNumbers(const nk::TablePtr& info, const std::string& category,
                                             const char* list) const {
    std::vector<nk::Value> kept;
    std::string leftOut;
    for (const nk::Value& score : elements(info->get(list))) {
        if (score.isNumber()) {
            kept.push_back(score);
        } else {
            leftOut += (leftOut.empty() ? "" : ", ") + nk::json::encode(score);
        }
    }
    // An undamaged list is left as it is, and the caller learns that nothing needs writing.
    if (leftOut.empty()) return false;
    nk::warn("NKHighScoresManager", "read",
             storeName() + ": the field '" + category + "." + list + "' holds " + leftOut +
                 ", no score; left out");
    info->set(list, listOf(kept, kept.size()));
    return true;
}

void Manager::writeRecord(const nk::TablePtr& record) const {
    nk::Value file = config_->get("filename");
    if (file.isString()) {
        NKTableToFile::write(record, file.asString());
    } else {
        NKSettings::write(config_->get("settingsKey").asString(kDefaultSettingsKey), record);
    }
}

nk::TablePtr Manager::categories() const {
    nk::Value categories = config_->get("categories");
    if (!categories.isTable()) throw nk::Error(nk::errorText("NKHighScoresManager", "category", "categories expected"));
    return categories.asTable();
}

// Creates the entry of an unknown category, so callers can rely on size, sort and initialScores
// being there. Only a missing sort is filled in; a wrong one stays and stops with an error when
// the list is sorted.
nk::TablePtr Manager::getConfigForCategory(const std::string& category) {
    nk::TablePtr categories = this->categories();
    nk::Value entry = categories->get(category);
    if (!entry.isTable()) {
        entry = nk::Table::make();
        categories->set(category, entry);
    }
    const nk::TablePtr& c = entry.asTable();
    if (!c->get("size").isNumber()) c->set("size", kDefaultSize);
    if (c->get("sort").isNil()) c->set("sort", kSortDescending);
    if (!c->get("initialScores").isTable()) c->set("initialScores", nk::Table::make());
    return c;
}

nk::TablePtr Manager::getInfoForCategory(const std::string& category) {
    // Called for its check alone: without configured categories this stops before the store is
    // read or written.
    categories();
    nk::TablePtr record = readRecord();
    nk::TablePtr config = getConfigForCategory(category);
    if (nk::Value info = record->get(category); info.isTable()) {
        bool leftOut = false;
        // A caller's own order may compare scores that are tables, so entries are filtered for the
        // built-in orders only.
        if (isBuiltInOrder(config->get("sort"))) {
            for (const char* list : {"scores", "highScores"}) {
                // The call stands left of the || so that the second list is cleaned even when the
                // first one already had damage.
                leftOut = leaveOutScoresThatAreNoNumbers(info.asTable(), category, list) || leftOut;
            }
        }
        if (leftOut) {
            // The damaged file is copied once, and the record written without the damage.
            nk::Value file = config_->get("filename");
            NKTableToFile::keepCopyOfDamagedFile(file.isString() ? file.asString() : NKSettings::kFileName,
                                                 nk::Directory::Documents, "read");
            // The cleaned lists were set in the category's table inside this record, so writing
            // the record stores them.
            writeRecord(record);
        }
        return info.asTable();
    }
    // The initial scores keep their given order as recent scores and are sorted for the best: 10,
    // 30, 20 in descending order gives 30, 20, 10. Neither list is cut to the size here; that
    // happens when a score is added.
    std::vector<nk::Value> initial = elements(config->get("initialScores"));
    std::vector<nk::Value> best = initial;
    sortInOrder(best, config->get("sort"));
    auto info = nk::Table::record({{"scores", listOf(initial, initial.size())}, {"highScores", listOf(best, best.size())}});
    record->set(category, info);
    writeRecord(record);
    return info;
}

nk::TablePtr Manager::getScoresForCategory(const std::string& category) {
    // Answers a new list, so adding to or removing from it does not change the record.
    return listOf(elements(getInfoForCategory(category)->get("scores")), SIZE_MAX);
}

nk::TablePtr Manager::getHighScoresForCategory(const std::string& category) {
    return listOf(elements(getInfoForCategory(category)->get("highScores")), SIZE_MAX);
}

void Manager::addScoreToCategory(const std::string& category, const nk::Value& score) {
    nk::TablePtr config = getConfigForCategory(category);
    nk::TablePtr info = getInfoForCategory(category);
    nk::Value board = config->get("leaderboard");
    // A table names the board by id and the field of the score to post by key; a score that is no
    // table then posts nil. Any other board value is itself the board and gets the whole score.
    if (board.isTable()) {
        nk::Value key = board.asTable()->get("key");
        NKGameNetwork::postHighScore(board.asTable()->get("id"), score.isTable() ? score.asTable()->get(key) : nk::Value());
    } else if (!board.isNil()) {
        NKGameNetwork::postHighScore(board, score);
    }
    std::size_t size = sizeOf(config);
    std::vector<nk::Value> recent = elements(info->get("scores"));
    // The newest score goes to the front, so cutting to the size drops the oldest.
    recent.insert(recent.begin(), score);
    std::vector<nk::Value> best = elements(info->get("highScores"));
    best.push_back(score);
    // Sorted before the cut, so the worst falls off: with a size of 3 in descending order, 50, 40,
    // 30 plus 45 becomes 50, 45, 40. The sort is stable and the new score was added last, so it
    // ranks behind equal older ones.
    sortInOrder(best, config->get("sort"));
    info->set("scores", listOf(recent, size));
    info->set("highScores", listOf(best, size));
    // The record is read again because only this category's part is at hand; the others must be
    // written back unchanged.
    nk::TablePtr record = readRecord();
    record->set(category, info);
    writeRecord(record);
}

nk::Value moduleValue() {
    return nk::Table::record({{"new", nk::makeFunction1([](const nk::Values& a) {
                                   nk::Value config = nk::arg(a, 0);
                                   // A config that is no table is passed as null, which creates a
                                   // manager on the default settings key.
                                   return nk::Value(Manager::create(config.isTable() ? config.asTable() : nullptr));
                               }, "new")},
                              {"kSortDescending", kSortDescending},
                              {"kSortAscending", kSortAscending}});
}

}  // namespace NKHighScoresManager
