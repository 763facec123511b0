// The record persistence on a real database file: table names, INSERT then
// UPDATE, omitted values, quotes, the two column types, empty tables, shared
// connections and the statement texts the trace sees; then its error texts.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Error.hpp"
#include "engine/db/Sqlite.hpp"
#include "nkquarnlibrary/ExternalLibraries/RecordPersistence.hpp"
#include "nkquarnlibrary/NKDB.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "src/nkquarnlibrary/PersistenceTestSupport.hpp"
#include "src/StartupFixture.hpp"

namespace {

using RecordPersistence::RecordClassPtr;
using RecordPersistence::RecordPtr;

// The literals join into one text that runs as a single script. In SQLite an INTEGER PRIMARY KEY
// left out of an insert is filled in by the database, starting at 1 in an empty table, and the
// tests rely on these keys.
const char* const kSchema =
    "CREATE TABLE things (id INTEGER PRIMARY KEY, name TEXT, data TEXT, flag TEXT, n INTEGER);"
    "CREATE TABLE others (id INTEGER PRIMARY KEY, name TEXT);"
    "CREATE TABLE children (id INTEGER PRIMARY KEY, name TEXT, things_id INTEGER);"
    "CREATE TABLE savedgames (id INTEGER PRIMARY KEY, equipped_vehicle TEXT, equipped_weapon TEXT,"
    " equipped_sideweapon TEXT, unlocked_vehicles TEXT, unlocked_weapons TEXT, unlocked_sideweapons TEXT,"
    " notviewed_vehicles TEXT, notviewed_weapons TEXT, notviewed_sideweapons TEXT);";

// The helpers are public because the cases are lambdas outside the class that reach the fixture
// through a reference.
class RecordsBase : public startuptest::StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        NKRequire::require(NKDB::kModulePath);
        auto db = nk::sqlite::Database::open(file());
        // CREATE TABLE fails on a table that already exists, so each test needs to start without
        // an old records.db. A fatal failure here also keeps gtest from running the test body.
        ASSERT_TRUE(db && db->execute(kSchema)) << (db ? db->lastError() : "no database");
        // Installed after the schema has run, so statements begins empty and its indexes count
        // from the test's own first statement. The closure holds this fixture and must not be
        // called after it is gone.
        RecordPersistence::setTrace([this](const std::string& mark, const std::string& sql) {
            EXPECT_EQ(mark, "#");
            statements.push_back(sql);
        });
    }

public:
    // Each call names the same file, so the class under test and the helpers below see each
    // other's rows through separate handles.
    std::string file() { return persistence_test::pathOf("records.db").string(); }

    // A class on `things`: name (text), data (serializable), flag (bool), n (number).
    RecordClassPtr things(const char* className = "Things") {
        // The table_name option detaches the table from the class name, which lets one test put
        // two classes on the same table.
        auto c = RecordPersistence::persistent(className, nk::Table::record({{"table_name", "things"}}));
        c->establishConnection("sqlite3", file());
        // name and data have defaults and so appear in an insert even when a test does not set
        // them; flag and n have none and are left out until given a value.
        c->hasP("name", nk::Table::record({{"isa", "string"}, {"default", "unnamed"}}));
        // With coerce, text from the column is decoded into a record on reading; without it a
        // string would be refused as the wrong type.
        c->hasP("data", nk::Table::record({{"isa", "serializable"}, {"coerce", true},
                                           {"default", nk::Table::record({{"fallback", true}})}}));
        c->hasP("flag", nk::Table::record({{"isa", "bool"}, {"coerce", true}}));
        c->hasP("n", nk::Table::record({{"isa", "number"}}));
        return c;
    }

    // The raw text of a column of a row, or "NULL".
    std::string column(const std::string& table, const std::string& col, int id) {
        // Reads through a handle of its own, past the record classes, so it shows what is really
        // stored and adds nothing to statements.
        auto db = nk::sqlite::Database::open(file());
        auto st = db->prepare("select " + col + " from " + table + " where id=?");
        // The key is bound as text, but SQLite compares it as a number because the column is an
        // integer one. Parameters count from 1, result columns from 0.
        st.bind(1, std::to_string(id));
        // A missing row and a null column give different texts, so a test cannot mistake one for
        // the other.
        if (!st.stepRow()) return "no row";
        return st.columnText(0).value_or("NULL");
    }
    // Writes raw SQL past the record classes, which lets a test store column texts that a save
    // would not produce. It is not traced.
    void put(const std::string& sql) {
        auto db = nk::sqlite::Database::open(file());
        ASSERT_TRUE(db->execute(sql)) << db->lastError();
    }

    // The SQL texts the trace has seen, oldest first; tests index it directly or clear it before
    // the step they care about.
    std::vector<std::string> statements;
};

