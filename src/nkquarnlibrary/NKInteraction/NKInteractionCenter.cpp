/*
 * Exposes newCenter() to dynamic callers as `new`, which ignores its arguments and returns a
 * separate center per call.
 */
#include "nkquarnlibrary/NKInteraction/NKInteractionCenter.hpp"

namespace NKInteractionCenter {

nk::Value moduleValue() {
    return nk::Table::record({{"new", nk::makeFunction1([](const nk::Values&) { return nk::Value(newCenter()); },
                                                        "NKInteractionCenter.new")}});
}

}  // namespace NKInteractionCenter
