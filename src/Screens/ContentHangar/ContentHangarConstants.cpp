/*
 * Puts the three broadcast names into a module record and reads them back through the module
 * loader, so that callers share one definition of them.
 */
#include "Screens/ContentHangar/ContentHangarConstants.hpp"

#include "nkquarnlibrary/NKRequire.hpp"

namespace ContentHangarConstants {

using nk::Table;

nk::Value moduleValue() {
    auto names = Table::record({{"pause", kPauseObjects}, {"resume", kResumeObjects}, {"stop", kStopObjects}});
    return nk::Value(Table::record({{"kGameObjectNotifications", names}}));
}

nk::TablePtr notifications() {
    return NKRequire::require(kModulePath)["kGameObjectNotifications"].asTable();
}

}  // namespace ContentHangarConstants
