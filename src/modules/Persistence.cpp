// Modules of the table files, settings, versioning, alarms, clocks, async data.
#include "engine/core/ModuleLoader.hpp"
#include "engine/core/Runtime.hpp"
#include "modules/Modules.hpp"
#include "NKConfig/NKVersionConfig.hpp"
#include "nkquarnlibrary/NKAsyncData.hpp"
#include "nkquarnlibrary/NKDB.hpp"
#include "nkquarnlibrary/NKRealWorldAlarms.hpp"
#include "nkquarnlibrary/NKRealWorldClocks.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKSettingsDB.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"
#include "nkquarnlibrary/NKTableToFile.hpp"
#include "nkquarnlibrary/NKVersion.hpp"

// Dependencies between these modules are stated inside the loaders through NKRequire, so they are
// met on request and not by the order of registration. Requesting NKVersion, for instance,
// requests NKSettingsFile, whose loader requests NKTableToFile and NKAnalytics before making its
// own value.
void registerPersistenceModules(nk::ModuleLoader& loader) {
    // The value is made once and used twice, so the global and the result of the request come from
    // the same moduleValue call.
    loader.registerModule("nkquarnlibrary.NKTableToFile", [](const std::string&) {
        nk::Value m = NKTableToFile::moduleValue();
        nk::rt().setGlobal("NKTableToFile", m);
        return m;
    });
    // The class behind this module is NKSettings, while both the path and the global say
    // NKSettingsFile; code that looks up the global depends on that second name.
    loader.registerModule("nkquarnlibrary.NKSettingsFile", [](const std::string&) {
        NKRequire::require("nkquarnlibrary.NKTableToFile");
        NKRequire::require("nkquarnlibrary.NKAnalytics");
        nk::Value m = NKSettings::moduleValue();
        nk::rt().setGlobal("NKSettingsFile", m);
        return m;
    });
    loader.registerModule("nkquarnlibrary.NKVersion", [](const std::string&) {
        NKRequire::require("nkquarnlibrary.NKSettingsFile");
        return NKVersion::moduleValue();
    });
    loader.registerModule("NKConfig.NKVersionConfig", [](const std::string&) { return NKVersionConfig::make(); });
    // NKDB::load has to come before moduleValue; NKSettingsDB below relies on this by requesting
    // NKDB before it takes its own value.
    loader.registerModule(NKDB::kModulePath, [](const std::string&) {
        NKDB::load();
        return NKDB::moduleValue();
    });
    loader.registerModule("nkquarnlibrary.NKSettingsDB", [](const std::string&) {
        NKRequire::require("nkquarnlibrary.NKDB");
        return NKSettingsDB::moduleValue();
    });
    // The constructors: `new(config)` makes an instance.
    loader.registerModule("nkquarnlibrary.NKAsyncData", [](const std::string&) {
        return nk::Value(nk::Table::record(
            {{"new", nk::makeFunction1([](const nk::Values& a) {
                  return nk::Value(NKAsyncData::create(nk::arg(a, 0)));
              }, "NKAsyncData.new")},
             {"peekDataFile", nk::makeFunction1([](const nk::Values& a) {
                  // A second argument that is not a string is replaced by an empty string, so
                  // peekDataFile receives a string in every case.
                  nk::Value file = nk::arg(a, 1);
                  return NKAsyncData::peekDataFile(nk::arg(a, 0), file.isString() ? file.asString() : std::string());
              }, "NKAsyncData.peekDataFile")}}));
    });
    loader.registerModule("nkquarnlibrary.NKRealWorldAlarms", [](const std::string&) {
        return nk::Value(nk::Table::record({{"new", nk::makeFunction1([](const nk::Values& a) {
            return nk::Value(NKRealWorldAlarms::create(nk::arg(a, 0)));
        }, "NKRealWorldAlarms.new")}}));
    });
    loader.registerModule("nkquarnlibrary.NKRealWorldClocks", [](const std::string&) {
        return nk::Value(nk::Table::record(
            {{"new", nk::makeFunction1([](const nk::Values& a) {
                  return nk::Value(NKRealWorldClocks::create(nk::arg(a, 0)));
              }, "NKRealWorldClocks.new")},
             {"getValuesOf", nk::makeFunction([](const nk::Values& a) {
                  auto v = NKRealWorldClocks::getValuesOf(nk::arg(a, 0));
                  return nk::Values{v.fraction, v.now, v.startTime, v.endTime};
              }, "NKRealWorldClocks.getValuesOf")},
             {"clampElapsedFraction", nk::makeFunction1([](const nk::Values& a) {
                  return nk::Value(NKRealWorldClocks::clampElapsedFraction(nk::arg(a, 0).asNumber()));
              }, "NKRealWorldClocks.clampElapsedFraction")}}));
    });
}
