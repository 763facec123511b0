/*
 * Supplies the ready-made functions that rules can name, held in four tables that belong to the
 * runtime. Updates write a count, flag, value or per-version flag into the rule's record under the
 * criterion's name, and the conditions later read the same entry back. An update and the condition
 * reading it must therefore agree on the entry's form. versionKey() and versionOfKey() keep the
 * two sides in step on how versions are written as keys.
 */
#include "nkquarnlibrary/NKInteraction/NKInteractionCommonActions.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKInteraction/NKInteraction.hpp"
#include "nkquarnlibrary/NKRequire.hpp"

namespace NKInteractionCommonActions {

using nk::Table;
using nk::TablePtr;
using nk::Value;
using nk::Values;

namespace {

// Without a record the functions work on a throwaway table: reads find nothing and writes are
// lost.
TablePtr dataOf(const Values& a) { return nk::arg(a, 0).isTable() ? nk::arg(a, 0).asTable() : Table::make(); }
const Value& nameOf(const Values& a) { return nk::arg(a, 1); }
const Value& third(const Values& a) { return nk::arg(a, 2); }
// A missing count reads as 0, so the first "incremental" event stores 1.
double numberIn(const TablePtr& data, const Value& name) { return data->get(name).asNumber(0); }

// The per-version record of a criterion, or null when absent or empty.
TablePtr versionRecord(const TablePtr& data, const Value& name) {
    Value r = data->get(name);
    if (!r.isTable() || r.asTable()->empty()) return nullptr;
    return r.asTable();
}

Value fn(const char* name, std::function<Value(const Values&)> body) {
    return Value(nk::makeFunction1(std::move(body), std::string("NKInteractionCommonActions.") + name));
}

struct Dictionaries {
    TablePtr update = Table::make(), condition = Table::make(), reset = Table::make(), afterAction = Table::make();

