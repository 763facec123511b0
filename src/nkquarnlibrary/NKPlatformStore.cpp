/*
 * Hands the back-end's calls to the engine's store service and turns its answers into the
 * back-end's events; it keeps no state of its own.
 */
#include "nkquarnlibrary/NKPlatformStore.hpp"

#include "engine/core/Runtime.hpp"
#include "engine/store/PlatformStore.hpp"

namespace NKPlatformStore {

namespace {
nk::store::PlatformStore& store() { return nk::rt().service<nk::store::PlatformStore>(); }
}  // namespace

bool PlatformStore::canMakePurchases() const { return store().canMakePurchases(); }

// The store name is not used. With an empty listener, transactions are dropped here.
void PlatformStore::init(const std::string&, NKStoreBackend::TransactionListener listener) {
    store().init([listener = std::move(listener)](const nk::store::Transaction& t) {
        if (listener) listener({"", t});
    });
}

void PlatformStore::loadProducts(const std::vector<std::string>& ids, NKStoreBackend::ProductListListener listener) {
    store().loadProducts(ids, [listener = std::move(listener)](const std::vector<nk::store::Product>& products) {
        // One event carries the whole answer, in the order received; an empty answer gives an
        // empty list.
        NKStoreBackend::ProductListEvent list;
        for (const auto& p : products) list.products.push_back(NKStoreBackend::listEntry(p, false));
        if (listener) listener(list);
    });
}

void PlatformStore::purchase(const std::vector<std::string>& ids) {
    // The platform call takes one product, so several ids become several purchase requests.
    for (const auto& id : ids) store().purchase(id);
}

void PlatformStore::restore() { store().restore(); }

void PlatformStore::finishTransaction(const NKStoreBackend::Transaction& transaction) {
    store().finishTransaction(transaction);
}

}  // namespace NKPlatformStore
