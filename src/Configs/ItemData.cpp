/*
 * Turns the raw item file into the catalogue that `new()` returns. load() must run first; it keeps
 * the file's record, or the reason there is none, in a runtime service, and newItemData() hands
 * that record to itemDataOf(). For each usable item of the index, the helpers copy its records,
 * put bad numbers back in range, turn prices into credit records and add slot names. The kept
 * record is not changed, so the catalogue can be built again.
 */
#include "Configs/ItemData.hpp"

#include "Configs/ConfigConstants.hpp"
#include "Configs/ConfigTexts.hpp"
#include "engine/core/CheckedNumber.hpp"
#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKTable.hpp"
#include "nkquarnlibrary/NKTableToFile.hpp"

namespace ItemData {

namespace {

const char* const kSoft = "kCreditSoftCurrency";
const char* const kHard = "kCreditHardCurrency";

// Both fields are empty until load() runs; afterwards exactly one of them is filled, which is how
// newItemData() tells "not loaded" from a failed read.
struct State {
    nk::TablePtr items;
    std::string error;  // why the file gave no record
};
State& state() { return nk::rt().service<State>(); }

bool hasSlots(const std::string& type) {
    for (const char* t : kSlotTypes)
        if (type == t) return true;
    return false;
}

// Being noreturn, it lets the callers use a value as a table straight after their check, with no
// else branch.
[[noreturn]] void missing(const std::string& what) { nk::stop("ItemData", "new", what); }

// Null means the field is not a checked number, so texts, asset lists and unknown fields pass
// through as they are.
const nk::NumberField* numberField(const nk::Value& key) {
    if (!key.isString()) return nullptr;
    for (const auto& field : kNumberFields)
        if (field.name == key.asString()) return &field;
    return nullptr;
}

// Every number of the record in its field's range, a per-level list entry by entry.
void checkNumbers(const nk::TablePtr& record, const std::string& name) {
    // Only fields present in the record are visited: one that is missing is not filled with its
    // default here.
    for (const auto& [key, value] : record->entries()) {
        const nk::NumberField* field = numberField(key);
        if (!field) continue;
        std::string path = name + "." + key.asString();
        if (!value.isTable()) {
            // An `amount` of 9 lies outside 0 to 8 and becomes the default 1; a text in a number
            // field is replaced as well.
            if (!value.isNumber() || !field->range.admits(value.asNumber()))
                record->set(
                    key, nk::checkedNumber(value, field->fallback, field->range, kFileName, path));
            continue;
        }
        for (const auto& [level, entry] : value.asTable()->entries()) {
            if (entry.isNumber() && field->range.admits(entry.asNumber())) continue;
            value.asTable()->set(level,
                                 nk::checkedNumber(entry, field->fallback, field->range, kFileName,
                                                   path + "[" + level.toString() + "]"));
        }
    }
}

// The copy comes before the checks and the price change. Working on the file's own record would
// make a second build find credit records where it expects plain prices.
nk::TablePtr recordOf(const nk::TablePtr& file, const std::string& key) {
    nk::Value r = file->get(key);
    if (!r.isTable()) missing("no record " + key + " in " + kFileName);
    nk::TablePtr record = NKTable::copy(r.asTable());
    checkNumbers(record, key);
    return record;
}

nk::TablePtr credit(const std::string& name, const nk::Value& quantity) {
    return nk::Table::record({{name, quantity}});
}

// Joins the name lines with a blank between them, none before the first: lines "A" and "B" give "A
// B". Lists count from 1, hence the loop's start.
std::string prettyName(const std::string& id) {
    nk::Value lines = ConfigTexts::texts()->get("itemNames")[id];
    if (!lines.isTable() || lines.asTable()->length() == 0) missing("no name for " + id + " in ConfigTexts");
    std::string pretty;
    for (std::size_t i = 1; i <= lines.asTable()->length(); ++i) {
        if (i > 1) pretty += ' ';
        pretty += lines[static_cast<double>(i)].toString();
    }
    return pretty;
}

// Each price keeps its level key and becomes a credit record: for a weapon, 100 at level 1 becomes
// {kCreditSoftCurrency = 100}. A single number as price passes the number check but stops here,
// since upgrades need a list.
nk::TablePtr upgradable(const nk::TablePtr& file, const std::string& id, const std::string& type) {
    nk::TablePtr record = recordOf(file, id + "Upgradable");
    nk::Value prices = record->get("price");
    if (!prices.isTable()) missing("no \"price\" list in " + id + "Upgradable of " + kFileName);
    auto converted = nk::Table::make();
    for (const auto& [level, price] : prices.asTable()->entries()) converted->set(level, credit(upgradeCredit(type), price));
    record->set("price", converted);
    // Without its own asset list an item looks the same at each level: three prices give a list of
    // three times its id.
    if (record->get("assets").isNil()) {
        auto assets = nk::Table::make();
        for (std::size_t i = 1; i <= converted->entries().size(); ++i) assets->append(id);
        record->set("assets", assets);
    }
    return record;
}

nk::TablePtr unlockable(const nk::TablePtr& file, const std::string& id, const std::string& type) {
    nk::TablePtr record = recordOf(file, id + "Unlockable");
    record->set("slot", "unlocked_" + type + "s");
    nk::Value price = record->get("price");
    // No price gives an empty credit record, while a price of 0 still gives one that names the
    // currency with 0.
    record->set("price", price.isNil() ? nk::Table::make() : credit(unlockCredit(type), price));
    return record;
}

}  // namespace

// Unlocking a weapon or side weapon costs hard currency, yet upgrading a weapon costs soft
// currency; only side weapons use hard currency for both.
std::string unlockCredit(const std::string& type) { return type == "vehicle" ? kSoft : kHard; }
std::string upgradeCredit(const std::string& type) { return type == "sideweapon" ? kHard : kSoft; }

// A failed read does not stop here; the message is kept and newItemData() stops with it.
void load() {
    auto& st = state();
    st.items = NKTableToFile::readRecord(kFileName, nk::Directory::Resource);
    st.error = st.items ? "" : nk::errorText("ItemData", "load", std::string(kFileName) + " is missing or not a JSON object");
}

nk::TablePtr newItemData() {
    auto& st = state();
    if (!st.items) nk::stopWith(st.error.empty() ? nk::errorText("ItemData", "new", "not loaded") : st.error);
    return itemDataOf(st.items);
}

// If the index is not a table, the result holds just the three slot maps, all empty.
nk::TablePtr itemDataOf(const nk::TablePtr& file) {
    nk::Value index = NKRequire::require("Configs.ConfigConstants")["googleTagsManagerItemsIndex"];
    auto data = nk::Table::make();
    auto equip = nk::Table::make(), unlock = nk::Table::make(), notViewed = nk::Table::make();
    if (index.isTable()) {
        for (const auto& [idValue, typeValue] : index.asTable()->entries()) {
            std::string id = idValue.asString(""), type = typeValue.asString("");
            bool full = hasSlots(type);
            // Items of other types are left out before their name or records are looked up, so
            // they need neither.
            if (!full && type != "magnet" && type != "repair") continue;
            auto item = nk::Table::record({{"type", type},
                                           {"pretty", prettyName(id)},
                                           {"upgradable", upgradable(file, id, type)}});
            if (full) {
                item->set("unlockable", unlockable(file, id, type));
                item->set("equippable", nk::Table::record({{"slot", "equipped_" + type}}));
                item->set("viewable", nk::Table::record({{"slot", "notviewed_" + type + "s"}}));
                // Items of one type write the same text again, so repeats do no harm. The equipped
                // column is singular and the other two plural: "equipped_weapon", but
                // "unlocked_weapons" and "notviewed_weapons".
                equip->set(type, "equipped_" + type);
                unlock->set(type, "unlocked_" + type + "s");
                notViewed->set(type, "notviewed_" + type + "s");
            }
            data->set(id, item);
        }
    }
    // These maps sit among the item ids, so code walking the catalogue must skip them;
    // ItemDataTableParser does so by these exact keys, and a renamed or added map must be changed
    // there too.
    data->set("equipSaveDBKeys", equip);
    data->set("unlockSaveDBKeys", unlock);
    data->set("notViewedSaveDBKeys", notViewed);
    return data;
}

nk::Value moduleValue() {
    return nk::Table::record({{"new", nk::makeFunction1([](const nk::Values&) { return nk::Value(newItemData()); },
                                                        "ItemData.new")}});
}

}  // namespace ItemData
