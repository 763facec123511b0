/*
 * Moves saved data from the stored version number to the configured one. On data without a
 * version, init runs the setup entries and then stores the configured number; otherwise it hands
 * that number to forwardToVersion, which picks the fixtures in between and runs them in ascending
 * order through loadFixture. The stored number is the sole record of progress, so it must be
 * written only after the work it stands for has succeeded.
 */
#include "nkquarnlibrary/NKVersion.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Error.hpp"
#include "engine/core/Numbers.hpp"
#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"

namespace NKVersion {

namespace {

// The folder is joined to the module name without a separator, so libConfigPath has to end in a
// dot; the fallback gives "NKConfig.NKVersionConfig".
nk::Value config() {
    std::string folder = nk::get(nk::rt().global("configNK"), "libConfigPath").asString("NKConfig.");
    return NKRequire::require(folder + "NKVersionConfig");
}

// Entries run in list order, counted from 1. An entry is a routine or a record whose "init" names
// a routine in "module"; an entry that yields no routine is passed over, whereas loadFixture stops
// in that case.
void executeInitialSetup(const nk::Value& entries) {
    if (!entries.isTable()) return;
    std::size_t n = entries.asTable()->length();
    for (std::size_t i = 1; i <= n; ++i) {
        nk::Value entry = entries[double(i)];
        if (entry.isFunction()) {
            entry.call();
        } else if (entry.isTable()) {
            nk::Value routine = NKRequire::require(entry["module"].toString())[entry["init"]];
            if (routine.isFunction()) routine.call();
        }
    }
}

}  // namespace

nk::Value getVersion() { return NKSettings::read(kNKVersionNumber); }

bool isVersioned() { return !getVersion().isNil(); }

void setVersion(const nk::Value& version) {
    if (!version.isNumber()) {
        nk::stop("NKVersion", "setVersion",
                 std::string("expected number on version (got ") + version.kindName() + "instead)!");
    }
    NKSettings::write(kNKVersionNumber, version);
}

void init() {
    nk::Value cfg = config();
    if (!cfg.isTable()) nk::stop("NKVersion", "init", "NKVersionConfig not found!");
    if (isVersioned()) {
        forwardToVersion(cfg["version"].asNumber());
        return;
    }
    // The version is stored last: if a setup routine raises an error, the data stays unversioned
    // and the next init runs the whole list again.
    executeInitialSetup(cfg["initialSetup"]);
    setVersion(cfg["version"]);
}

void forwardToVersion(double targetVersion) {
    nk::Value stored = getVersion();
    double current = stored.asNumber();
    // A stored version is a whole number >= 0; anything else (a damaged or
    // edited file) counts as the first version, so start-up never stalls on it.
    if (!stored.isNumber() || !nk::toInteger<long long>(current, nk::Fraction::Refuse, 0)) {
        nk::warn("NKVersion", "forwardToVersion",
                 "stored version " + stored.toString() + " in '" + NKSettings::kFileName +
                     "' is no version number; taken as version " +
                     nk::Value(kFirstVersion).toString());
        // A stored 2.5 or a text becomes 1, so the first fixture that can still run is number 2.
        current = kFirstVersion;
        setVersion(current);
    }
    // Equal versions pass this check, but then no step is selected and nothing is written.
    if (targetVersion < current) {
        nk::warn("NKVersion", "forwardToVersion", "update version is older that current version!");
        return;
    }
    // Only the steps that have a fixture run; the versions between them have
    // nothing to do, so the loop is as long as the list of fixtures.
    std::vector<double> steps;
    nk::Value fixtures = config()["fixtures"];
    if (fixtures.isTable()) {
        for (const auto& [key, fixture] : fixtures.asTable()->entries()) {
            double k = key.asNumber();
            // Keeps whole keys above the current version and up to the target: with 3 stored,
            // target 6 and fixtures 2, 4, 6 and 7, the steps are 4 and 6.
            if (key.isNumber() && k > current && k <= targetVersion && k == std::floor(k)) steps.push_back(k);
        }
    }
    std::sort(steps.begin(), steps.end());
    for (double step : steps) {
        // Versions without a fixture are stored as reached before the next one runs. From 3 with
        // the next fixture at 6, 5 is stored first, so a failure of 6 leaves 5.
        if (current < step - 1) {
            current = step - 1;
            setVersion(current);
        }
        // A fixture has to return a truthy value to count as done. Otherwise the loop ends with
        // the version before it still stored, and the next run begins with the same fixture.
        if (!loadFixture(fixtures[step]).truthy()) {
            nk::warn("NKVersion", "forwardToVersion",
                     "failed when running fixture #" + nk::Value(step).toString() +
                         "! (current version: " + nk::Value(current).toString() + ")");
            return;
        }
        current = step;
        setVersion(current);
    }
    // Covers a target beyond the last fixture: after fixture 6 with target 9, 9 is stored.
    if (current < targetVersion) setVersion(targetVersion);
}

nk::Value loadFixture(const nk::Value& fixture) {
    if (fixture.isTable()) {
        nk::Value name = fixture["load"];
        nk::Value routine = NKRequire::require(fixture["module"].toString())[name];
        if (!routine.isFunction()) {
            nk::stop("NKVersion", "loadFixture", "load method " + name.toString() + " not found!");
        }
        return routine.call1();
    }
    return fixture.call1();
}

nk::Value moduleValue() {
    nk::rt().setGlobal("kNKVersionNumber", kNKVersionNumber);
    auto m = nk::Table::make();
    m->set("init", nk::makeFunction([](const nk::Values&) {
        init();
        return nk::Values{};
    }, "NKVersion.init"));
    m->set("forwardToVersion", nk::makeFunction([](const nk::Values& a) {
        forwardToVersion(nk::arg(a, 0).asNumber());
        return nk::Values{};
    }, "NKVersion.forwardToVersion"));
    m->set("loadFixture", nk::makeFunction1([](const nk::Values& a) { return loadFixture(nk::arg(a, 0)); },
                                            "NKVersion.loadFixture"));
    return m;
}

}  // namespace NKVersion
