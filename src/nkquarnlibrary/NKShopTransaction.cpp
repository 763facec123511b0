#include "nkquarnlibrary/NKShopTransaction.hpp"

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"

namespace NKShopTransaction {

namespace {
struct State {
    std::string store, backend, error;
    bool loadingOnlineProducts = false;
    bool iapEnabled = false;
    std::vector<std::string> purchases;
};
State& state() { return nk::rt().service<State>(); }

[[noreturn]] void stop(const std::string& text) {
    state().error = text;
    nk::stopWith(text);
}
}  // namespace

void load() {
    nk::Value store = nk::rt().global("NKStore");
    if (!store.isTable()) stop("ERROR : NKShopTransaction - NKStore not found!");
    bool apple = store["apple"].truthy(), google = store["google"].truthy(), amazon = store["amazon"].truthy();
    if (!apple && !google && !amazon) stop("ERROR : NKShopTransaction - NKStore not configured!");
    if (apple + google + amazon > 1) stop("ERROR : NKShopTransaction - Multiple stores enabled!");
    for (const char* name : {kNotificationTransactionComplete, kNotificationTransactionCancelled,
                             kNotificationLoadedOnlineProducts}) {
        nk::rt().setGlobal(std::string("k") + name, name);
    }
    nk::rt().setGlobal(kNotificationTransactionVerified, kNotificationTransactionVerified);
    auto& st = state();
    st.store = apple ? "apple" : google ? "google" : "amazon";
    bool debug = nk::get(nk::rt().global("configNK"), "debug").truthy();
    if (debug && store["dummystore"].truthy()) {
        st.backend = "NKDummyStore";
    } else if (amazon) {
        st.backend = "NKAmazonIAP";
    } else if (google) {
        st.backend = "NKGoogleIAPv3";
    } else {
        st.backend = "store";
    }
}

const std::string& configurationError() { return state().error; }

const std::string& currentStore() { return state().store; }
const std::string& backend() { return state().backend; }

void loadOnlineProducts(const nk::TablePtr& storeIds) {
    // No store answers on this platform; the request stays out.
    state().loadingOnlineProducts = storeIds && storeIds->length() > 0;
}

nk::TablePtr getOnlineProductsList() { return nullptr; }

bool isIAPEnabled() { return state().iapEnabled; }
void setIAPEnabled(bool enabled) { state().iapEnabled = enabled; }

void purchaseProductById(const std::string& storeId) { state().purchases.push_back(storeId); }
const std::vector<std::string>& requestedPurchases() { return state().purchases; }

nk::Value moduleValue() {
    return nk::Table::record({{"getCurrentStore", nk::makeFunction1([](const nk::Values&) {
                                   return nk::Value(currentStore());
                               }, "getCurrentStore")}});
}

}  // namespace NKShopTransaction
