/*
 * Converts a store product into a list entry, adding the raw micros and currency code only on
 * request.
 */
#include "nkquarnlibrary/NKStoreBackend.hpp"

#include <cstdio>

namespace NKStoreBackend {

OnlineProduct listEntry(const nk::store::Product& p, bool withMicros) {
    char price[32];
    // Micros are millionths of a currency unit: 1990000 becomes "1.99".
    std::snprintf(price, sizeof price, "%.2f", static_cast<double>(p.priceAmountMicros) / 1e6);
    OnlineProduct e{p.title, p.description, price, p.price, p.id, std::nullopt, ""};
    if (withMicros) {
        e.priceAmountMicros = p.priceAmountMicros;
        e.priceCurrencyCode = p.currency;
    }
    return e;
}

}  // namespace NKStoreBackend
