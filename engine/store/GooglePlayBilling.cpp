/*
 * Puts the simulator's answers into Google Play's form and sends them to one listener. Purchases,
 * restores and consumptions each become a `Transaction` whose `state` tells them apart; `deliver`
 * drops it when no listener is set. Finishing a transaction only records it and gives nothing back
 * to the store.
 */
#include "engine/store/GooglePlayBilling.hpp"

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"

namespace nk::store {

GooglePlayBilling::GooglePlayBilling(Runtime& runtime) : store_(runtime.service<StoreSimulator>()) {}

void GooglePlayBilling::init(Listener listener) {
    if (initFailure_) {
        std::string message = *initFailure_;
        // The failure is used up before the throw, so a second `init` succeeds. The throw also
        // leaves any earlier listener in place.
        initFailure_.reset();
        throw Error(message);
    }
    listener_ = std::move(listener);
}

void GooglePlayBilling::deliver(const Transaction& t) {
    if (listener_) listener_(t);
}

void GooglePlayBilling::loadProducts(const std::vector<std::string>& ids, ProductListener listener) {
    store_.listProducts(ids, [listener = std::move(listener)](std::vector<Product> products) {
        if (listener) listener(products);
    });
}

void GooglePlayBilling::purchase(const std::string& id) {
    store_.purchase("Google Play", id, [this, id](StoreSimulator::PurchaseAnswer a) {
        Transaction t = a.proof;
        using R = StoreSimulator::Result;
        if (a.result == R::Purchased) {
            t.state = "purchased";
        } else {
            // The simulator fills in a proof whatever the result; a failed purchase must not carry
            // one.
            t.originalJson.clear();
            t.purchaseToken.clear();
            t.state = "failed";
            t.isError = true;
            // Only a scripted failure passes on its own error type. The simulator answers the
            // other cases with type 0, so their Google Play codes are chosen here.
            t.errorType = a.result == R::Cancelled      ? kUserCancelled
                          : a.result == R::AlreadyOwned ? kAlreadyOwned
                          : a.result == R::Unknown      ? kItemUnavailable
                                                        : a.errorType;
            t.errorString = a.result == R::Cancelled ? "User canceled." : a.errorString;
        }
        deliver(t);
    });
}

void GooglePlayBilling::restore() {
    store_.restore([this](std::vector<Transaction> restored) {
        for (auto& t : restored) {
            t.state = "restored";
            deliver(t);
        }
    });
}

void GooglePlayBilling::finishTransaction(const Transaction& transaction) { finished_.push_back(transaction); }

void GooglePlayBilling::consumePurchase(const std::vector<std::string>& ids) {
    for (const auto& id : ids) {
        // Each id is answered separately: consuming one owned and one unowned id delivers a
        // "consumed" and a "failed" transaction.
        store_.consume(id, [this, id](bool owned) {
            Transaction t;
            t.productIdentifier = id;
            if (owned) {
                t.state = "consumed";
            } else {
                t.state = "failed";
                t.isError = true;
                t.errorType = 8;
                t.errorString = "Item not owned.";
            }
            deliver(t);
        });
    }
}

}  // namespace nk::store
