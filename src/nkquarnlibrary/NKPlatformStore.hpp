#pragma once
// The platform's own store interface as a back-end: the Apple build's, and
// the fallback of a Google build whose billing plugin does not start.
#include "nkquarnlibrary/NKStoreBackend.hpp"

namespace NKPlatformStore {

class PlatformStore : public NKStoreBackend::Backend {
public:
    bool canMakePurchases() const override;
    void init(const std::string& storeName, NKStoreBackend::TransactionListener listener) override;
    void loadProducts(const std::vector<std::string>& ids, NKStoreBackend::ProductListListener listener) override;
    void purchase(const std::vector<std::string>& ids) override;
    void restore() override;
    void finishTransaction(const NKStoreBackend::Transaction& transaction) override;
};

}  // namespace NKPlatformStore
