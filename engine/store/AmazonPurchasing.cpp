/*
 * Turns the simulator's answers into Amazon reports: a purchase result becomes a status word, and
 * a restore gives one "SUCCESSFUL" report per transaction. Both end in the callback kept by
 * `init`, while a product list goes to the callback passed with the request.
 */
#include "engine/store/AmazonPurchasing.hpp"

#include "engine/core/Runtime.hpp"

namespace nk::store {

AmazonPurchasing::AmazonPurchasing(Runtime& runtime) : store_(runtime.service<StoreSimulator>()) {}

void AmazonPurchasing::init(PurchaseCallback callback) {
    if (present_) callback_ = std::move(callback);
}

void AmazonPurchasing::report(const AmazonPurchaseReport& r) {
    if (callback_) callback_(r);
}

void AmazonPurchasing::loadItems(const std::vector<std::string>& ids, ListCallback callback) {
    if (!present_) return;
    // Presence is tested when the call is made, so an answer already on its way still arrives
    // after `setPresent(false)`.
    store_.listProducts(ids, [callback = std::move(callback)](std::vector<Product> products) {
        if (callback) callback(products);
    });
}

void AmazonPurchasing::purchase(const std::string& id) {
    if (!present_) return;
    store_.purchase("Amazon Appstore", id, [this, id](StoreSimulator::PurchaseAnswer a) {
        using R = StoreSimulator::Result;
        AmazonPurchaseReport r{a.proof.requestId, a.proof.userId, a.proof.purchaseToken, id, "FAILED"};
        if (a.result == R::Purchased) r.status = "SUCCESSFUL";
        if (a.result == R::AlreadyOwned) r.status = "ALREADY_ENTITLED";
        if (a.result == R::Unknown) r.status = "INVALID_SKU";
        // The simulator makes a token for failures too. "ALREADY_ENTITLED" keeps its token, which
        // is new with this answer.
        if (a.result != R::Purchased && a.result != R::AlreadyOwned) r.purchaseToken.clear();
        report(r);
    });
}

void AmazonPurchasing::restore() {
    if (!present_) return;
    store_.restore([this](std::vector<Transaction> restored) {
        for (const auto& t : restored) report({t.requestId, t.userId, t.purchaseToken, t.productIdentifier, "SUCCESSFUL"});
    });
}

}  // namespace nk::store
