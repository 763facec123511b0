/*
 * Puts the simulator's answers into the platform store's form, where the receipt is the proof.
 * Purchases and restores reach the listener as transactions, and finished ones are only recorded.
 */
#include "engine/store/PlatformStore.hpp"

#include "engine/core/Runtime.hpp"

namespace nk::store {

PlatformStore::PlatformStore(Runtime& runtime) : store_(runtime.service<StoreSimulator>()) {}

void PlatformStore::deliver(const Transaction& t) {
    if (listener_) listener_(t);
}

void PlatformStore::loadProducts(const std::vector<std::string>& ids, ProductListener listener) {
    store_.listProducts(ids, [listener = std::move(listener)](std::vector<Product> products) {
        if (listener) listener(products);
    });
}

void PlatformStore::purchase(const std::string& id) {
    store_.purchase("App Store", id, [this](StoreSimulator::PurchaseAnswer a) {
        using R = StoreSimulator::Result;
        Transaction t = a.proof;
        // The simulator's proof is filled for all the stores at once; these fields belong to the
        // others.
        t.originalJson.clear();
        t.userId.clear();
        t.purchaseToken.clear();
        if (a.result == R::Purchased) {
            t.state = "purchased";
        } else if (a.result == R::Cancelled) {
            // A cancellation is a state of its own, with `isError` left false and no error type.
            t.state = "cancelled";
            t.receipt.clear();
        } else {
            // An unknown or already owned item also ends here, with error type 0 and the
            // simulator's text.
            t.state = "failed";
            t.receipt.clear();
            t.isError = true;
            t.errorType = a.errorType;
            t.errorString = a.errorString;
        }
        deliver(t);
    });
}

void PlatformStore::restore() {
    store_.restore([this](std::vector<Transaction> restored) {
        for (auto& t : restored) {
            t.state = "restored";
            t.originalJson.clear();
            deliver(t);
        }
    });
}

}  // namespace nk::store
