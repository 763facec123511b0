/*
 * Stores script objects as rows of SQLite tables and reads them back as objects. `persistent`
 * declares a class, `hasP`, `hasOne` and `hasMany` add its columns and links, and
 * `establishConnection` has to come before the first statement. Writing goes from `save` through
 * `encoded` and an `Sql` to `run`; reading goes through `query`, whose rows `objects` turns into
 * records marked as stored. That mark decides whether a later `save` updates or inserts. Classes,
 * open databases and the trace sit in one `State` per runtime, so classes that name the same file
 * share a connection.
 */
#include "nkquarnlibrary/ExternalLibraries/RecordPersistence.hpp"

#include <algorithm>
#include <cctype>
#include <map>

#include "engine/core/Error.hpp"
#include "engine/core/Json.hpp"
#include "engine/core/Runtime.hpp"

namespace RecordPersistence {

namespace {

const char* const kMemory = ":memory:";

struct State {
    std::map<std::string, std::shared_ptr<nk::sqlite::Database>> connections;  // by file name
    std::map<std::string, RecordClassPtr> classes;
    Trace trace;
};
State& state() { return nk::rt().service<State>(); }

// Lua's names of the kinds of value, as declaration errors report them.
std::string kindOf(const nk::Value& v) {
    std::string t = ObjectModel::typeNameOf(v);
    return v.isObject() ? "userdata" : t;
}

// `wantText` asks for a string, otherwise a table is wanted: has_p without options reports "bad
// argument #2 to has_p (table expected, got nil)".
void checkArgument(const nk::Value& v, int position, const char* operation, bool wantText) {
    bool ok = wantText ? v.isString() : v.isTable();
    if (!ok) {
        throw nk::Error("bad argument #" + std::to_string(position) + " to " + operation + " (" +
                        (wantText ? "string" : "table") + " expected, got " + kindOf(v) + ")");
    }
}

std::string lower(std::string s) {
    // `tolower` is undefined for negative values other than EOF, hence the unsigned char for bytes
    // above 127.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The text a value is written as, or nothing for a value that is not written.
std::optional<std::string> encoded(const nk::Value& v) {
    // Booleans and tables are written as text (true as "true", a table as JSON), and `columnValue`
    // gives that text back. Such an attribute needs `coerce` and a conversion from "string" for
    // its rows to load. Nil, functions and objects are not written.
    switch (v.type()) {
        case nk::Value::Type::Number:
        case nk::Value::Type::String: return v.toString();
        case nk::Value::Type::Boolean: return std::string(v.asBool() ? "true" : "false");
        case nk::Value::Type::Table: return nk::json::encode(v);
        default: return std::nullopt;
    }
}

// Doubles each quote inside, as SQL asks: O'Neil becomes 'O''Neil'. Only the trace shows this
// text; the statement itself gets the value bound.
std::string literal(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out + "'";
}

// NULL becomes nil, so `build` gives the attribute its default when such a row is loaded. Kinds
// other than numbers are read as text.
nk::Value columnValue(const nk::sqlite::Statement& st, int i) {
    switch (st.columnKind(i)) {
        case nk::sqlite::ColumnKind::Null: return {};
        case nk::sqlite::ColumnKind::Integer:
        case nk::sqlite::ColumnKind::Real: return st.columnNumber(i);
        default: return st.columnText(i).value_or("");
    }
}

// A link's target has to be declared by `persistent` beforehand. The two errors tell a class known
// only to the object model from a name nobody declared.
RecordClassPtr lookUpLinked(const std::string& name) {
    RecordClassPtr linked = recordClass(name);
    if (linked) return linked;
    if (ObjectModel::findClass(name)) throw nk::Error("The class " + name + " has not a primary key.");
    throw nk::Error("Unknown class " + name);
}

}  // namespace

// The class is looked up by name at each call, so after a redeclaration the newer class of that
// name writes the record.
nk::Value Record::save() {
    return recordClass(classDef()->name())->save(std::static_pointer_cast<Record>(shared_from_this()));
}

int Record::remove() { return recordClass(classDef()->name())->remove(std::static_pointer_cast<Record>(shared_from_this())); }

// Only the codes listed are found. An extended SQLite code such as 2067 (19 + 8 * 256) is not
// reduced to its primary code 19 and gives "Unknown error".
std::string resultMessage(int code) {
    static const std::map<int, const char*> messages = {
        {0, "Successful result"},
        {1, "SQL error or missing database"},
        {2, "Internal logic error in SQLite"},
        {3, "Access permission denied"},
        {4, "Callback routine requested an abort"},
        {5, "The database file is locked"},
        {6, "A table in the database is locked"},
        {7, "A malloc() failed"},
        {8, "Attempt to write a readonly database"},
        {9, "Operation terminated by sqlite3_interrupt("},
        {10, "Some kind of disk I/O error occurred"},
        {11, "The database disk image is malformed"},
        {12, "Unknown opcode in sqlite3_file_control()"},
        {13, "Insertion failed because database is full"},
        {14, "Unable to open the database file"},
        {15, "Database lock protocol error"},
        {16, "Database is empty"},
        {17, "The database schema changed"},
        {18, "String or BLOB exceeds size limit"},
        {19, "Abort due to constraint violation"},
        {20, "Data type mismatch"},
        {21, "Library used incorrectly"},
        {22, "Uses OS features not supported on host"},
        {23, "Authorization denied"},
        {24, "Auxiliary database format error"},
        {25, "2nd parameter to sqlite3_bind out of range"},
        {26, "File opened that is not a database file"},
        {27, "Notifications from sqlite3_log()"},
        {28, "Warnings from sqlite3_log()"},
        {100, "sqlite3_step() has another row ready"},
        {101, "sqlite3_step() has finished executing"},
    };
    auto it = messages.find(code);
    return it == messages.end() ? "Unknown error" : it->second;
}

// One statement: the text SQLite runs (with `?` placeholders), the text the
// trace shows (the values as literals) and the values bound in order.
struct RecordClass::Sql {
    // Both texts grow together. Adding `equals("id", "7")` appends id=? to `text`, id='7' to
    // `shown` and "7" to `values`; the order of the values has to match that of the placeholders.
    std::string text, shown;
    std::vector<std::string> values;

