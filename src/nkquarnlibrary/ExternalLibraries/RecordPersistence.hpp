#pragma once
// RecordPersistence (module "nkquarnlibrary.ExternalLibraries.RecordPersistence"):
// a small object-relational layer over SQLite. A record class, declared with
// `persistent`, is bound to one table of one database file; its persisted
// attributes are the table's columns. Objects are written with INSERT or
// UPDATE, read back by key, by a column's value, by a condition or by any
// SELECT, counted and deleted; classes link to one or many objects of another.
//
// Every value is bound to its statement, never spliced into the text; the
// trace still receives the statement as text with the values as quoted
// literals. Conditions and SELECT texts come from code only. The layer never
// creates a table. Every failure throws nk::Error with the message.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/db/Sqlite.hpp"
#include "nkquarnlibrary/ExternalLibraries/ObjectModel.hpp"

namespace RecordPersistence {

inline constexpr const char* kModulePath = "nkquarnlibrary.ExternalLibraries.RecordPersistence";

// The message of an SQLite result code ("Successful result", ...).
std::string resultMessage(int code);

// An object of a record class: its attributes, whether it is stored, and the
// owned objects to save after its next save.
class Record : public ObjectModel::Instance {
public:
    using ObjectModel::Instance::Instance;
    bool stored() const { return stored_; }
    // `save` and `delete` of the object's own class.
    nk::Value save();
    int remove();

private:
    friend class RecordClass;
    bool stored_ = false;
    std::vector<std::pair<std::shared_ptr<Record>, std::string>> queued_;  // (object, back-link name)
};
using RecordPtr = std::shared_ptr<Record>;

// The results of a query, one on each call to next(), nothing after the last.
template <class T>
class Cursor {
public:
    explicit Cursor(std::vector<T> items = {}) : items_(std::move(items)) {}
    T next() { return position_ < items_.size() ? items_[position_++] : T{}; }

private:
    std::vector<T> items_;
    std::size_t position_ = 0;
};
using RecordCursor = Cursor<RecordPtr>;
using RowCursor = Cursor<nk::TablePtr>;  // column name -> value, NULL columns absent

class RecordClass;
using RecordClassPtr = std::shared_ptr<RecordClass>;

class RecordClass : public nk::Object {
public:
    std::string typeName() const override { return "record class " + name(); }
    const std::string& name() const { return kit_->name(); }
    const std::string& tableName() const { return table_; }
    const std::string& primaryKey() const { return key_; }
    const std::string& primaryKeyType() const { return keyType_; }
    const std::vector<std::string>& persistedAttributes() const { return persisted_; }
    const ObjectModel::ClassPtr& kitClass() const { return kit_; }

    // The declaration entries: `has_p` takes the kit's attribute options
    // {is, isa, default, coerce}; `has_one` {class_name, foreign_key};
    // `has_many` {class_name}.
    void hasP(const nk::Value& name, const nk::Value& options);
    void hasOne(const nk::Value& name, const nk::Value& options);
    void hasMany(const nk::Value& name, const nk::Value& options);

    // Binds the class to the file (none: the shared in-memory database),
    // opening it unless a connection to it is open.
    std::shared_ptr<nk::sqlite::Database> establishConnection(const std::string& driver = "sqlite3",
                                                              const std::optional<std::string>& fileName = {});
    // Closes the file's connection for every class bound to it; 0.
    int closeConnection();
    std::shared_ptr<nk::sqlite::Database> connection() const;

    int execute(const std::string& sql);
    RowCursor nrows(const std::string& sql);
    RecordCursor findBySql(const std::string& sql);
    // All rows; the row of a key value; or the rows meeting a condition text.
    RecordCursor find(const nk::Value& keyOrCondition = {});
    // The finder of a column ("find_by_" + column).
    RecordCursor findBy(const std::string& column, const nk::Value& value);
    double getNumberOfRow(const std::string& condition = "");

    // A new object (not stored) from a record of values.
    RecordPtr newObject(const nk::TablePtr& values = nullptr);
    nk::Value save(const RecordPtr& object);
    int remove(const RecordPtr& object);  // the `delete` operation
    RecordPtr create(const nk::TablePtr& values);
    std::vector<RecordPtr> createAll(const std::vector<nk::TablePtr>& records);

private:
    friend RecordClassPtr persistent(const nk::Value&, const nk::Value&);
    struct Sql;
    void run(const Sql& sql);
    RowCursor query(const Sql& sql);
    RecordCursor objects(const Sql& sql);
    std::shared_ptr<nk::sqlite::Database> requireConnection() const;

    ObjectModel::ClassPtr kit_;
    std::string key_ = "id", keyType_ = "number", table_;
    std::vector<std::string> persisted_;
    std::optional<std::string> file_;
    bool bound_ = false;
    std::string toOneLink_;  // the name by which to-many links of other classes set it
};

// Declares a record class (options {primary_key, primary_key_type,
// table_name}), reachable as the global of its name.
RecordClassPtr persistent(const nk::Value& className, const nk::Value& options = {});
// The declared record class of that name, or null.
RecordClassPtr recordClass(const std::string& name);

// Called with "#" and each statement's text before `execute`, `nrows` and
// `find_by_sql` run it; none by default.
using Trace = std::function<void(const std::string& mark, const std::string& statement)>;
void setTrace(Trace trace);

// {persistent, setTrace}; loading the module also binds the global `persistent`.
void load();
nk::Value moduleValue();

}  // namespace RecordPersistence
