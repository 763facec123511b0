/*
 * Reads and writes settings as rows of a SQLite table, getting the connection from the global `db`
 * anew for each operation. init() has to run before save() and load(), since it creates the table
 * and the rows that save() can only update. A statement that fails is reported as a warning and
 * the call goes on or returns, while a database that cannot be opened or is already closed throws.
 * moduleValue() performs the set-up in order: exit handler, connection, table and defaults.
 */
#include "nkquarnlibrary/NKSettingsDB.hpp"

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SystemEvents.hpp"
#include "engine/db/Sqlite.hpp"
#include "nkquarnlibrary/NKDB.hpp"

namespace NKSettingsDB {

namespace {

// connection() hands back whatever database the global holds, even a closed one, so openness is
// tested here. After the exit handler has closed it, a call throws and does not reopen the file.
std::shared_ptr<nk::sqlite::Database> database() {
    auto db = connection().as<nk::sqlite::Database>();
    if (!db || !db->isOpen()) throw nk::Error("ERROR: [NKSettings DB] no open database in 'db'");
    return db;
}

// Nil becomes SQL NULL and everything else its text, so the value's type is lost on the way.
// Parameter indexes start at 1, as in SQLite.
void bindValue(nk::sqlite::Statement& st, int index, const nk::Value& v) {
    if (v.isNil()) {
        st.bindNull(index);
    } else {
        st.bind(index, v.toString());
    }
}

// "WARNING : NKSettingsDB : <function> - cannot <what>: <SQLite's message>"
void warnFailed(const char* function, const std::string& what, const nk::sqlite::Statement& st) {
    nk::warn("NKSettingsDB", function, "cannot " + what + ": " + st.errorMessage());
}

void printKeyNotFound(const std::string& key) {
    nk::rt().console().print("ERROR: [NKSettings DB] Key: " + key + " not found. Verify config file.");
}

// Held as a runtime service, so there is one listener per runtime however often the module value
// is built.
struct ExitHandler {
    explicit ExitHandler(nk::Runtime& runtime) : runtime(runtime) {
        id = runtime.service<nk::SystemEvents>().add([](const nk::SystemEvent& e) {
            if (e.type != nk::SystemEventType::ApplicationExit) return;
            // The global is looked up at exit and not when the listener is added, so the
            // connection in use at that moment is the one closed.
            if (auto db = nk::rt().global("db").as<nk::sqlite::Database>()) db->close();
        });
    }
    ~ExitHandler() {
        // The event service may already be gone when the runtime is torn down; then there is
        // nothing to remove.
        if (auto* events = runtime.findService<nk::SystemEvents>()) events->remove(id);
    }
    nk::Runtime& runtime;
    nk::SystemEvents::Id id = 0;
};

}  // namespace

nk::Value connection() {
    nk::Value db = nk::rt().global("db");
    // Anything in `db` that is not a database is treated as absent and replaced below.
    if (db.as<nk::sqlite::Database>()) return db;
    std::string error;
    auto opened = nk::sqlite::Database::open(NKDB::path(), &error);
    if (!opened) throw nk::Error("ERROR: [NKSettings DB] cannot open " + NKDB::path() + ": " + error);
    nk::rt().setGlobal("db", opened);
    return opened;
}

void init() {
    auto db = database();
    auto schema = db->prepare("CREATE TABLE IF NOT EXISTS settings (name TEXT PRIMARY KEY, value TEXT)");
    if (!schema.run()) {
        warnFailed("init", "create the settings table", schema);
        return;
    }
    nk::Value config = nk::rt().global("configNKSettings");
    if (!config.isTable()) return;
    std::size_t n = config.asTable()->length();
    for (std::size_t i = 1; i <= n; ++i) {
        nk::Value entry = config[double(i)];
        // OR IGNORE leaves an existing row alone, so a saved value survives later runs and only
        // new names get their default.
        auto st = db->prepare("INSERT OR IGNORE INTO settings (name, value) VALUES (?, ?)");
        bindValue(st, 1, entry["key"]);
        bindValue(st, 2, entry["defaultValue"]);
        // One default that fails does not keep the rest from being stored.
        if (!st.run()) warnFailed("init", "store the default of " + entry["key"].toString(), st);
    }
}

void save(const std::string& key, const nk::Value& value) {
    auto db = database();
    auto st = db->prepare("UPDATE settings SET value = ? WHERE name = ?");
    bindValue(st, 1, value);
    st.bind(2, key);
    if (!st.run()) {
        warnFailed("save", "save " + key, st);
        return;
    }
    // An UPDATE that matches no row still succeeds, so the missing key shows only in a change
    // count of 0. It is printed only when configNK has debug set.
    if (db->changes() == 0 && nk::get(nk::rt().global("configNK"), "debug").truthy()) printKeyNotFound(key);
}

nk::Value load(const std::string& key) {
    auto st = database()->prepare("SELECT value FROM settings WHERE name = ?");
    st.bind(1, key);
    if (!st.stepRow()) {
        // stepRow() is false both for an error and for no row, and failed() tells them apart.
        if (st.failed()) {
            warnFailed("load", "load " + key, st);
        } else {
            printKeyNotFound(key);
        }
        return {};
    }
    auto text = st.columnText(0);
    // A row holding NULL gives nil just as a missing row does, but without the message.
    return text ? nk::Value(*text) : nk::Value();
}

nk::Value moduleValue() {
    nk::rt().service<ExitHandler>();
    connection();
    init();
    auto m = nk::Table::make();
    m->set("init", nk::makeFunction([](const nk::Values&) {
        init();
        return nk::Values{};
    }, "NKSettingsDB.init"));
    m->set("save", nk::makeFunction([](const nk::Values& a) {
        save(nk::arg(a, 0).toString(), nk::arg(a, 1));
        return nk::Values{};
    }, "NKSettingsDB.save"));
    m->set("load", nk::makeFunction1([](const nk::Values& a) { return load(nk::arg(a, 0).toString()); },
                                     "NKSettingsDB.load"));
    return m;
}

}  // namespace NKSettingsDB