    static Sql plain(const std::string& text) { return {text, text, {}}; }
    Sql& add(const std::string& sqlPart) {
        text += sqlPart;
        shown += sqlPart;
        return *this;
    }
    Sql& value(const std::string& v) {
        text += "?";
        shown += literal(v);
        values.push_back(v);
        return *this;
    }
    // column=value
    Sql& equals(const std::string& column, const std::string& v) { return add(column + "=").value(v); }
};

// Without a file name the key is the in-memory database, so classes that name no file share one.
// Null when the class was never bound or its database has been closed since.
std::shared_ptr<nk::sqlite::Database> RecordClass::connection() const {
    if (!bound_) return nullptr;
    auto& connections = state().connections;
    auto it = connections.find(file_.value_or(kMemory));
    return it == connections.end() ? nullptr : it->second;
}

std::shared_ptr<nk::sqlite::Database> RecordClass::requireConnection() const {
    auto db = connection();
    if (!db) throw nk::Error("No connection for class " + name());
    return db;
}

std::shared_ptr<nk::sqlite::Database> RecordClass::establishConnection(const std::string& driver,
                                                                         const std::optional<std::string>& fileName) {
    if (driver != "sqlite3") throw nk::Error("Failed to establish_connection: unknown driver " + driver);
    // Both fields are set before the lookup because `connection` reads them; a file another class
    // has already opened is then reused.
    file_ = fileName;
    bound_ = true;
    if (auto open = connection()) return open;
    std::string message;
    int code = 0;
    auto db = nk::sqlite::Database::open(file_.value_or(kMemory), &message, &code);
    if (!db) {
        throw nk::Error("Failed to establish_connection: Code: " + std::to_string(code) + ", Message: " + message);
    }
    // Only a database that did open enters the map. After a failure the class is bound but has no
    // connection, and its statements throw until an attempt succeeds.
    state().connections[file_.value_or(kMemory)] = db;
    return db;
}

// Closes the database for every class bound to the same file, since they share the map's entry.
// The classes stay bound, so one of them opening the file again reconnects the others too.
int RecordClass::closeConnection() {
    auto db = connection();
    if (!db) return 0;
    db->close();
    state().connections.erase(file_.value_or(kMemory));
    return 0;
}

void RecordClass::run(const Sql& sql) {
    auto db = requireConnection();
    // The trace comes before the statement is prepared, so a statement that fails has been shown
    // as well.
    if (auto& trace = state().trace) trace("#", sql.shown);
    auto st = db->prepare(sql.text);
    // SQLite numbers its parameters from 1, so values[0] goes to parameter 1.
    for (std::size_t i = 0; i < sql.values.size(); ++i) st.bind(static_cast<int>(i + 1), sql.values[i]);
    if (!st.run()) {
        throw nk::Error("exec failed: " + std::to_string(st.resultCode()) + " - " + resultMessage(st.resultCode()));
    }
}

RowCursor RecordClass::query(const Sql& sql) {
    auto db = requireConnection();
    if (auto& trace = state().trace) trace("#", sql.shown);
    auto st = db->prepare(sql.text);
    for (std::size_t i = 0; i < sql.values.size(); ++i) st.bind(static_cast<int>(i + 1), sql.values[i]);
    // The rows are all read before the cursor is returned, so a failure halfway throws here and
    // the cursor does not depend on the statement any more.
    std::vector<nk::TablePtr> rows;
    while (st.stepRow()) {
        auto row = nk::Table::make();
        for (int c = 0; c < st.columnCount(); ++c) row->set(st.columnName(c), columnValue(st, c));
        rows.push_back(row);
    }
    if (st.failed()) {
        throw nk::Error("exec failed: " + std::to_string(st.resultCode()) + " - " + resultMessage(st.resultCode()));
    }
    return RowCursor(std::move(rows));
}

RecordCursor RecordClass::objects(const Sql& sql) {
    RowCursor rows = query(sql);
    std::vector<RecordPtr> found;
    for (auto row = rows.next(); row; row = rows.next()) {
        // The cast holds because the factory set in `persistent` makes each object of this class a
        // Record. Columns that match no attribute are dropped by `build`.
        auto object = std::static_pointer_cast<Record>(kit_->build(row));
        // The row exists already, so the next `save` has to update it rather than insert a second
        // one.
        object->stored_ = true;
        found.push_back(object);
    }
    return RecordCursor(std::move(found));
}

int RecordClass::execute(const std::string& sql) {
    run(Sql::plain(sql));
    return 0;
}

RowCursor RecordClass::nrows(const std::string& sql) { return query(Sql::plain(sql)); }

RecordCursor RecordClass::findBySql(const std::string& sql) { return objects(Sql::plain(sql)); }

RecordCursor RecordClass::find(const nk::Value& keyOrCondition) {
    Sql sql = Sql::plain("select * from " + table_);
    if (keyOrCondition.isNil()) return objects(sql);
    // The key type is tried before the condition. With number keys, 5 looks for the key and "score
    // > 3" is a condition; with string keys, any string the type accepts is a key and does not get
    // read as a condition. The key type has to be one that `encoded` can write.
    if (ObjectModel::isOfType(keyOrCondition, keyType_)) {
        return objects(sql.add(" where ").equals(key_, *encoded(keyOrCondition)));
    }
    // The condition becomes part of the SQL as it stands, so the caller quotes the literals in it.
    if (keyOrCondition.isString()) return objects(sql.add(" where " + keyOrCondition.asString()));
    throw nk::Error("bad argument #2 to find (number or string expected)");
}

RecordCursor RecordClass::findBy(const std::string& column, const nk::Value& value) {
    auto text = encoded(value);
    if (!text) throw nk::Error("Cannot find without a value");
    // `equals` returns a reference to the temporary `Sql`, which lives until `objects` has
    // returned; the cursor keeps nothing of it.
    return objects(Sql::plain("select * from " + table_ + " where ").equals(column, *text));
}

double RecordClass::getNumberOfRow(const std::string& condition) {
    // The alias gives the count a column name under which the row can be read below.
    std::string text = "select COUNT(*) AS count from " + table_;
    if (!condition.empty()) text += " where " + condition;
    RowCursor rows = query(Sql::plain(text));
    auto first = rows.next();
    return first ? first->get("count").asNumber() : 0;
}

RecordPtr RecordClass::newObject(const nk::TablePtr& values) {
    return std::static_pointer_cast<Record>(kit_->build(values));
}

nk::Value RecordClass::save(const RecordPtr& object) {
    std::vector<std::pair<std::string, std::string>> columns;
    for (const auto& name : persisted_) {
        // An attribute without a writable value is left out: an insert leaves its column to the
        // table's default, and an update leaves the column as it was.
        if (auto text = encoded(object->get(name))) columns.emplace_back(name, *text);
    }
    if (object->stored_) {
        // Sorting by column name makes the update's text independent of the order in which
        // attributes were declared; the names in `persisted_` are unique, so the values do not
        // affect the order.
        std::sort(columns.begin(), columns.end());
        Sql sql = Sql::plain("update " + table_ + " set ");
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (i) sql.add(",");
            sql.equals(columns[i].first, columns[i].second);
        }
        nk::Value key = object->get(key_);
        // The row is found by the key the object holds now, so the key of a stored object must
        // stay the one it was loaded or inserted with.
        run(sql.add(" where ").equals(key_, encoded(key).value_or("")));
    } else {
        Sql sql = Sql::plain("insert into " + table_ + " (");
        for (std::size_t i = 0; i < columns.size(); ++i) sql.add((i ? ",'" : "'") + columns[i].first + "'");
        sql.add(") values (");
        // Runs over the columns in the same order as the name list above, so each value lines up
        // with its column.
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (i) sql.add(",");
            sql.value(columns[i].second);
        }
        run(sql.add(")"));
        // Read before the queued records are saved, since their inserts on the same connection
        // would change the last row id. Only the type "number" itself takes the key from the
        // database; with another key type the object has to bring its own.
        if (keyType_ == "number") object->set(key_, static_cast<double>(requireConnection()->lastInsertRowId()));
        // Set only once the insert has succeeded, so an object whose insert threw is inserted
        // again at the next `save`.
        object->stored_ = true;
    }
    // The queue is emptied before the owned records are saved: if one of them has this object in
    // its own queue, the save that comes back finds nothing left and the chain ends.
    auto queued = std::move(object->queued_);
    object->queued_.clear();
    for (auto& [owned, backLink] : queued) {
        owned->set(backLink, nk::Value(object));  // the owner has its key now
        recordClass(owned->classDef()->name())->save(owned);
    }
    return object->get(key_);
}

