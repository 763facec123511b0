/*
 * Does two separate jobs: it opens the player's database and sorts the item catalogue into groups.
 * load() makes sure a database file exists in the documents directory, replaces an unreadable one
 * with the seed and keeps the open handle in a runtime service, where database() finds it. parse()
 * does not touch the database; it works only on the catalogue table passed in.
 */
#include "Configs/ItemDataTableParser.hpp"

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKTableToFile.hpp"
#include "nkquarnlibrary/NKUtil.hpp"

namespace ItemDataTableParser {

namespace {
// The handle is null until load() has succeeded, so database() is of use only after that.
struct State {
    std::shared_ptr<nk::sqlite::Database> db;
};

// The keys must match those ItemData writes beside the items; otherwise a slot map, being a table
// too, would be listed as an item.
bool isSaveSlotMap(const nk::Value& key) {
    std::string k = key.asString("");
    return k == "equipSaveDBKeys" || k == "unlockSaveDBKeys" || k == "notViewedSaveDBKeys";
}
}  // namespace

void load() {
    auto copySeed = [] {
        NKUtil::copyFile(std::string(kSeedFolder) + kDatabaseFile, nk::Directory::Resource, kDatabaseFile,
                         nk::Directory::Documents, true);
    };
    // The seed is copied only when there is no file yet, so an existing player's data is not
    // overwritten at start-up.
    if (!NKUtil::doesFileExist(kDatabaseFile, nk::Directory::Documents)) copySeed();
    const auto path = nk::rt().pathForFile(kDatabaseFile, nk::Directory::Documents);
    std::string error;
    auto db = nk::sqlite::Database::open(path, &error);
    // Opening can succeed on a file that is not a database, since SQLite reads the content later,
    // so readability is asked for separately.
    if (db && !db->readable()) {
        // A file of other bytes is kept aside for the player, and play goes on with the seed.
        nk::warn("ItemDataTableParser", "load",
                 std::string(kDatabaseFile) + " is not a database (" + db->lastError() + "); copying the seed again");
        // Lets go of this handle before the file is moved aside and a new one is opened at the
        // same path.
        db.reset();
        // The seed is copied only if the damaged file was kept aside; otherwise the player's file
        // stays where it is.
        if (NKTableToFile::keepDamagedFileAside(kDatabaseFile, nk::Directory::Documents, "load")) copySeed();
        db = nk::sqlite::Database::open(path, &error);
    }
    if (!db) nk::stopWith("ERROR : ItemDataTableParser - cannot open " + std::string(kDatabaseFile) + ": " + error);
    nk::rt().service<State>().db = db;
}

const std::shared_ptr<nk::sqlite::Database>& database() { return nk::rt().service<State>().db; }

// Takes null as an empty catalogue and still returns all the groups. Items of type "weapon" are
// gathered in one list under that key, in the order they are walked; an item with no type appears
// in `allItems` alone.
nk::TablePtr parse(const nk::TablePtr& itemData) {
    auto all = nk::Table::make(), byType = nk::Table::make();
    auto equippable = nk::Table::make(), unlockable = nk::Table::make(), viewable = nk::Table::make(),
         upgradable = nk::Table::make();
    if (itemData) {
        for (const auto& [name, item] : itemData->entries()) {
            if (isSaveSlotMap(name) || !item.isTable()) continue;
            all->set(name, item);
            std::string type = item["type"].asString("");
            if (!type.empty()) {
                // The list for a type is made when its first item turns up, so a type with no
                // items has no key.
                if (!byType->get(type).isTable()) byType->set(type, nk::Table::make());
                byType->get(type).asTable()->append(item);
            }
        }
    }
    return nk::Table::record({{"allItems", all},
                              {"itemsByType", byType},
                              {"equippable", equippable},
                              {"unlockable", unlockable},
                              {"viewable", viewable},
                              {"upgradable", upgradable}});
}

nk::Value moduleValue() {
    // An argument that is not a table, or is absent, is passed on as null and gives empty groups
    // instead of stopping.
    return nk::Table::record({{"parse", nk::makeFunction1([](const nk::Values& a) {
                                   nk::Value d = nk::arg(a, 0);
                                   return nk::Value(parse(d.isTable() ? d.asTable() : nullptr));
                               }, "ItemDataTableParser.parse")}});
}

}  // namespace ItemDataTableParser
