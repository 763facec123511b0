#include "Configs/SavedGamesDB.hpp"

#include "engine/core/Error.hpp"
#include "engine/core/Json.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/files/FileIO.hpp"
#include "nkquarnlibrary/NKAnalytics.hpp"
#include "nkquarnlibrary/NKDB.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKTableToFile.hpp"
#include "nkquarnlibrary/NKUtil.hpp"

namespace SavedGamesDB {

namespace {

using RecordPersistence::RecordClassPtr;

struct State {
    RecordClassPtr savedGames, currentSavedGame;
    std::string loadError;
    int transactionDepth = 0;
};
State& state() { return nk::rt().service<State>(); }

const char* const kModule = "SavedGamesDB";

std::string seedName() { return std::string(kSeedFolder) + kDatabaseFile; }

bool copySeed() {
    return NKUtil::copyFile(seedName(), nk::Directory::Resource, kDatabaseFile, nk::Directory::Documents, true) ==
           NKUtil::CopyOutcome::Copied;
}

// The live database in place: copied from the seed when missing, and again
// when the file there is not a database (that file is kept aside).
void ensureDatabase(const std::filesystem::path& path) {
    if (!NKUtil::doesFileExist(kDatabaseFile, nk::Directory::Documents)) {
        // Opening a missing path would leave an empty database that shuts the seed out for good.
        if (!NKUtil::doesFileExist(seedName(), nk::Directory::Resource) || !copySeed()) {
            nk::stop(kModule, "load", "no " + std::string(kDatabaseFile) + " and no seed database " + seedName());
        }
        return;
    }
    std::string error;
    auto probe = nk::sqlite::Database::open(path, &error);
    if (!probe) nk::stop(kModule, "load", "cannot open " + std::string(kDatabaseFile) + ": " + error);
    int code = 0;
    if (probe->readable(&code)) return;
    std::string reason = probe->lastError();
    probe.reset();
    // Only a file of other bytes is replaced; a database that cannot be read now is left alone.
    if (code != nk::sqlite::kNotADatabase) {
        nk::stop(kModule, "load", "cannot read " + std::string(kDatabaseFile) + ": " + reason);
    }
    nk::warn(kModule, "load", std::string(kDatabaseFile) + " is not a database (" + reason + "); copying the seed again");
    if (!NKTableToFile::keepDamagedFileAside(kDatabaseFile, nk::Directory::Documents, "load") || !copySeed()) {
        nk::stop(kModule, "load", "cannot replace " + std::string(kDatabaseFile) + " with the seed " + seedName());
    }
}

// A copy of the live file under the first free "-damaged-N" name.
void copyAside(const std::filesystem::path& path) {
    for (int n = 1;; ++n) {
        std::string name = std::string(kDatabaseFile) + "-damaged-" + std::to_string(n);
        if (nk::files::fileExists(path.parent_path() / name)) continue;
        NKUtil::copyFile(kDatabaseFile, nk::Directory::Documents, name, nk::Directory::Documents, false);
        return;
    }
}

// Set columns whose text is no JSON record would make the row unreadable for
// good; they read as empty sets from now on, and the damaged file is kept.
void repairSetColumns(const std::filesystem::path& path) {
    auto db = state().savedGames->connection();
    bool keptCopy = false;
    for (const char* column : kSetColumns) {
        auto rows = db->prepare(std::string("select id, ") + column + " from savedgames");
        std::vector<std::string> damaged;
        while (rows.stepRow()) {
            auto text = rows.columnText(1);
            if (!text) continue;
            auto decoded = nk::json::decode(*text);
            if (!decoded || !decoded->isTable()) damaged.push_back(rows.columnText(0).value_or(""));
        }
        if (rows.failed()) nk::stop(kModule, "load", "cannot read " + std::string(column) + ": " + rows.errorMessage());
        for (const auto& id : damaged) {
            if (!keptCopy) copyAside(path);
            keptCopy = true;
            NKAnalytics::sendErrorHit(std::string(kModule) + " : " + column + " of saved game " + id +
                                      " is not a set; it reads as an empty set");
            auto fix = db->prepare(std::string("update savedgames set ") + column + "=? where id=?");
            fix.bind(1, "{}").bind(2, id);
            if (!fix.run()) nk::stop(kModule, "load", "cannot repair " + std::string(column) + ": " + fix.errorMessage());
        }
    }
}

// Every row of both tables as text: what a transaction may have changed.
std::string rowsText(nk::sqlite::Database& db) {
    std::string text;
    for (const char* table : {"savedgames", "currentsavedgame"}) {
        auto rows = db.prepare(std::string("select * from ") + table + " order by rowid");
        while (rows.stepRow()) {
            for (int c = 0; c < rows.columnCount(); ++c) {
                auto value = rows.columnText(c);
                text += value ? std::to_string(value->size()) + ":" + *value : "-";
            }
            text += '\n';
        }
        if (rows.failed()) return {};  // unknown: the transaction is committed
    }
    return text;
}

nk::TablePtr options(std::initializer_list<std::pair<nk::Value, nk::Value>> entries) {
    return nk::Table::record(entries);
}

nk::Value emptySet() {
    return nk::Value(nk::makeFunction1([](const nk::Values&) { return nk::Value(nk::Table::make()); }, "emptySet"));
}

}  // namespace

void open() {
    NKRequire::require(NKDB::kModulePath);
    const auto path = nk::rt().pathForFile(kDatabaseFile, nk::Directory::Documents);
    ensureDatabase(path);

    auto& st = state();
    st.savedGames = RecordPersistence::persistent("SavedGames");
    st.currentSavedGame = RecordPersistence::persistent("CurrentSavedGame");
    st.savedGames->establishConnection("sqlite3", path.string());
    st.currentSavedGame->establishConnection("sqlite3", path.string());
    for (const char* slot : {"equipped_vehicle", "equipped_weapon", "equipped_sideweapon"}) {
        st.savedGames->hasP(slot, options({{"is", "rw"}, {"isa", "string"}}));
    }
    for (const char* set : kSetColumns) {
        st.savedGames->hasP(set, options({{"is", "rw"}, {"isa", "serializable"}, {"default", emptySet()}, {"coerce", true}}));
    }
    st.currentSavedGame->hasOne("saved_game", options({{"class_name", "SavedGames"}, {"foreign_key", "saved_game_id"}}));

    repairSetColumns(path);

    inOneTransaction([&st] {
        if (!st.savedGames->find(1).next()) st.savedGames->save(st.savedGames->newObject());
        if (!st.currentSavedGame->find(1).next()) {
            auto current = st.currentSavedGame->newObject();
            current->set("saved_game", nk::Value(st.savedGames->find(1).next()));
            st.currentSavedGame->save(current);
        }
    });
}

void inOneTransaction(const std::function<void()>& work) {
    auto& st = state();
    auto db = st.savedGames ? st.savedGames->connection() : nullptr;
    if (!db || st.transactionDepth > 0) {
        work();
        return;
    }
    if (!db->execute("BEGIN")) nk::stop(kModule, "inOneTransaction", "cannot begin: " + db->lastError());
    const std::string before = rowsText(*db);
    ++st.transactionDepth;
    try {
        work();
    } catch (...) {
        --st.transactionDepth;
        (void)db->execute("ROLLBACK");
        throw;
    }
    --st.transactionDepth;
    // Rows saved as they stood (a later start views its free items again) leave
    // nothing to commit: rolling back spares the disk its syncs.
    if (!before.empty() && rowsText(*db) == before && db->execute("ROLLBACK")) return;
    if (!db->execute("COMMIT")) {
        std::string reason = db->lastError();
        (void)db->execute("ROLLBACK");
        nk::stop(kModule, "inOneTransaction", "cannot commit: " + reason);
    }
}

void load() {
    try {
        open();
    } catch (const std::exception& e) {
        state().loadError = e.what();
        throw;
    }
}

const std::string& loadError() { return state().loadError; }

RecordPersistence::RecordPtr getCurrentSavedGame() {
    if (!state().currentSavedGame) {
        nk::stop(kModule, "getCurrentSavedGame", "the saved games are not loaded " + state().loadError);
    }
    auto current = state().currentSavedGame->find(1).next();
    if (!current) nk::stop(kModule, "getCurrentSavedGame", "no current saved game");
    auto game = current->get("saved_game").as<RecordPersistence::Record>();
    if (!game) nk::stop(kModule, "getCurrentSavedGame", "the current saved game names no saved game");
    return game;
}

const RecordClassPtr& savedGames() { return state().savedGames; }
const RecordClassPtr& currentSavedGame() { return state().currentSavedGame; }

nk::Value moduleValue() {
    return nk::Table::record({{"getCurrentSavedGame", nk::makeFunction1([](const nk::Values&) {
                                   return nk::Value(getCurrentSavedGame());
                               }, "SavedGamesDB.getCurrentSavedGame")}});
}

}  // namespace SavedGamesDB
