#include "nkquarnlibrary/NKShop.hpp"

#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "nkquarnlibrary/NKProducts.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKShopTransaction.hpp"

namespace NKShop {

namespace {
struct State {
    std::vector<nk::FunctionPtr> listeners;
};
}  // namespace

void load() {
    std::string lib = nk::get(nk::rt().global("configNK"), "libPath").asString("nkquarnlibrary.");
    NKRequire::require(lib + "NKProducts");
    NKRequire::require(lib + "NKShopTransaction");
    auto& center = NKNotification::defaultCenter();
    auto& st = nk::rt().service<State>();
    for (const char* signal : {NKShopTransaction::kNotificationTransactionComplete,
                               NKShopTransaction::kNotificationTransactionCancelled,
                               NKShopTransaction::kNotificationLoadedOnlineProducts,
                               NKShopTransaction::kNotificationTransactionVerified}) {
        // The purchase flow that answers them comes with the shop screens.
        st.listeners.push_back(center.registerListener(signal, [](const nk::Values&) { return nk::Values{}; }));
    }
    NKShopTransaction::loadOnlineProducts(NKProducts::storeProductIds());
}

nk::Value moduleValue() { return nk::Table::make(); }

}  // namespace NKShop
