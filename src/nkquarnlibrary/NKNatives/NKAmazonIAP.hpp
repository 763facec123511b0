#pragma once
// NKAmazonIAP: the Amazon build's back-end over the app's native purchasing
// module NKNAmazonIAP. Without the module ("Quarn Enterprise: NKNAmazonIAP
// missing.") it takes no purchases and every operation does nothing.
#include "engine/store/AmazonPurchasing.hpp"
#include "nkquarnlibrary/NKStoreBackend.hpp"

namespace NKAmazonIAP {

class AmazonIAP : public NKStoreBackend::Backend {
public:
    AmazonIAP();  // looks for the native module
    bool canMakePurchases() const override { return native_; }
    void init(const std::string& storeName, NKStoreBackend::TransactionListener listener) override;
    void loadProducts(const std::vector<std::string>& ids, NKStoreBackend::ProductListListener listener) override;
    void purchase(const std::vector<std::string>& ids) override;
    void restore() override;
    void finishTransaction(const NKStoreBackend::Transaction&) override {}

private:
    bool native_;
    NKStoreBackend::TransactionListener listener_;
    NKStoreBackend::ProductListListener listListener_;
};

// The transaction of a native purchase report: "purchased" for a status of
// "SUCCESSFUL" or "ALREADY_ENTITLED", else "cancelled".
NKStoreBackend::Transaction transactionOf(const nk::store::AmazonPurchaseReport& report);

}  // namespace NKAmazonIAP