int RecordClass::remove(const RecordPtr& object) {
    // The result is 0 whether or not a row had that key; only a failing statement throws.
    run(Sql::plain("delete from " + table_ + " where ").equals(key_, encoded(object->get(key_)).value_or("")));
    return 0;
}

RecordPtr RecordClass::create(const nk::TablePtr& values) {
    RecordPtr object = newObject(values);
    save(object);
    return object;
}

std::vector<RecordPtr> RecordClass::createAll(const std::vector<nk::TablePtr>& records) {
    std::vector<RecordPtr> made;
    // Each record is a statement of its own, with no transaction opened here. If the third of five
    // throws, the first two have already been inserted.
    for (const auto& r : records) made.push_back(create(r));
    return made;
}

void RecordClass::hasP(const nk::Value& name, const nk::Value& options) {
    checkArgument(name, 1, "has_p", true);
    checkArgument(options, 2, "has_p", false);
    ObjectModel::Attribute a;
    a.name = name.asString();
    a.access = options["is"].asString("rw");
    a.type = options["isa"].asString("string");
    a.defaultValue = options["default"];
    a.coerce = options["coerce"].truthy();
    kit_->addAttribute(std::move(a));
    // Declaring an attribute again replaces it in the kit but lists its column once; a second
    // entry would put the column twice into the insert.
    if (std::find(persisted_.begin(), persisted_.end(), name.asString()) == persisted_.end()) {
        persisted_.push_back(name.asString());
    }
}

