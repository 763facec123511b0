#pragma once
// NKDummyStore: the debug build's stand-in for a store (chosen only when
// `debug` of configNK and `dummystore` of NKStore are set). Every answer comes
// 500 to 1500 ms after the request; a purchase asks in its own alert, with the
// application suspended while the alert is open, as a store's own screen would.
#include <map>

#include "nkquarnlibrary/NKStoreBackend.hpp"

namespace NKDummyStore {

class DummyStore : public NKStoreBackend::Backend {
public:
    bool canMakePurchases() const override;
    void init(const std::string& storeName, NKStoreBackend::TransactionListener listener) override;
    void loadProducts(const std::vector<std::string>& ids, NKStoreBackend::ProductListListener listener) override;
    void purchase(const std::vector<std::string>& ids) override;
    void restore() override;
    void finishTransaction(const NKStoreBackend::Transaction&) override {}

private:
    void deliver(const std::string& state, const std::string& id);

    NKStoreBackend::TransactionListener listener_;
    std::map<std::string, bool> known_;  // store id -> consumable
};

}  // namespace NKDummyStore