    Dictionaries() {
        update->set("incremental", fn("incremental", [](const Values& a) {
            auto data = dataOf(a);
            data->set(nameOf(a), numberIn(data, nameOf(a)) + 1);
            return Value();
        }));
        update->set("flag", fn("flag", [](const Values& a) {
            // Only an explicit false clears the flag. An event announced without a value therefore
            // sets it.
            bool refused = third(a).isBoolean() && !third(a).asBool();
            dataOf(a)->set(nameOf(a), !refused);
            return Value();
        }));
        update->set("value", fn("value", [](const Values& a) {
            dataOf(a)->set(nameOf(a), third(a));
            return Value();
        }));
        update->set("flagVersion", fn("flagVersion", [](const Values& a) {
            auto data = dataOf(a);
            Value r = data->get(nameOf(a));
            // An entry of another form, such as a plain true left by "flag", is replaced by a
            // fresh table.
            if (!r.isTable()) {
                r = Value(Table::make());
                data->set(nameOf(a), r);
            }
            bool refused = third(a).isBoolean() && !third(a).asBool();
            // On version 120 this sets the entry "120" and leaves those of earlier versions, which
            // the "flagVersion" condition compares.
            r.asTable()->set(versionKey(currentVersion()), !refused);
            return Value();
        }));

        condition->set("equals", fn("equals", [](const Values& a) {
            return Value(Value(numberIn(dataOf(a), nameOf(a))) == third(a));
        }));
        condition->set("greater", fn("greater", [](const Values& a) {
            // The target itself is enough: with target 3, counts 3 and 4 hold and 2 does not. A
            // target that is not a number never holds.
            return Value(third(a).isNumber() && third(a).asNumber() <= numberIn(dataOf(a), nameOf(a)));
        }));
        condition->set("flag", fn("flag", [](const Values& a) {
            // A flag that was never set counts as false, so target false holds before any event.
            return Value(Value(dataOf(a)->get(nameOf(a)).truthy()) == third(a));
        }));
        condition->set("multiple", fn("multiple", [](const Values& a) {
            double n = numberIn(dataOf(a), nameOf(a)), target = third(a).asNumber(0);
            // With target 3, a count of 6 leaves 0 and holds, while 7 leaves 1 and does not. Zero
            // is excluded because fmod(0, 3) is also 0, which would make the criterion hold before
            // the first event.
            return Value(n != 0 && target != 0 && std::fmod(n, target) == 0);
        }));
        condition->set("timeDiffInDays", fn("timeDiffInDays", [](const Values& a) {
            Value shown = dataOf(a)->get(nameOf(a));
            // With no time recorded the wait counts as over. Otherwise a time 172800 seconds ago
            // gives 2 days, which meets a target of 2 but not of 3.
            if (shown.isNil()) return Value(true);
            double days = (nk::rt().wallTime() - shown.asNumber(0)) / 86400;
            return Value(days >= third(a).asNumber(0));
        }));
        condition->set("flagVersion", fn("flagVersion", [](const Values& a) {
            auto r = versionRecord(dataOf(a), nameOf(a));
            // No record fails even for target false, unlike "flagOnCurrentVersion" below.
            if (!r) return Value(false);
            std::optional<double> latest;
            Value latestEntry;
            for (const auto& [key, entry] : r->entries()) {
                auto v = versionOfKey(key);
                // Versions are compared as numbers, so 100 ranks above 99, which text order would
                // reverse. Keys that are not versions are skipped.
                if (v && (!latest || *v > *latest)) {
                    latest = v;
                    latestEntry = entry;
                }
            }
            bool current = r->get(versionKey(currentVersion())).truthy();
            // Two things must hold: the newest recorded entry is set, and the current version's
            // flag equals the target. With only "100" set and version 120 running, target false
            // holds and target true does not.
            return Value(latestEntry.truthy() && Value(current) == third(a));
        }));
        condition->set("flagOnCurrentVersion", fn("flagOnCurrentVersion", [](const Values& a) {
            auto r = versionRecord(dataOf(a), nameOf(a));
            bool current = r && r->get(versionKey(currentVersion())).truthy();
            return Value(Value(current) == third(a));
        }));
        condition->set("versionUpdate", fn("versionUpdate", [](const Values& a) {
            // Reads the fixed entry "version", not the criterion's name. Until "updateVersion" has
            // written it, the target serves as the recorded version. With 100 recorded and 120
            // running this holds; once 120 is recorded it no longer does.
            Value version = dataOf(a)->get("version");
            double recorded = version.isNumber() ? version.asNumber() : third(a).asNumber(0);
            return Value(recorded < currentVersion());
        }));

        auto forget = fn("forget", [](const Values& a) {
            // Storing nil makes a count read as 0 and a flag as false again.
            dataOf(a)->set(nameOf(a), Value());
            return Value();
        });
        reset->set("incremental", forget);
        reset->set("flag", forget);

        afterAction->set("updateVersion", fn("updateVersion", [](const Values& a) {
            // The hook runner in Interaction asks for the save afterwards, so none is requested
            // here.
            if (auto rule = nk::arg(a, 0).as<NKInteraction::Interaction>()) rule->data()->set("version", currentVersion());
            return Value();
        }));
    }
};
Dictionaries& dictionaries() { return nk::rt().service<Dictionaries>(); }

}  // namespace

const TablePtr& update() { return dictionaries().update; }
const TablePtr& condition() { return dictionaries().condition; }
const TablePtr& reset() { return dictionaries().reset; }
const TablePtr& afterAction() { return dictionaries().afterAction; }

double currentVersion() {
    Value settings = NKRequire::require("nkquarnlibrary.NKBuildSettingsInfo");
    return settings.isTable() ? settings["versionCode"].asNumber(0) : 0;
}

std::string versionKey(double version) {
    char text[32];
    // Seventeen significant digits are enough to tell any two doubles apart, and a whole code
    // prints without a point: 120 becomes "120".
    std::snprintf(text, sizeof text, "%.17g", version);
    return text;
}

std::optional<double> versionOfKey(const Value& key) {
    if (key.isNumber()) return std::isfinite(key.asNumber()) ? std::optional<double>(key.asNumber()) : std::nullopt;
    if (!key.isString() || key.asString().empty()) return std::nullopt;
    const char* text = key.asString().c_str();
    char* end = nullptr;
    double v = std::strtod(text, &end);
    // The whole text must be consumed and give a whole number within 2^53 either way, the range
    // where a double holds each integer exactly. "120" passes; "120b" and "1.5" do not.
    if (*end != '\0' || !nk::toInteger<long long>(v, nk::Fraction::Refuse, -(1LL << 53), 1LL << 53)) return std::nullopt;
    return v;
}

Value moduleValue() {
    return Table::record({{"update", update()}, {"condition", condition()}, {"reset", reset()},
                          {"afterAction", afterAction()}});
}

}  // namespace NKInteractionCommonActions