// Has_one "Person" links to class Person under its table name, person, and keeps the key in the
// column person_id. Has_one "owner" with class_name "Person" names the link owner, but the column
// is still person_id unless foreign_key is given, so two links to one class need different foreign
// keys.
void RecordClass::hasOne(const nk::Value& name, const nk::Value& options) {
    checkArgument(name, 1, "has_one", true);
    checkArgument(options, 2, "has_one", false);
    nk::Value className = options["class_name"];
    RecordClassPtr linked = lookUpLinked(className.asString(name.asString()));
    std::string foreignKey = options["foreign_key"].asString(linked->table_ + "_" + linked->key_);
    hasP(foreignKey, nk::Table::record({{"isa", linked->keyType_}}));
    std::string link = className.isNil() ? linked->table_ : name.asString();
    // The hooks live in this class's kit. A strong pointer would let two classes that link to each
    // other keep one another alive.
    std::weak_ptr<RecordClass> weakLinked = linked;
    kit_->addComputed(link, {[foreignKey, weakLinked](ObjectModel::Instance& self) -> nk::Value {
                                 // Each read of the link with a key runs a select and builds a new
                                 // object, so changes made to an object read earlier do not show
                                 // in the next one unless they were saved.
                                 nk::Value key = self.get(foreignKey);
                                 auto target = weakLinked.lock();
                                 if (key.isNil() || !target) return {};
                                 return nk::Value(target->find(key).next());
                             },
                             [foreignKey, weakLinked, link](ObjectModel::Instance& self, const nk::Value& value) {
                                 auto target = weakLinked.lock();
                                 auto object = value.as<Record>();
                                 // `isA` compares the definition itself, so a record of a class
                                 // since redeclared under the same name is refused. Nil is refused
                                 // as well.
                                 if (!target || !object || !object->isA(*target->kit_)) {
                                     throw nk::Error("Not an object of class " +
                                                     (target ? target->name() : std::string("?")) + " (got " +
                                                     ObjectModel::typeNameOf(value) + ") for " + link);
                                 }
                                 // Only the key is kept. A target not yet inserted under a number
                                 // key has none to give, so it is saved first or assigned through
                                 // the owner's has_many list.
                                 self.set(foreignKey, object->get(target->key_));
                             }});
    // The latest has_one wins; `hasMany` uses this name as the way back to the owner.
    toOneLink_ = link;
}

