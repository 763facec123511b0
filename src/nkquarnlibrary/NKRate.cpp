/*
 * Decides whether rating can be asked for and, if so, hands the app's store identifiers to
 * NKStoreRedirector.
 */
#include "nkquarnlibrary/NKRate.hpp"

#include "engine/core/Runtime.hpp"
#include "engine/native/RatePopup.hpp"
#include "nkquarnlibrary/NKStoreRedirector.hpp"

namespace NKRate {

using nk::Value;

// The debug flag is tested first, so a debug build answers true without asking the platform.
bool canRate() {
    if (nk::get(nk::rt().global("configNK"), "debug").truthy()) return true;
    return nk::rt().service<nk::NativeRatePopup>().available();
}

// The identifiers are read from the global configuration at each call, so a later change to it
// takes effect.
bool rate() {
    if (!canRate()) return false;
    Value configNK = nk::rt().global("configNK");
    return NKStoreRedirector::showRatingPopup(
        {nk::get(configNK, "appstoreID"), nk::get(configNK, "nookAppEAN"), nk::get(configNK, "androidBundle")});
}

Value moduleValue() {
    return nk::Table::record(
        {{"canRate", nk::makeFunction1([](const nk::Values&) { return Value(canRate()); }, "NKRate.canRate")},
         {"rate", nk::makeFunction1([](const nk::Values&) { return Value(rate()); }, "NKRate.rate")}});
}

}  // namespace NKRate