struct RecordCase {
    const char* name;
    // A plain lambda has no fixture of its own, so the running test hands itself in.
    std::function<void(RecordsBase&)> check;
};

class RecordCases : public RecordsBase, public ::testing::WithParamInterface<RecordCase> {};

}  // namespace

TEST_P(RecordCases, Behave) { GetParam().check(*this); }

INSTANTIATE_TEST_SUITE_P(
    Records, RecordCases,
    ::testing::Values(
        RecordCase{"TableNamesAreLowerCasedWithDotsAsUnderscores",
                   [](RecordsBase&) {
                       EXPECT_EQ(RecordPersistence::persistent("SavedGames")->tableName(), "savedgames");
                       // The dot becomes an underscore in a name derived from the class, but stays
                       // in one given through table_name, as My.Table below shows; both are
                       // lower-cased.
                       EXPECT_EQ(RecordPersistence::persistent("Shop.Item")->tableName(), "shop_item");
                       EXPECT_EQ(RecordPersistence::persistent("Product")->tableName(), "product");
                       auto named = RecordPersistence::persistent("X", nk::Table::record({{"table_name", "My.Table"}}));
                       EXPECT_EQ(named->tableName(), "my.table");
                       EXPECT_EQ(named->primaryKey(), "id");
                   }},
        RecordCase{"TheFirstSaveInsertsWithKeyOneAndTheNextUpdates",
                   [](RecordsBase& t) {
                       auto c = t.things();
                       // Creating the object sends no SQL; it counts as stored only after the
                       // save, and that decides between INSERT and UPDATE.
                       auto o = c->newObject(nk::Table::record({{"name", "a"}, {"n", 7}}));
                       EXPECT_EQ(c->save(o), nk::Value(1));
                       EXPECT_TRUE(o->stored());
                       o->set("name", "b");
                       c->save(o);
                       EXPECT_EQ(c->getNumberOfRow(), 1);
                       // The insert, the update and the count from the row above; a stray extra
                       // query would show here.
                       ASSERT_EQ(t.statements.size(), 3u);
                       // Columns follow the order of declaration. flag has no value and id is not
                       // known yet, so both are missing. The number is quoted like a text, and
                       // SQLite turns it back into an integer because of the column's type.
                       EXPECT_EQ(t.statements[0], "insert into things ('name','data','n') values ('a','{\"fallback\":true}','7')");
                       // Unlike the insert, an update sorts its assignments by column name and
                       // sets the key as well.
                       EXPECT_EQ(t.statements[1],
                                 "update things set data='{\"fallback\":true}',id='1',n='7',name='b' where id='1'");
                       EXPECT_EQ(t.statements[2], "select COUNT(*) AS count from things");
                       EXPECT_EQ(t.column("things", "n", 1), "7");
                       EXPECT_EQ(c->find(1).next()->get("n"), nk::Value(7)) << "the integer column reads as a number";
                   }},
        RecordCase{"AValueLeftOutKeepsTheOldColumnAndANewRowLeavesItNull",
                   [](RecordsBase& t) {
                       auto c = t.things();
                       auto o = c->create(nk::Table::record({{"name", "kept"}, {"n", 3}}));
                       // Setting nil does not write NULL: the column drops out of the update and
                       // the row keeps its 3.
                       o->set("n", nk::Value());
                       c->save(o);
                       EXPECT_EQ(t.column("things", "n", 1), "3");
                       c->create(nk::Table::record({{"name", "second"}}));
                       // A column left out of an insert has no old value to keep, so it is NULL,
                       // and since n has no default it reads back as nil.
                       EXPECT_EQ(t.column("things", "n", 2), "NULL");
                       EXPECT_TRUE(c->find(2).next()->get("n").isNil());
                   }},
        RecordCase{"QuotesInTextsAndRecordsReadBackUnchanged",
                   [](RecordsBase& t) {
                       auto c = t.things();
                       // Holds an apostrophe, double quotes and a whole statement, so text that
                       // got out of its literal would break the insert or drop the table.
                       const std::string text = "it's \"quoted\"'); drop table things; --";
                       c->create(nk::Table::record({{"name", text}, {"data", nk::Table::record({{"say", "o'k \"x\""}})}}));
                       auto back = c->find(1).next();
                       EXPECT_EQ(back->get("name").asString(), text);
                       EXPECT_EQ(back->get("data")["say"].asString(), "o'k \"x\"");
                       // The finder has to quote its value just as the insert does, or this text
                       // would not match.
                       EXPECT_EQ(c->findBy("name", text).next()->get("id"), nk::Value(1));
                       // Apostrophes are doubled inside the literal and double quotes pass as they
                       // are. The insert is the first statement traced, since the two finds came
                       // after it.
                       EXPECT_NE(t.statements[0].find("'it''s \"quoted\"''); drop table things; --'"), std::string::npos)
                           << t.statements[0];
                   }},
        RecordCase{"EmptySetTextsReadAsEmptyRecordsAndNullAsTheDefault",
                   [](RecordsBase& t) {
                       auto c = t.things();
                       // An empty list and an empty record are both valid stored sets, whereas
                       // NULL means that no value was stored.
                       t.put("insert into things (id, data) values (1, '[]'), (2, '{}'), (3, NULL)");
                       for (int id : {1, 2}) {
                           nk::Value data = c->find(id).next()->get("data");
                           ASSERT_TRUE(data.isTable()) << id;
                           EXPECT_TRUE(data.asTable()->entries().empty()) << id;
                       }
                       // The default declared in things has fallback set to true, which tells it
                       // apart from the empty records above.
                       EXPECT_TRUE(c->find(3).next()->get("data")["fallback"].asBool());
                   }},
        RecordCase{"BoolTextsReadAsBooleans",
                   [](RecordsBase& t) {
                       auto c = t.things();
                       // The comparison ignores case, and a word such as no reads as false instead
                       // of failing.
                       t.put("insert into things (id, flag) values (1, 'TRUE'), (2, 'no'), (3, 'true')");
                       EXPECT_EQ(c->find(1).next()->get("flag"), nk::Value(true));
                       EXPECT_EQ(c->find(2).next()->get("flag"), nk::Value(false));
                       auto o = c->find(3).next();
                       o->set("flag", "False");
                       EXPECT_EQ(o->get("flag"), nk::Value(false)) << "assignments convert too";
                       c->save(o);
                       // Whatever the spelling assigned, the value is kept as a boolean and
                       // written in lower case.
                       EXPECT_EQ(t.column("things", "flag", 3), "false");
                   }},
        RecordCase{"AnEmptyTableFindsNothingAndCountsZero",
                   [](RecordsBase& t) {
                       auto c = t.things();
                       auto found = c->find(1);
                       // No match is not an error: the finder returns a result whose first next is
                       // already null.
                       EXPECT_FALSE(found.next());
                       EXPECT_EQ(c->getNumberOfRow(), 0);
                       EXPECT_EQ(c->getNumberOfRow("n > 2"), 0);
                       // The condition is put unchanged behind where, so it must be valid SQL by
                       // itself.
                       EXPECT_EQ(t.statements.back(), "select COUNT(*) AS count from things where n > 2");
                   }},
        RecordCase{"FindsByKeyConditionColumnAndSelect",
                   [](RecordsBase& t) {
                       auto c = t.things();
                       // The table is empty, so the rows get keys 1, 2 and 3, matching their n.
                       for (int n : {1, 2, 3}) c->create(nk::Table::record({{"name", "x" + std::to_string(n)}, {"n", n}}));
                       auto all = c->find();
                       int rows = 0;
                       while (all.next()) ++rows;
                       EXPECT_EQ(rows, 3);
                       // Rows 2 and 3 both match, and the first one returned is taken.
                       EXPECT_EQ(c->find("n >= 2").next()->get("name").asString(), "x2");
                       EXPECT_EQ(c->findBySql("select * from things where n = 3").next()->get("name").asString(), "x3");
                       auto row = c->nrows("select id, name, n, data from things where id = 2").next();
                       EXPECT_EQ(row->get("name").asString(), "x2");
                       // nrows returns the columns as the database holds them: data stays JSON
                       // text here, where find would decode it into a record.
                       EXPECT_TRUE(row->get("data").isString());
                       c->remove(c->find(2).next());
                       EXPECT_EQ(c->getNumberOfRow(), 2);
                       EXPECT_EQ(t.statements.back(), "select COUNT(*) AS count from things");
                       // The count just before this is the last statement, so the delete is the
                       // one before it.
                       EXPECT_EQ(t.statements[t.statements.size() - 2], "delete from things where id='2'");
                   }},
        RecordCase{"ClosingASharedConnectionThroughOneClassLeavesTheOtherWithout",
                   [](RecordsBase& t) {
                       auto a = t.things("A");
                       auto b = t.things("B");
                       // Both classes name the same driver and file and therefore get one
                       // connection between them, which is why closing it through A takes it from
                       // B.
                       EXPECT_EQ(a->connection(), b->connection());
                       EXPECT_EQ(a->closeConnection(), 0);
                       EXPECT_FALSE(b->connection());
                       // The inner catch checks the text and throws on, so the outer macro still
                       // sees the error and its type.
                       EXPECT_THROW(
                           {
                               try {
                                   b->getNumberOfRow();
                               } catch (const nk::Error& e) {
                                   EXPECT_STREQ(e.what(), "No connection for class B");
                                   throw;
                               }
                           },
                           nk::Error);
                       // Closing when nothing is open reports 0, the same as a successful close.
                       EXPECT_EQ(a->closeConnection(), 0);
                   }},
        RecordCase{"AStoredRowIsUpdatedWithSortedAssignmentsKeyedById",
                   [](RecordsBase& t) {
                       auto c = RecordPersistence::persistent("SavedGames");
                       c->establishConnection("sqlite3", t.file());
                       // The names are deliberately not declared in alphabetical order here, so
                       // the sorted update below cannot come from the declarations.
                       for (const char* s : {"equipped_vehicle", "equipped_weapon", "equipped_sideweapon"})
                           c->hasP(s, nk::Table::record({{"isa", "string"}}));
                       for (const char* s : {"unlocked_vehicles", "unlocked_weapons", "unlocked_sideweapons",
                                             "notviewed_vehicles", "notviewed_weapons", "notviewed_sideweapons"})
                           c->hasP(s, nk::Table::record({{"isa", "serializable"}, {"coerce", true}}));
                       // No columns are named, so the ten values fill them in the order of the
                       // schema, with the key first.
                       t.put("insert into savedgames values (1, 'v', 'w', 's', '{}', '{}', '{}', '{}', '{}', '{}')");
                       auto o = c->find(1).next();
                       // Drops whatever the lookup has traced, so that the save's statement is at
                       // index 0.
                       t.statements.clear();
                       c->save(o);
                       ASSERT_EQ(t.statements.size(), 1u);
                       // Nothing was changed since the row was read, yet each attribute is written
                       // again; the save does not look for differences.
                       EXPECT_EQ(t.statements[0],
                                 "update savedgames set equipped_sideweapon='s',equipped_vehicle='v',equipped_weapon='w',"
                                 "id='1',notviewed_sideweapons='{}',notviewed_vehicles='{}',notviewed_weapons='{}',"
                                 "unlocked_sideweapons='{}',unlocked_vehicles='{}',unlocked_weapons='{}' where id='1'");
                   }},
        RecordCase{"ToManyLinksSaveTheirObjectsAfterTheOwnerAndReadThemBack",
                   [](RecordsBase& t) {
                       auto owner = t.things();
                       auto child = RecordPersistence::persistent("Children");
                       child->establishConnection("sqlite3", t.file());
                       child->hasP("name", nk::Table::record({{"isa", "string"}}));
                       // Each link names a class that must already be declared, so both classes
                       // exist before either link is made. This one gives Children the attribute
                       // things, stored in the column things_id.
                       child->hasOne("Things", nk::Table::make());
                       // The attribute made from the class name gets an s added even to a plural,
                       // hence childrens below.
                       owner->hasMany("Children", nk::Table::make());
                       auto o = owner->newObject(nk::Table::record({{"name", "parent"}}));
                       auto kid = child->newObject(nk::Table::record({{"name", "kid"}}));
                       o->set("childrens", nk::Table::list({nk::Value(kid)}));
                       // Neither object is stored yet. The owner must go first to get its key 1,
                       // which the child's insert then needs for things_id.
                       owner->save(o);
                       EXPECT_EQ(t.column("children", "things_id", 1), "1");
                       // The owner is looked up anew, so the list comes from the database and not
                       // from the object that was just saved.
                       nk::Value kids = owner->find(1).next()->get("childrens");
                       ASSERT_EQ(kids.asTable()->length(), 1u);
                       // Lists in these values count from 1.
                       EXPECT_EQ(kids[1].as<RecordPersistence::Record>()->get("name").asString(), "kid");
                       EXPECT_EQ(child->find(1).next()->get("things").as<RecordPersistence::Record>()->get("name").asString(),
                                 "parent");
                   }}),
    [](const ::testing::TestParamInfo<RecordCase>& info) { return std::string(info.param.name); });