// Without class_name the name is the owned class, and the link is its table name with an s: Score
// gives scores. With class_name the name is the link itself.
void RecordClass::hasMany(const nk::Value& name, const nk::Value& options) {
    checkArgument(name, 1, "has_many", true);
    checkArgument(options, 2, "has_many", false);
    nk::Value className = options["class_name"];
    RecordClassPtr owned = lookUpLinked(className.asString(name.asString()));
    std::string link = className.isNil() ? owned->table_ + "s" : name.asString();
    std::weak_ptr<RecordClass> weakOwned = owned, weakOwner = std::static_pointer_cast<RecordClass>(shared_from_this());
    kit_->addComputed(link, {[weakOwned, weakOwner](ObjectModel::Instance& self) -> nk::Value {
                                 auto ownedClass = weakOwned.lock();
                                 auto owner = weakOwner.lock();
                                 auto list = nk::Table::make();
                                 if (!ownedClass || !owner) return list;
                                 // The column is made of the owner's table and key, such as
                                 // person_id, so the owned table has to have one of that name. An
                                 // owner without a key makes `findBy` throw.
                                 RecordCursor found = ownedClass->findBy(owner->table_ + "_" + owner->key_,
                                                                         self.get(owner->key_));
                                 for (auto o = found.next(); o; o = found.next()) list->append(nk::Value(o));
                                 return list;
                             },
                             [weakOwned, weakOwner](ObjectModel::Instance& self, const nk::Value& value) {
                                 auto ownedClass = weakOwned.lock();
                                 auto owner = weakOwner.lock();
                                 if (!ownedClass || !owner) return;
                                 auto list = value.isTable() ? value.asTable() : nullptr;
                                 // Extra keys make the entries outnumber the length: two objects
                                 // plus a named field give 3 entries against a length of 2, and
                                 // the list is refused.
                                 if (!list || list->length() != list->entries().size()) {
                                     throw nk::Error("Not an array of object");
                                 }
                                 // Looked up when the list is assigned, so the owned class may
                                 // declare its has_one after this has_many.
                                 std::string backLink =
                                     ownedClass->toOneLink_.empty() ? owner->table_ : ownedClass->toOneLink_;
                                 auto& me = static_cast<Record&>(self);
                                 for (std::size_t i = 1; i <= list->length(); ++i) {
                                     nk::Value element = list->get(static_cast<double>(i));
                                     auto object = element.as<Record>();
                                     if (!object || !object->isA(*ownedClass->kit_)) {
                                         throw nk::Error("Not an object of class " + ownedClass->name() + " (got " +
                                                         ObjectModel::typeNameOf(element) + ")");
                                     }
                                     // A stored owner has its key already and is linked at once; a
                                     // new one is linked by `save` after its insert. Either way
                                     // the object is written only when the owner is saved. Records
                                     // linked earlier are not unlinked by a new list.
                                     if (me.stored()) object->set(backLink, nk::Value(me.shared_from_this()));
                                     me.queued_.emplace_back(object, backLink);
                                 }
                             }});
}

