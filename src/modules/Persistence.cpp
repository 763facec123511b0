// Modules of the table files, settings, versioning, alarms, clocks, async data.
#include "engine/core/ModuleLoader.hpp"
#include "engine/core/Runtime.hpp"
#include "modules/Modules.hpp"
#include "NKConfig/NKVersionConfig.hpp"
#include "nkquarnlibrary/NKDB.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKSettingsDB.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"
#include "nkquarnlibrary/NKTableToFile.hpp"
#include "nkquarnlibrary/NKVersion.hpp"

void registerPersistenceModules(nk::ModuleLoader& loader) {
    loader.registerModule("nkquarnlibrary.NKTableToFile", [](const std::string&) {
        nk::Value m = NKTableToFile::moduleValue();
        nk::rt().setGlobal("NKTableToFile", m);
        return m;
    });
    loader.registerModule("nkquarnlibrary.NKSettingsFile", [](const std::string&) {
        NKRequire::require("nkquarnlibrary.NKTableToFile");
        nk::Value m = NKSettings::moduleValue();
        nk::rt().setGlobal("NKSettingsFile", m);
        return m;
    });
    loader.registerModule("nkquarnlibrary.NKVersion", [](const std::string&) {
        NKRequire::require("nkquarnlibrary.NKSettingsFile");
        return NKVersion::moduleValue();
    });
    loader.registerModule("NKConfig.NKVersionConfig", [](const std::string&) { return NKVersionConfig::make(); });
    loader.registerModule("nkquarnlibrary.NKDB", [](const std::string&) { return NKDB::moduleValue(); });
    loader.registerModule("nkquarnlibrary.NKSettingsDB", [](const std::string&) {
        NKRequire::require("nkquarnlibrary.NKDB");
        return NKSettingsDB::moduleValue();
    });
}
