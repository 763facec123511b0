#pragma once
// A thin SQLite connection: statements are prepared and their values bound as
// parameters, never spliced into the text. The connection is an nk::Object so
// a record (such as the global `db`) can hold it.
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Value.hpp"

namespace nk::sqlite {

class Database;

// One prepared statement; parameters are numbered from 1 as in SQLite.
class Statement {
public:
    Statement(Statement&&) noexcept;
    Statement& operator=(Statement&&) = delete;
    ~Statement();

    Statement& bind(int index, const std::string& text);
    Statement& bindNull(int index);
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step();
    // Runs to completion; true when it finished without error.
    bool run();
    std::optional<std::string> columnText(int column) const;  // nothing for NULL

private:
    friend class Database;
    Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
    sqlite3* db_;
    sqlite3_stmt* stmt_;
};

class Database : public nk::Object {
public:
    // Opens (creating when absent) the database file; nullptr on failure.
    static std::shared_ptr<Database> open(const std::filesystem::path& path, std::string* error = nullptr);
    ~Database() override;
    std::string typeName() const override { return "sqlite database"; }

    bool isOpen() const { return db_ != nullptr; }
    void close();
    // A statement with `?` placeholders; throws nk::Error with SQLite's message when it does not compile.
    Statement prepare(const std::string& sql);
    // Statements without parameters (schema).
    bool execute(const std::string& sql);
    // Rows changed by the last statement.
    int changes() const;
    std::string lastError() const;

private:
    explicit Database(sqlite3* db) : db_(db) {}
    sqlite3* db_;
};

}  // namespace nk::sqlite
