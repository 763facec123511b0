/*
 * Keeps one table of named amounts in memory and mirrors it to a JSON file. Reads and changes go
 * through record(), which loads the table on first use, so they work even before load() has run.
 * load() adds the configured defaults and the save on suspend and exit. Amounts are translated on
 * the way in and out of the file, because infinity exists only in memory. Changes save at once
 * unless the caller passes notSave, in which case they wait for the next save.
 */
#include "nkquarnlibrary/NKCredits.hpp"

#include <cmath>
#include <limits>

#include "engine/core/Error.hpp"
#include "engine/core/Json.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SystemEvents.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKTableToFile.hpp"

namespace NKCredits {

namespace {
// One instance per runtime. A null credits table means not loaded yet, and a handler of 0 means
// the suspend and exit listener is not installed.
struct State {
    nk::TablePtr credits;
    nk::SystemEvents::Id handler = 0;
};
State& state() { return nk::rt().service<State>(); }

bool isUnlimited(const nk::Value& v) { return v.isNumber() && v.asNumber() >= kUnlimitedInFile; }

// The record as the file holds it, and back. A credit that is no number is
// damage to the file: it reads as 0, and the next save writes the file again.
nk::TablePtr fromFile(const nk::TablePtr& stored) {
    // Without stored data the result is an empty record, so a first run starts from nothing and
    // load() fills in the defaults.
    auto record = nk::Table::make();
    if (!stored) return record;
    bool copyKept = false;
    for (const auto& [key, value] : stored->entries()) {
        if (!value.isNumber()) {
            // The damaged file is copied before a later save overwrites it. Once a copy has
            // succeeded, further bad credits in the same file do not make another.
            if (!copyKept) copyKept = NKTableToFile::keepCopyOfDamagedFile(kFileName, nk::Directory::Documents, "load");
            nk::warn("NKCredits", "load",
                     std::string(kFileName) + ": the credit '" + key.toString() + "' is " +
                         nk::json::encode(value) + ", not a number; it reads as 0 and the file is repaired at the next save");
            record->set(key, 0);
            continue;
        }
        record->set(key, isUnlimited(value) ? nk::Value(unlimited()) : value);
    }
    return record;
}
// Works on a copy so the live record keeps its infinities. The threshold also catches large finite
// amounts: 1e16 is written as 9007199254740991 and is unlimited after the next load.
nk::TablePtr forFile(const nk::TablePtr& record) {
    auto copy = nk::Table::make();
    for (const auto& [key, value] : record->entries()) {
        copy->set(key, isUnlimited(value) ? nk::Value(kUnlimitedInFile) : value);
    }
    return copy;
}

// The first operation of any kind loads the record.
const nk::TablePtr& record() {
    auto& st = state();
    if (!st.credits) st.credits = fromFile(NKTableToFile::readRecord(kFileName));
    return st.credits;
}

// Shared by adding and removing; `function` only names the caller in the error text. A missing
// credit counts as 0, so adding 5 to an unknown name stores 5. There is no lower bound: removing 5
// from 3 stores -2.
double change(const char* function, const std::string& name, double delta, bool notSave) {
    nk::Value current = record()->get(name);
    if (current.isNil()) current = 0;
    // Throws before anything is stored, so the record and the file stay as they were.
    if (!current.isNumber()) {
        throw nk::Error(nk::errorText("NKCredits", function, "credits currentValue not found"),
                        nk::rt().pathForFile(kFileName, nk::Directory::Documents));
    }
    // Infinity plus or minus a finite amount is still infinity, so spending 50 from an unlimited
    // credit leaves it unlimited.
    double value = current.asNumber() + delta;
    setCredits(name, value, notSave);
    return value;
}
}  // namespace

double unlimited() { return std::numeric_limits<double>::infinity(); }

void load() {
    auto& st = state();
    const auto& credits = record();
    std::string folder = nk::get(nk::rt().global("configNK"), "libConfigPath").asString("NKConfig.");
    nk::Value defaults = NKRequire::require(folder + "NKCreditsConfig");
    if (defaults.isTable()) {
        for (const auto& [key, value] : defaults.asTable()->entries()) {
            // Only absent keys are filled. A credit the player has spent down to 0 is present and
            // keeps its 0, even when the default is higher.
            if (credits->get(key).isNil()) credits->set(key, value);
        }
        saveCredits();
    } else {
        nk::warn("NKCredits", "init", "NKCreditsConfig not found!");
    }
    // Guards against a second listener when load() is called again.
    if (!st.handler) {
        // Catches changes made with notSave, which would otherwise be lost when the app is closed.
        st.handler = nk::rt().service<nk::SystemEvents>().add([](const nk::SystemEvent& e) {
            if (e.type == nk::SystemEventType::ApplicationSuspend || e.type == nk::SystemEventType::ApplicationExit) {
                saveCredits();
            }
        });
    }
}

double getCredits(const std::string& name) { return record()->get(name).asNumber(0); }

void setCredits(const std::string& name, const nk::Value& quantity, bool notSave) {
    record()->set(name, quantity);
    if (!notSave) saveCredits();
}

double addCredits(const std::string& name, double quantity, bool notSave) {
    return change("addCredits", name, quantity, notSave);
}

double removeCredits(const std::string& name, double quantity, bool notSave) {
    return change("removeCredits", name, -quantity, notSave);
}

bool saveCredits() { return NKTableToFile::write(nk::Value(forFile(record())), kFileName); }

// Changes made directly on this table skip the save in setCredits and reach the file with the next
// saveCredits().
const nk::TablePtr& credits() { return record(); }

// The script-facing functions take positional arguments: name, quantity, notSave. They forward to
// the functions above, except getCredits, which hands back the stored value as it is and puts 0
// only in place of nil.
nk::Value moduleValue() {
    // A quantity left out counts as 1, for adding and removing alike.
    auto quantityOr1 = [](const nk::Values& a) { return nk::arg(a, 1).isNil() ? 1.0 : nk::arg(a, 1).asNumber(); };
    return nk::Table::record(
        {{"init", nk::makeFunction([](const nk::Values&) {
              load();
              return nk::Values{};
          }, "NKCredits.init")},
         {"getCredits", nk::makeFunction1([](const nk::Values& a) {
              nk::Value v = record()->get(nk::arg(a, 0));
              return v.isNil() ? nk::Value(0) : v;
          }, "NKCredits.getCredits")},
         {"setCredits", nk::makeFunction([](const nk::Values& a) {
              setCredits(nk::arg(a, 0).asString(""), nk::arg(a, 1), nk::arg(a, 2).truthy());
              return nk::Values{};
          }, "NKCredits.setCredits")},
         {"addCredits", nk::makeFunction1([quantityOr1](const nk::Values& a) {
              return nk::Value(addCredits(nk::arg(a, 0).asString(""), quantityOr1(a), nk::arg(a, 2).truthy()));
          }, "NKCredits.addCredits")},
         {"removeCredits", nk::makeFunction1([quantityOr1](const nk::Values& a) {
              return nk::Value(removeCredits(nk::arg(a, 0).asString(""), quantityOr1(a), nk::arg(a, 2).truthy()));
          }, "NKCredits.removeCredits")},
         {"saveCredits", nk::makeFunction([](const nk::Values&) {
              saveCredits();
              return nk::Values{};
          }, "NKCredits.saveCredits")}});
}

}  // namespace NKCredits
