#pragma once
// A thin SQLite connection: statements are prepared and their values bound as
// parameters, never spliced into the text. The connection is an nk::Object so
// a record (such as the global `db`) can hold it. Every call that can fail
// says so in its result, with SQLite's result code and message beside it.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Value.hpp"

namespace nk::sqlite {

class Database;

// SQLite's primary result codes that callers tell apart.
inline constexpr int kOk = 0;
inline constexpr int kError = 1;
inline constexpr int kCorrupt = 11;
inline constexpr int kMisuse = 21;
inline constexpr int kNotADatabase = 26;

// The storage class of a result column.
enum class ColumnKind { Null, Integer, Real, Text, Blob };

// One prepared statement; parameters are numbered from 1 as in SQLite. A
// statement whose text did not compile, or one of whose values did not bind,
// fails every step with the reason in errorMessage().
class Statement {
public:
    Statement(Statement&&) noexcept;
    Statement& operator=(Statement&&) = delete;
    ~Statement();

    Statement& bind(int index, const std::string& text);
    Statement& bindNull(int index);
    // Advances to the next row: true on a row, false when the rows are done
    // or the step failed (then failed() is true).
    [[nodiscard]] bool stepRow();
    // Runs to completion; true when it finished without error.
    [[nodiscard]] bool run();
    bool failed() const;
    // SQLite's primary result code of the first failure (0 when none) and its message.
    int resultCode() const;
    std::string errorMessage() const;

    // The current row's columns, numbered from 0.
    int columnCount() const;
    std::string columnName(int column) const;
    ColumnKind columnKind(int column) const;
    double columnNumber(int column) const;
    std::optional<std::string> columnText(int column) const;  // nothing for NULL

private:
    friend class Database;
    struct Handle;
    explicit Statement(std::unique_ptr<Handle> handle);
    std::unique_ptr<Handle> handle_;
};

class Database : public nk::Object {
public:
    // Opens (creating when absent) the database file, or an in-memory
    // database for ":memory:"; nullptr on failure, with SQLite's message and
    // primary result code when asked for.
    [[nodiscard]] static std::shared_ptr<Database> open(const std::filesystem::path& path,
                                                        std::string* error = nullptr, int* code = nullptr);
    ~Database() override;
    std::string typeName() const override { return "sqlite database"; }

    bool isOpen() const { return connection_ != nullptr; }
    void close();
    // A statement with `?` placeholders; check its steps' results.
    [[nodiscard]] Statement prepare(const std::string& sql);
    // Statements without parameters (schema); true when all of them ran.
    [[nodiscard]] bool execute(const std::string& sql);
    // Whether the file holds a database SQLite can read (a file of other
    // bytes opens, but fails on first use); the failure's code when not.
    [[nodiscard]] bool readable(int* code = nullptr);
    // Rows changed by the last statement.
    int changes() const;
    // The row id of the last successful INSERT on this connection (0 before any).
    std::int64_t lastInsertRowId() const;
    std::string lastError() const;

private:
    struct Connection;
    explicit Database(std::unique_ptr<Connection> connection);
    std::unique_ptr<Connection> connection_;
};

}  // namespace nk::sqlite
