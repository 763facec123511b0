/*
 * Passes the hangar's loaded constants on as this module's value, so the briefing answers to the
 * same broadcast names.
 */
#include "Screens/ContentPreGame/ContentPreGameConstants.hpp"

#include "Screens/ContentHangar/ContentHangarConstants.hpp"
#include "nkquarnlibrary/NKRequire.hpp"

namespace ContentPreGameConstants {

nk::Value moduleValue() { return NKRequire::require(ContentHangarConstants::kModulePath); }

nk::TablePtr notifications() {
    return NKRequire::require(kModulePath)["kGameObjectNotifications"].asTable();
}

}  // namespace ContentPreGameConstants
