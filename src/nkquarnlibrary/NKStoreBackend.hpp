#pragma once
// The interface every store back-end offers the store layer (NKShopTransaction),
// and the two events a back-end answers with: a transaction event for every
// purchase, restore, consumption or failure (to the listener given to `init`),
// and one product list event per list request. Answers come after the call
// has returned, never within it.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/store/StoreSimulator.hpp"

namespace NKStoreBackend {

// The store transaction record: state, productIdentifier, isError,
// errorType, errorString and the store's proof of purchase.
using Transaction = nk::store::Transaction;

struct TransactionEvent {
    std::string name;  // "storeTransaction" from the debug store, else empty
    Transaction transaction;
};
using TransactionListener = std::function<void(const TransactionEvent&)>;

// One entry of the store's product list; Google lists the price in
// millionths of the currency unit and the currency code too.
struct OnlineProduct {
    std::string title, description, price, localizedPrice, productIdentifier;
    std::optional<long long> priceAmountMicros;
    std::string priceCurrencyCode;
};
struct ProductListEvent {
    std::vector<OnlineProduct> products;
};
using ProductListListener = std::function<void(const ProductListEvent&)>;

class Backend {
public:
    virtual ~Backend() = default;
    // Whether purchases and restores may be asked for.
    virtual bool canMakePurchases() const = 0;
    // Keeps the listener of every transaction event; may throw nk::Error.
    virtual void init(const std::string& storeName, TransactionListener listener) = 0;
    virtual void loadProducts(const std::vector<std::string>& ids, ProductListListener listener) = 0;
    // A list holding one store id.
    virtual void purchase(const std::vector<std::string>& ids) = 0;
    virtual void restore() = 0;
    virtual void finishTransaction(const Transaction& transaction) = 0;
    // Only some stores consume purchases.
    virtual bool consumes() const { return false; }
    virtual void consumePurchase(const std::string& /*storeId*/) {}
    // The shop gave up waiting for a purchase's answer.
    virtual void purchaseTimedOut() {}
};

// The list entry of a store product: every field the store lists.
OnlineProduct listEntry(const nk::store::Product& p, bool withMicros);

}  // namespace NKStoreBackend
