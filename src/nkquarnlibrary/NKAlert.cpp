/*
 * Decides whether a titled alert may be shown now and records each showing. What must last between
 * runs (the count, the earliest next time and the last time) is in the alerts table, while texts,
 * buttons, callback and limits live in memory and must be registered again in each run.
 * displayAlert() needs both halves: a title with a row but no registration is not shown, nor is
 * one whose row is missing. Database failures after loading give a warning and not a stop.
 */
#include "nkquarnlibrary/NKAlert.hpp"

#include <cmath>
#include <map>

#include "engine/core/Error.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/db/Sqlite.hpp"
#include "nkquarnlibrary/NKDB.hpp"

namespace NKAlert {

using nk::Table;
using nk::Value;

namespace {

constexpr const char* kModule = "NKAlert";

struct Record {
    std::string title, message;
    std::vector<std::string> buttons;
    Callback callback;
    // Zero or less means no limit for this and for timesPerSession, as displayAlert() applies them
    // only when positive.
    double timesToDisplay = -1;
    double timesPerSession = 1;
    // Held in memory only, so it starts from 0 in a new run.
    int displayedThisSession = 0;
    bool timeControled = false;
    double timeInterval = 0;  // minutes
};

// The alerts registered in this run (one set per runtime: the module is a single instance).
struct Registered {
    std::map<std::string, Record> alerts;
};

std::int64_t now() { return static_cast<std::int64_t>(std::floor(nk::rt().wallTime())); }
// Minutes as seconds on the epoch's clock, so a change of summer time moves nothing.
std::int64_t later(double minutes) {
    // Rounded to whole seconds, the unit of the table: 1.5 minutes adds 90.
    return now() + static_cast<std::int64_t>(std::llround(minutes * 60));
}

std::shared_ptr<nk::sqlite::Database> database(const char* operation) {
    // Looked up for each operation, so a connection that was closed or replaced since loading is
    // noticed.
    auto db = nk::rt().global("db").as<nk::sqlite::Database>();
    if (db && db->isOpen()) return db;
    nk::warn(kModule, operation, "no open database connection in the global db");
    return nullptr;
}

// Runs a statement of `operation` with its values bound in order; false after a warning.
bool run(const char* operation, const std::string& sql, std::initializer_list<std::string> values) {
    auto db = database(operation);
    if (!db) return false;
    auto st = db->prepare(sql);
    int i = 0;
    // SQLite numbers its parameters from 1, hence the increment before use.
    for (const auto& v : values) st.bind(++i, v);
    if (st.run()) return true;
    nk::warn(kModule, operation, st.errorMessage());
    return false;
}

// Numbers are bound as text; the INT columns have integer affinity, so SQLite stores them as
// integers again.
std::string text(std::int64_t n) { return std::to_string(n); }

// An existing title keeps its row, so registering at each start does not reset the count or the
// waiting time. A new row gets the present time as lastDisplayed, which getLastTimeDisplayed()
// returns until the first showing.
void insertRow(const char* operation, const std::string& title, std::int64_t dontShowBefore) {
    run(operation,
        "INSERT OR IGNORE INTO alerts (title, timesDisplayed, dontShowBefore, lastDisplayed) "
        "VALUES (?, 0, ?, ?)",
        {title, text(dontShowBefore), text(now())});
}

enum class Column { DontShowBefore, TimesDisplayed, LastDisplayed };

// The column of the title's first row; nothing when there is no row or the read failed.
std::optional<std::int64_t> read(const char* operation, const std::string& title, Column column) {
    auto db = database(operation);
    if (!db) return std::nullopt;
    // Indexed by the Column value, so the order here must match the enum's.
    static const char* const kSelects[] = {"SELECT dontShowBefore FROM alerts WHERE title = ?",
                                           "SELECT timesDisplayed FROM alerts WHERE title = ?",
                                           "SELECT lastDisplayed FROM alerts WHERE title = ?"};
    auto st = db->prepare(kSelects[static_cast<int>(column)]);
    st.bind(1, title);
    if (!st.stepRow()) {
        if (st.failed()) nk::warn(kModule, operation, st.errorMessage());
        return std::nullopt;
    }
    // A null is treated like a missing row, which keeps displayAlert() from reading it as 0.
    if (st.columnKind(0) == nk::sqlite::ColumnKind::Null) return std::nullopt;
    return static_cast<std::int64_t>(st.columnNumber(0));
}

// Also stamps lastDisplayed, so dontShowAgain() and resetAlert() move that time as well. A title
// without a row changes nothing.
void setTimesDisplayed(const char* operation, const std::string& title, std::int64_t times) {
    run(operation, "UPDATE alerts SET timesDisplayed = ?, lastDisplayed = ? WHERE title = ?",
        {text(times), text(now()), title});
}

void remember(Record record) {
    auto& alerts = nk::rt().service<Registered>().alerts;
    // Registering a title again replaces the whole record, including its session count, so the
    // alert may show once more in this run.
    alerts.insert_or_assign(record.title, std::move(record));
}

}  // namespace

void addAlert(const std::string& title, const std::string& message,
              std::vector<std::string> buttons, Callback callback,
              std::optional<double> timesToDisplay, std::optional<double> timesPerSession) {
    // With the present second as the earliest time, the alert may be shown at once.
    insertRow("addAlert", title, now());
    remember({title, message, std::move(buttons), std::move(callback), timesToDisplay.value_or(-1),
              timesPerSession.value_or(1)});
}

void addTimeControledAlert(const std::string& title, const std::string& message,
                           std::vector<std::string> buttons, Callback callback,
                           std::optional<double> timesToDisplay, double minutes) {
    // Checked before later() is called, because rounding NaN or infinity to an integer has no
    // defined result. moduleValue() passes NaN when the argument is missing or not a number.
    if (!std::isfinite(minutes))
        nk::stop(kModule, "addTimeControledAlert", "hourInterval must be a number of minutes");
    // The first showing also waits out the interval. If the title already has a row, its old
    // waiting time stands and the new interval counts from the next showing.
    insertRow("addTimeControledAlert", title, later(minutes));
    Record r{title, message, std::move(buttons), std::move(callback), timesToDisplay.value_or(-1),
             1};
    r.timeControled = true;
    r.timeInterval = minutes;
    remember(std::move(r));
}

// The checks come before the writes, so a refused alert leaves the table and the session count as
// they were.
bool displayAlert(const std::string& title) {
    auto& alerts = nk::rt().service<Registered>().alerts;
    auto it = alerts.find(title);
    if (it == alerts.end()) return false;
    Record& r = it->second;
    auto dontShowBefore = read("displayAlert", title, Column::DontShowBefore);
    if (!dontShowBefore || now() < *dontShowBefore) return false;
    // A time-controlled alert has a session limit of 1, so it stays hidden for the rest of the run
    // even once its interval has passed, unless it is registered again.
    if (r.timesPerSession > 0 && r.displayedThisSession >= r.timesPerSession) return false;
    auto times = read("displayAlert", title, Column::TimesDisplayed);
    // A negative count is the mark left by dontShowAgain(). With timesToDisplay at 3, a stored
    // count of 2 still passes and becomes 3, and the next call is refused.
    if (!times || *times < 0 ||
        (r.timesToDisplay > 0 && static_cast<double>(*times) >= r.timesToDisplay))
        return false;
    if (r.timeControled) {
        run("displayAlert", "UPDATE alerts SET dontShowBefore = ? WHERE title = ?",
            {text(later(r.timeInterval)), title});
    }
    // Raised apart from the table, so the session limit holds even if the update below fails.
    ++r.displayedThisSession;
    setTimesDisplayed("displayAlert", title, *times + 1);
    nk::rt().service<nk::NativeAlerts>().showAlert(r.title, r.message, r.buttons, r.callback);
    return true;
}

std::optional<std::int64_t> getLastTimeDisplayed(const std::string& title) {
    return read("getLastTimeDisplayed", title, Column::LastDisplayed);
}

// The -1 lasts across runs, until resetAlert() puts the count back to 0.
void dontShowAgain(const std::string& title) { setTimesDisplayed("dontShowAgain", title, -1); }

// Clears the stored count but not the waiting time or the session count, so an alert that has used
// up its session limit still stays hidden in this run.
void resetAlert(const std::string& title) { setTimesDisplayed("resetAlert", title, 0); }

namespace {

std::vector<std::string> labels(const Value& list) {
    std::vector<std::string> out;
    if (!list.isTable()) return out;
    // Script lists count from 1. Entries that are not strings are converted, so a number can serve
    // as a label.
    for (std::size_t i = 1; i <= list.asTable()->length(); ++i)
        out.push_back(list[static_cast<double>(i)].toString());
    return out;
}

// A function value as the native alert's listener: called with {name, action, index}.
Callback listener(const Value& fn) {
    // Without a function the callback is empty, and the alert is shown with no listener.
    if (!fn.isFunction()) return {};
    return [fn](const nk::AlertEvent& e) {
        bool clicked = e.action == nk::AlertEvent::Action::Clicked;
        fn.call({Value(Table::record({{"name", "completion"},
                                      {"action", clicked ? "clicked" : "cancelled"},
                                      {"index", e.index}}))});
    };
}

// Nothing for a missing or non-numeric argument, which lets the add functions apply their
// defaults; text such as "3" is not converted.
std::optional<double> number(const Value& v) {
    if (v.isNumber()) return v.asNumber();
    return std::nullopt;
}

std::string titleOf(const nk::Values& a) { return nk::arg(a, 0).toString(); }

Value operation(std::function<Value(const nk::Values&)> f) {
    return Value(nk::makeFunction1(std::move(f)));
}

}  // namespace

nk::Value moduleValue() {
    // The database module is loaded before the global connection is checked, so the check sees the
    // state it leaves behind.
    nk::rt().service<nk::ModuleLoader>().loadDependency(NKDB::kModulePath);
    auto db = nk::rt().global("db").as<nk::sqlite::Database>();
    if (!db || !db->isOpen())
        nk::stop(kModule, "load", "the global db holds no open database connection");
    // The primary key on title is what makes INSERT OR IGNORE skip a known alert. A table from an
    // earlier run is kept with its rows.
    run("load",
        "CREATE TABLE IF NOT EXISTS alerts (title TEXT PRIMARY KEY, timesDisplayed INT, "
        "dontShowBefore INT, "
        "lastDisplayed INT)",
        {});
    return Value(Table::record({
        {"addAlert", operation([](const nk::Values& a) {
             addAlert(titleOf(a), nk::arg(a, 1).toString(), labels(nk::arg(a, 2)),
                      listener(nk::arg(a, 3)), number(nk::arg(a, 4)), number(nk::arg(a, 5)));
             return Value();
         })},
        {"addTimeControledAlert", operation([](const nk::Values& a) {
             addTimeControledAlert(titleOf(a), nk::arg(a, 1).toString(), labels(nk::arg(a, 2)),
                                   listener(nk::arg(a, 3)), number(nk::arg(a, 4)),
                                   number(nk::arg(a, 5)).value_or(std::nan("")));
             return Value();
         })},
        {"displayAlert",
         operation([](const nk::Values& a) { return Value(displayAlert(titleOf(a))); })},
        {"getLastTimeDisplayed", operation([](const nk::Values& a) {
             auto t = getLastTimeDisplayed(titleOf(a));
             // A title with no row gives an empty value rather than 0, so scripts can tell it from
             // a time.
             return t ? Value(static_cast<double>(*t)) : Value();
         })},
        {"dontShowAgain", operation([](const nk::Values& a) {
             dontShowAgain(titleOf(a));
             return Value();
         })},
        {"resetAlert", operation([](const nk::Values& a) {
             resetAlert(titleOf(a));
             return Value();
         })},
    }));
}

}  // namespace NKAlert
