/*
 * Wraps SQLite's C calls in owning objects: a Database holds the connection and hands out
 * Statements, each with its own compiled text and error state. Callers prepare, bind the values,
 * then step. The first failure is stored in the statement and turns later binds and steps into
 * no-ops, so a chain of calls needs one check at its end.
 */
#include "engine/db/Sqlite.hpp"

#include <sqlite3.h>

namespace nk::sqlite {

struct Database::Connection {
    sqlite3* db;
    // sqlite3_close_v2 waits for statements not yet finalized, so a Statement may outlive close()
    // and the Database, and its db pointer stays usable until then.
    ~Connection() { sqlite3_close_v2(db); }
};

struct Statement::Handle {
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;  // null when the text did not compile
    int failure = SQLITE_OK;
    std::string message;

    ~Handle() { sqlite3_finalize(stmt); }
    void fail(int code) {
        if (failure != SQLITE_OK) return;  // the first failure is the cause
        failure = code;
        // Copied at once, because the next call on the connection can replace SQLite's message.
        message = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    }
};

Statement::Statement(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
// A moved-from statement has no handle left and can only be destroyed.
Statement::Statement(Statement&&) noexcept = default;
Statement::~Statement() = default;

Statement& Statement::bind(int index, const std::string& text) {
    if (!failed()) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's string may go right after.
        // Bind before the first stepRow(): SQLite refuses values for a statement already stepped,
        // and nothing here resets one.
        int rc = sqlite3_bind_text(handle_->stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        if (rc != SQLITE_OK) handle_->fail(rc);
    }
    return *this;
}

Statement& Statement::bindNull(int index) {
    if (!failed()) {
        int rc = sqlite3_bind_null(handle_->stmt, index);
        if (rc != SQLITE_OK) handle_->fail(rc);
    }
    return *this;
}

// Stop at the first false: SQLite starts a finished statement over on the next step.
bool Statement::stepRow() {
    if (failed()) return false;
    int rc = sqlite3_step(handle_->stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) handle_->fail(rc);
    return false;
}

bool Statement::run() {
    while (stepRow()) {
    }
    return !failed();
}

bool Statement::failed() const { return handle_->failure != SQLITE_OK; }
int Statement::resultCode() const { return handle_->failure; }
std::string Statement::errorMessage() const { return handle_->message; }

std::optional<std::string> Statement::columnText(int column) const {
    if (failed()) return std::nullopt;
    // The text is fetched before its byte count, as the fetch may convert the value and change the
    // count. SQLite's pointer lasts only until the next step, hence the copy.
    const unsigned char* text = sqlite3_column_text(handle_->stmt, column);
    if (!text) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<std::size_t>(sqlite3_column_bytes(handle_->stmt, column)));
}

Database::Database(std::unique_ptr<Connection> connection) : connection_(std::move(connection)) {}

std::shared_ptr<Database> Database::open(const std::filesystem::path& path, std::string* error) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a connection, which holds the message and must be
        // closed, in that order.
        if (error) *error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return nullptr;
    }
    return std::shared_ptr<Database>(new Database(std::unique_ptr<Connection>(new Connection{db})));
}

Database::~Database() = default;

void Database::close() { connection_.reset(); }

Statement Database::prepare(const std::string& sql) {
    auto handle = std::make_unique<Statement::Handle>();
    if (!connection_) {
        handle->fail(SQLITE_MISUSE);
        handle->message = "the database is closed";
        return Statement(std::move(handle));
    }
    handle->db = connection_->db;
    // Compiles only the first statement of the text; execute() runs several.
    int rc = sqlite3_prepare_v2(connection_->db, sql.c_str(), -1, &handle->stmt, nullptr);
    if (rc != SQLITE_OK) handle->fail(rc);
    return Statement(std::move(handle));
}

bool Database::execute(const std::string& sql) {
    return connection_ && sqlite3_exec(connection_->db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool Database::readable() {
    // Reading the schema makes SQLite read the file's header.
    auto schema = prepare("SELECT count(*) FROM sqlite_master");
    return schema.run();
}

int Database::changes() const { return connection_ ? sqlite3_changes(connection_->db) : 0; }

std::string Database::lastError() const { return connection_ ? sqlite3_errmsg(connection_->db) : "the database is closed"; }

}  // namespace nk::sqlite
