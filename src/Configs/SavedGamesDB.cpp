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
const char* const kSlotColumns[] = {"equipped_vehicle", "equipped_weapon", "equipped_sideweapon"};

std::string seedName() { return std::string(kSeedFolder) + kDatabaseFile; }

std::filesystem::path seedPath() { return nk::rt().pathForFile(seedName(), nk::Directory::Resource); }

// SQLite's codes for a file whose bytes are no sound database.
bool meansDamage(int code) { return code == nk::sqlite::kCorrupt || code == nk::sqlite::kNotADatabase; }

// Why the database file at `path` is damaged (empty, not a database, truncated
// or malformed, or without the game's tables), or nothing when it is sound. A
// file that cannot be opened or read for any other reason (permissions, a lock,
// a directory in its place) stops the run naming it, and is left untouched.
std::optional<std::string> damageOf(const std::filesystem::path& path) {
    if (auto why = nk::files::unreadable(path)) nk::files::refuseUnreadable(path, *why);
    std::error_code ec;
    if (std::filesystem::file_size(path, ec) == 0 && !ec) return "it is empty";
    std::string error;
    int code = 0;
    auto db = nk::sqlite::Database::open(path, &error, &code);
    if (!db && meansDamage(code)) return error;
    if (!db) throw nk::FileRefusal(nk::errorText(kModule, "load", "cannot open '" + path.string() + "': " + error), path);
    // The quick check reads every page, so a truncated file is told apart too.
    auto check = db->prepare("PRAGMA quick_check");
    std::string verdict = check.stepRow() ? check.columnText(0).value_or("") : "";
    if (check.failed() && meansDamage(check.resultCode())) return check.errorMessage();
    if (check.failed()) {
        throw nk::FileRefusal(
            nk::errorText(kModule, "load", "cannot read '" + path.string() + "': " + check.errorMessage()), path);
    }
    if (verdict != "ok") return "the quick check says: " + verdict;
    for (const char* table : {"savedgames", "currentsavedgame"}) {
        auto found = db->prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
        found.bind(1, table);
        if (!found.stepRow()) return std::string("it has no table '") + table + "'";
    }
    std::string columns = "id";
    for (const char* column : kSlotColumns) columns += std::string(", ") + column;
    for (const char* column : kSetColumns) columns += std::string(", ") + column;
    for (const auto& [table, names] :
         {std::pair{"savedgames", columns},
          std::pair{"currentsavedgame", std::string("id, saved_game_id")}}) {
        auto select = db->prepare("SELECT " + names + " FROM " + table + " LIMIT 0");
        if (!select.run())
            return std::string("its table '") + table +
                   "' is not the game's: " + select.errorMessage();
    }
    return std::nullopt;
}

// The seed copied into `path`; a damaged seed stops the run naming it, and its
// copy is removed again, so no launch leaves copies of it behind.
void copySeed(const std::filesystem::path& path) {
    auto copied = NKUtil::copyFile(seedName(), nk::Directory::Resource, kDatabaseFile, nk::Directory::Documents, true);
    if (copied == NKUtil::CopyOutcome::NoSource) {
        throw nk::FileRefusal(nk::errorText(kModule, "load",
                                            "no " + std::string(kDatabaseFile) + " and no seed database " +
                                                seedName()),
                              seedPath());
    }
    if (copied != NKUtil::CopyOutcome::Copied) {
        nk::stop(kModule, "load", "cannot copy the seed database " + seedPath().string() + " to " + path.string());
    }
    auto damage = damageOf(path);
    if (!damage) return;
    nk::files::removeFile(path);
    throw nk::FileRefusal(nk::errorText(kModule, "load",
                                        "the seed database " + seedPath().string() + " is damaged (" + *damage +
                                            "); it is left as it is"),
                          seedPath());
}

// The live database in place: copied from the seed when missing, and again
// when the file there is damaged (that file is kept aside first).
void ensureDatabase(const std::filesystem::path& path) {
    // Opening a missing path would leave an empty database that shuts the seed out for good.
    if (!nk::files::fileExists(path)) return copySeed(path);
    auto damage = damageOf(path);
    if (!damage) return;
    nk::warn(kModule, "load",
             std::string(kDatabaseFile) + " is damaged (" + *damage + "); it is kept aside and the seed copied again");
    if (!NKTableToFile::keepDamagedFileAside(kDatabaseFile, nk::Directory::Documents, "load")) {
        nk::stop(kModule, "load", "cannot keep the damaged " + path.string() + " aside");
    }
    copySeed(path);
}

// Set columns whose text is no JSON record would make the row unreadable for
// good; they read as empty sets from now on, and the damaged file is kept.
void repairSetColumns() {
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
            if (!keptCopy) NKTableToFile::keepCopyOfDamagedFile(kDatabaseFile, nk::Directory::Documents, "load");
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
    nk::FileInUse inUse(path);
    ensureDatabase(path);

    auto& st = state();
    st.savedGames = RecordPersistence::persistent("SavedGames");
    st.currentSavedGame = RecordPersistence::persistent("CurrentSavedGame");
    st.savedGames->establishConnection("sqlite3", path.string());
    st.currentSavedGame->establishConnection("sqlite3", path.string());
    for (const char* slot : kSlotColumns) {
        st.savedGames->hasP(slot, options({{"is", "rw"}, {"isa", "string"}}));
    }
    for (const char* set : kSetColumns) {
        st.savedGames->hasP(set, options({{"is", "rw"}, {"isa", "serializable"}, {"default", emptySet()}, {"coerce", true}}));
    }
    st.currentSavedGame->hasOne("saved_game", options({{"class_name", "SavedGames"}, {"foreign_key", "saved_game_id"}}));

    repairSetColumns();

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
        state().loadError = nk::describe(e);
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
