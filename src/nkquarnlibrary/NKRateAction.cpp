/*
 * Exposes a module whose `new` triggers the rating request at once and returns no values, so
 * callers get no object.
 */
#include "nkquarnlibrary/NKRateAction.hpp"

#include "nkquarnlibrary/NKRate.hpp"

namespace NKRateAction {

nk::Value moduleValue() {
    return nk::Table::record({{"new", nk::makeFunction([](const nk::Values&) {
                                   (void)NKRate::rate();
                                   return nk::Values{};
                               }, "NKRateAction.new")}});
}

}  // namespace NKRateAction
