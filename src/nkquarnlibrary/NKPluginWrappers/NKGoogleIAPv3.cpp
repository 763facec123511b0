/*
 * Hands store requests to the runtime's billing plugin and turns its answers into back-end events.
 * purchase sets the busy flag and the transaction callback registered by init clears it, so init
 * must come before the first purchase.
 */
#include "nkquarnlibrary/NKPluginWrappers/NKGoogleIAPv3.hpp"

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/store/GooglePlayBilling.hpp"

namespace NKGoogleIAPv3 {

namespace {
nk::store::GooglePlayBilling& plugin() { return nk::rt().service<nk::store::GooglePlayBilling>(); }
}  // namespace

void GoogleIAPv3::init(const std::string&, NKStoreBackend::TransactionListener listener) {
    plugin().init([this, listener = std::move(listener)](const nk::store::Transaction& t) {
        // Cleared before the listener runs, so the listener can start the next purchase from
        // inside its call.
        busy_ = false;
        if (listener) listener({"", t});
    });
}

void GoogleIAPv3::loadProducts(const std::vector<std::string>& ids, NKStoreBackend::ProductListListener listener) {
    plugin().loadProducts(ids, [listener = std::move(listener)](const std::vector<nk::store::Product>& products) {
        NKStoreBackend::ProductListEvent list;
        for (const auto& p : products) list.products.push_back(NKStoreBackend::listEntry(p, true));
        if (listener) listener(list);
    });
}

void GoogleIAPv3::purchase(const std::vector<std::string>& ids) {
    if (busy_) return;
    // Checked before the flag is set, so a wrong count does not leave the back-end busy.
    if (ids.size() != 1) nk::stopWith("ERROR : NKGoogleIAPv3 : purchase - exactly one store id expected");
    // Set before the plugin is called, so an answer given during the call still clears it.
    busy_ = true;
    plugin().purchase(ids.front());
}

void GoogleIAPv3::restore() { plugin().restore(); }

void GoogleIAPv3::finishTransaction(const NKStoreBackend::Transaction& transaction) {
    plugin().finishTransaction(transaction);
}

void GoogleIAPv3::consumePurchase(const std::string& storeId) { plugin().consumePurchase({storeId}); }

}  // namespace NKGoogleIAPv3
