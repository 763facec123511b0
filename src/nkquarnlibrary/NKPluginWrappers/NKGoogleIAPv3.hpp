#pragma once
// NKGoogleIAPv3: the Google build's back-end, a thin layer over the platform's
// Google Play billing plugin. One purchase at a time: a request while the
// previous one has no answer yet is dropped; any event of the plugin, or the
// shop giving up waiting, ends the wait.
#include "nkquarnlibrary/NKStoreBackend.hpp"

namespace NKGoogleIAPv3 {

class GoogleIAPv3 : public NKStoreBackend::Backend {
public:
    bool canMakePurchases() const override { return true; }
    void init(const std::string& storeName, NKStoreBackend::TransactionListener listener) override;
    void loadProducts(const std::vector<std::string>& ids, NKStoreBackend::ProductListListener listener) override;
    void purchase(const std::vector<std::string>& ids) override;
    void restore() override;
    void finishTransaction(const NKStoreBackend::Transaction& transaction) override;
    bool consumes() const override { return true; }
    void consumePurchase(const std::string& storeId) override;
    void purchaseTimedOut() override { busy_ = false; }

private:
    bool busy_ = false;
};

}  // namespace NKGoogleIAPv3