namespace {

struct ErrorCase {
    const char* name;
    // Sets up its own classes and ends with the call that should throw; an error from an earlier
    // step would show up as a different text.
    std::function<void(RecordsBase&)> act;
    const char* message;  // the whole text, or its start when it ends in "..."
};

class RecordErrors : public RecordsBase, public ::testing::WithParamInterface<ErrorCase> {};

}  // namespace

TEST_P(RecordErrors, StopWithTheirText) {
    // If the action returns normally this text is compared and fails, so a missing error is
    // reported like a wrong one. Exceptions of other types are not caught here and reach gtest.
    std::string message = "nothing thrown";
    try {
        GetParam().act(*this);
    } catch (const nk::Error& e) {
        message = e.what();
    }
    std::string expected = GetParam().message;
    // An expected "Unknown class..." would compare the first 13 characters alone. A message
    // shorter than that gives its whole text to substr and simply differs.
    if (expected.size() > 3 && expected.compare(expected.size() - 3, 3, "...") == 0) {
        EXPECT_EQ(message.substr(0, expected.size() - 3), expected.substr(0, expected.size() - 3));
    } else {
        EXPECT_EQ(message, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Records, RecordErrors,
    ::testing::Values(
        ErrorCase{"OpeningFails",
                  [](RecordsBase& t) {
                      // SQLite creates a missing file but not a missing directory, so this path
                      // cannot be opened.
                      RecordPersistence::persistent("A")->establishConnection("sqlite3", t.file() + "-missing/x.db");
                  },
                  "Failed to establish_connection: Code: 14, Message: unable to open database file"},
        ErrorCase{"NoConnection", [](RecordsBase&) { RecordPersistence::persistent("Loose")->find(1); },
                  "No connection for class Loose"},
        ErrorCase{"ExecuteOnAMissingTable", [](RecordsBase& t) { t.things()->execute("delete from nowhere"); },
                  "exec failed: 1 - SQL error or missing database"},
        ErrorCase{"ASaveWithoutValues",
                  [](RecordsBase& t) {
                      // Others declares no attributes, so the new object gives the save no columns
                      // to write and the insert fails in SQLite with code 1.
                      auto c = RecordPersistence::persistent("Others");
                      c->establishConnection("sqlite3", t.file());
                      c->save(c->newObject());
                  },
                  "exec failed: 1 - SQL error or missing database"},
        ErrorCase{"AFinderWithoutAValue", [](RecordsBase& t) { t.things()->findBy("name", nk::Value()); },
                  "Cannot find without a value"},
        ErrorCase{"FindWithAnotherKind", [](RecordsBase& t) { t.things()->find(true); },
                  "bad argument #2 to find (number or string expected)"},
        ErrorCase{"ALinkToAnUndeclaredClass",
                  [](RecordsBase& t) { t.things()->hasOne("saved_game", nk::Table::record({{"class_name", "Nope"}})); },
                  "Unknown class Nope"},
        ErrorCase{"ALinkToAClassWithoutKey",
                  [](RecordsBase& t) {
                      // Declared as a plain model class and not as a persistent one, so it has no
                      // primary key a link could store.
                      ObjectModel::declareClass("Plain");
                      t.things()->hasMany("Plain", nk::Table::make());
                  },
                  "The class Plain has not a primary key."},
        ErrorCase{"AToManyLinkGivenNoList",
                  [](RecordsBase& t) {
                      auto owner = t.things();
                      // The class has to be declared before the link names it, or the test would
                      // stop earlier with the unknown class error. It needs no connection, since
                      // nothing is saved.
                      RecordPersistence::persistent("Others");
                      owner->hasMany("others", nk::Table::record({{"class_name", "Others"}}));
                      // A record with named fields is a table but has no list part, and it is
                      // refused on assignment, before any save.
                      owner->newObject()->set("others", nk::Table::record({{"a", 1}}));
                  },
                  "Not an array of object"},
        ErrorCase{"AToManyLinkGivenAnotherClass",
                  [](RecordsBase& t) {
                      auto owner = t.things();
                      RecordPersistence::persistent("Others");
                      owner->hasMany("Children", nk::Table::record({{"class_name", "Others"}}));
                      // With class_name given, the attribute keeps the name Children as written,
                      // and the linked class is Others. The list itself is fine; its element is a
                      // Things object, and each element's class is checked.
                      owner->newObject()->set("Children", nk::Table::list({nk::Value(owner->newObject())}));
                  },
                  "Not an object of class Others (got Things)"},
        ErrorCase{"ADeclarationNamedByANumber", [](RecordsBase&) { RecordPersistence::persistent(5); },
                  "bad argument #1 to persistent (string expected, got number)"},
        ErrorCase{"ClassOptionsThatAreNoRecord", [](RecordsBase&) { RecordPersistence::persistent("A", "id"); },
                  "bad argument #2 to persistent (table expected, got string)"},
        ErrorCase{"AttributeOptionsThatAreNoRecord", [](RecordsBase& t) { t.things()->hasP("x", true); },
                  "bad argument #2 to has_p (table expected, got boolean)"},
        ErrorCase{"ALinkNamedByANumber", [](RecordsBase& t) { t.things()->hasOne(1, nk::Table::make()); },
                  "bad argument #1 to has_one (string expected, got number)"},
        ErrorCase{"AToManyLinkWithoutOptions", [](RecordsBase& t) { t.things()->hasMany("x", nk::Value()); },
                  "bad argument #2 to has_many (table expected, got nil)"},
        ErrorCase{"AValueOfTheWrongType", [](RecordsBase& t) { t.things()->newObject()->set("n", "seven"); },
                  "Attribute 'n' of class Things must be of type number (got string)"},
        ErrorCase{"ARowWhoseSetDoesNotDecode",
                  [](RecordsBase& t) {
                      auto c = t.things();
                      t.put("insert into things (id, data) values (1, '{broken')");
                      // The row is decoded by the find itself, so the error comes without a call
                      // to next.
                      c->find(1);
                  },
                  "Attribute 'data' of class Things must be of type serializable (got string that does not convert)"}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

// The first and last are not errors in SQLite: 0 is success and 101 is what a step returns when no
// rows are left.
TEST(RecordResultMessages, NameSQLitesCodes) {
    EXPECT_EQ(RecordPersistence::resultMessage(0), "Successful result");
    EXPECT_EQ(RecordPersistence::resultMessage(19), "Abort due to constraint violation");
    EXPECT_EQ(RecordPersistence::resultMessage(26), "File opened that is not a database file");
    EXPECT_EQ(RecordPersistence::resultMessage(101), "sqlite3_step() has finished executing");
}
