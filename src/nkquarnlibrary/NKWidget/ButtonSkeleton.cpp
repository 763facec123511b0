/*
 * Builds the skeleton body first and then attaches the touch core to it, for C++ callers and for
 * scripts through the module record.
 */
#include "nkquarnlibrary/NKWidget/ButtonSkeleton.hpp"

#include "nkquarnlibrary/NKWidget/Core/NKButton.hpp"

namespace ButtonSkeleton {

ButtonBaseSkeleton::SkeletonButtonPtr newButton(const nk::TablePtr& config) {
    auto button = ButtonBaseSkeleton::newBase(config);
    // Body and core share this one config record, so later changes to its callbacks reach the core
    // at the next touch.
    NKButton::addFeaturesTo(button, config);
    return button;
}

nk::Value moduleValue() {
    return nk::Value(nk::Table::record({{"new", nk::Value(nk::makeFunction1([](const nk::Values& a) {
                                             nk::Value config = nk::arg(a, 0);
                                             return nk::Value(newButton(config.isTable() ? config.asTable()
                                                                                         : nk::Table::make()));
                                         }))}}));
}

}  // namespace ButtonSkeleton
