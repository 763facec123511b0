#include "nkquarnlibrary/NKVersion.hpp"

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"

namespace NKVersion {

namespace {

nk::Value config() {
    std::string folder = nk::get(nk::rt().global("configNK"), "libConfigPath").asString("NKConfig.");
    return NKRequire::require(folder + "NKVersionConfig");
}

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
    executeInitialSetup(cfg["initialSetup"]);
    setVersion(cfg["version"]);
}

void forwardToVersion(double targetVersion) {
    double current = getVersion().asNumber();
    if (targetVersion < current) {
        nk::warn("NKVersion", "forwardToVersion", "update version is older that current version!");
        return;
    }
    nk::Value fixtures = config()["fixtures"];
    while (current < targetVersion) {
        nk::Value fixture = fixtures[current + 1];
        bool succeeded = fixture.isNil() || loadFixture(fixture).truthy();
        if (!succeeded) {
            nk::warn("NKVersion", "forwardToVersion",
                     "failed when running fixture #" + nk::Value(current + 1).toString() +
                         "! (current version: " + nk::Value(current).toString() + ")");
            return;
        }
        current += 1;
        setVersion(current);
    }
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