RecordClassPtr persistent(const nk::Value& className, const nk::Value& options) {
    checkArgument(className, 1, "persistent", true);
    if (!options.isNil()) checkArgument(options, 2, "persistent", false);
    auto cls = RecordClassPtr(new RecordClass());
    cls->kit_ = ObjectModel::declareClass(className.asString());
    cls->kit_->setFactory([](ObjectModel::ClassPtr c) { return std::make_shared<Record>(std::move(c)); });
    cls->key_ = options["primary_key"].asString("id");
    cls->keyType_ = options["primary_key_type"].asString("number");
    std::string table = className.asString();
    // Dots would separate a schema from a table in SQL: Game.Score becomes Game_Score and then
    // game_score. A table_name given in the options is put in lower case too.
    std::replace(table.begin(), table.end(), '.', '_');
    cls->table_ = lower(options["table_name"].asString(table));
    ObjectModel::Attribute key;
    // The key has no default, so a new object's key stays nil until the caller or the insert gives
    // it one.
    key.name = cls->key_;
    key.type = cls->keyType_;
    cls->kit_->addAttribute(std::move(key));
    cls->persisted_.push_back(cls->key_);
    state().classes[className.asString()] = cls;
    // Has to follow `declareClass`, which binds the same global to the kit's class; scripts are to
    // find the record class there.
    nk::rt().setGlobal(className.asString(), nk::Value(cls));
    return cls;
}

RecordClassPtr recordClass(const std::string& name) {
    auto& classes = state().classes;
    auto it = classes.find(name);
    return it == classes.end() ? nullptr : it->second;
}

// An empty function turns the trace off, as `run` and `query` test it before the call.
void setTrace(Trace trace) { state().trace = std::move(trace); }

void load() {
    nk::rt().setGlobal("persistent", nk::Value(nk::makeFunction1([](const nk::Values& a) {
        return nk::Value(persistent(nk::arg(a, 0), nk::arg(a, 1)));
    }, "persistent")));
}

// Reads the global that `load` sets, so `load` has to run first.
nk::Value moduleValue() {
    return nk::Table::record({{"persistent", nk::rt().global("persistent")}});
}

}  // namespace RecordPersistence
