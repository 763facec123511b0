/*
 * Builds a basic base button and adds the core's touch behaviour, with a script entry that returns
 * the group as a value. The base must come first, since the core reads its size and callbacks from
 * the record the base holds.
 */
#include "nkquarnlibrary/NKWidget/ButtonBasic.hpp"

#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKUtil.hpp"
#include "nkquarnlibrary/NKWidget/Core/NKButton.hpp"

namespace ButtonBasic {

ButtonBaseBasic::BaseButtonPtr newButton(const nk::TablePtr& config) {
    // Both siblings load through the registry, relative to this module's folder.
    NKRequire::require(NKUtil::relativePath("Core.NKButton", kModulePath));
    NKRequire::require(NKUtil::relativePath("ButtonBaseBasic", kModulePath));
    auto base = ButtonBaseBasic::newBase(config);
    // The core gets the base's own record, not the argument, so both read the same settings.
    NKButton::addFeaturesTo(base, base->config());
    return base;
}

nk::Value moduleValue() {
    // A config that is no table becomes an empty record.
    return nk::Value(nk::Table::record({{"new", nk::Value(nk::makeFunction1([](const nk::Values& a) {
                                             nk::Value config = nk::arg(a, 0);
                                             return nk::Value(
                                                 newButton(config.isTable() ? config.asTable() : nk::Table::make()));
                                         }))}}));
}

}  // namespace ButtonBasic
