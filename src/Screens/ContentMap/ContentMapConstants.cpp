/*
 * Publishes the map's three broadcast names as a module record and reads them back through the
 * module loader, so users get the loaded module's table.
 */
#include "Screens/ContentMap/ContentMapConstants.hpp"

#include "nkquarnlibrary/NKRequire.hpp"

namespace ContentMapConstants {

using nk::Table;

nk::Value moduleValue() {
    auto names = Table::record({{"pause", kPauseObjects}, {"resume", kResumeObjects}, {"stop", kStopObjects}});
    return nk::Value(Table::record({{"kGameObjectNotifications", names}}));
}

nk::TablePtr notifications() { return NKRequire::require(kModulePath)["kGameObjectNotifications"].asTable(); }

}  // namespace ContentMapConstants
