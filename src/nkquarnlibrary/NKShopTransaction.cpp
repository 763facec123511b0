/*
 * Carries purchases between the shop and one store back-end, both sides meeting in a single shared
 * State. `load` has to run first: it fixes the store name and creates the back-end the later calls
 * use, then `init` hands that back-end the `onTransaction` listener. From there control returns
 * through callbacks, transactions through `onTransaction` and product lists through
 * `onProductList`, and the outcomes the shop must act on are posted to the default notification
 * center. The stored product list also supplies the prices when `verified` reports revenue.
 */
#include "nkquarnlibrary/NKShopTransaction.hpp"

#include <memory>
#include <optional>

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/native/ActivityIndicator.hpp"
#include "engine/native/Alert.hpp"
#include "engine/time/TimerService.hpp"
#include "nkquarnlibrary/NKAnalytics.hpp"
#include "nkquarnlibrary/NKNatives/NKAppTracker.hpp"
#include "nkquarnlibrary/NKDevices.hpp"
#include "nkquarnlibrary/NKIAPVerifier.hpp"
#include "nkquarnlibrary/NKNatives/NKAmazonIAP.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "nkquarnlibrary/NKPlatformStore.hpp"
#include "nkquarnlibrary/NKPluginWrappers/NKDummyStore.hpp"
#include "nkquarnlibrary/NKPluginWrappers/NKGoogleIAPv3.hpp"

namespace NKShopTransaction {

namespace {

// Kept as a runtime service, so every function here works on the same instance. `backend` is null
// until `load` picks one. An unset `onlineProductList` means no list has arrived, which differs
// from a list that arrived without products.
struct State {
    std::string store, backendName, error;
    std::unique_ptr<NKStoreBackend::Backend> backend;
    std::optional<ProductList> onlineProductList;
    // Set from a request until its list arrives or the shop reports a timeout; further requests
    // are dropped meanwhile.
    bool loadingOnlineProducts = false;
    // Turns a "purchased" transaction into a restore, which keeps it out of the revenue report.
    bool logAsRestore = false;
    bool iapEnabled = true;
};
State& state() { return nk::rt().service<State>(); }

// Stores the text before stopping, because `stopWith` does not return and `configurationError`
// must still have the text afterwards.
[[noreturn]] void stop(const std::string& text) {
    state().error = text;
    nk::stopWith(text);
}

// Tests the configured store, not the back-end in use, so it stays true after `init` has fallen
// back to the platform's store.
bool googleBuild() { return state().store == "google"; }

void post(const char* signal, nk::Values args) { NKNotification::defaultCenter().notify(signal, std::move(args)); }
nk::Value idOrNil(const std::string& id) { return id.empty() ? nk::Value() : nk::Value(id); }

void alert(const std::string& title, const std::string& message) {
    nk::rt().service<nk::NativeAlerts>().showAlert(title, message, {"OK"});
}

// Runs `fn`; a failure becomes the error hit `prefix` followed by its message.
template <class F>
void guarded(const std::string& prefix, F fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        // With an empty prefix the hit is the bare message. Exceptions not derived from
        // std::exception pass through to the caller.
        NKAnalytics::sendErrorHit(prefix + e.what());
    }
}

// Reports nothing until the list has arrived, or for an id the list lacks, since the price details
// come from there.
void revenueLog(const std::string& storeId) {
    const ProductList* list = getOnlineProductsList();
    if (!list) return;
    auto entry = list->find(storeId);
    if (entry == list->end()) return;
    double price;
    std::string currency;
    if (state().store == "google") {
        if (!entry->second.priceAmountMicros) return;
        // Google gives the price in millionths of a currency unit: 1990000 becomes 1.99.
        price = static_cast<double>(*entry->second.priceAmountMicros) / 1e6;
        currency = entry->second.priceCurrencyCode;
    } else if (state().store == "apple") {
        price = 0;
        currency = "USD";
    } else {
        return;
    }
    // Each tracker has its own try block, so a failure in the first does not keep the purchase
    // from the second.
    try {
        NKAppTracker::logPurchase(storeId, price, currency);
    } catch (const std::exception& e) {
        NKAnalytics::sendErrorHit(std::string("Could't log purchase on AppTracker: ") + e.what());
    }
    try {
        NKAnalytics::sendPurchaseHit(storeId, price, currency);
    } catch (const std::exception& e) {
        NKAnalytics::sendErrorHit(std::string("Could't log purchase on GA: ") + e.what());
    }
}

void verified(const NKStoreBackend::Transaction& t, bool restore, const nk::Value& valid, bool error) {
    // Revenue counts only for a new purchase with a verdict of exactly true; a restore, an error
    // or a nil verdict is left out.
    if (!restore && !error && valid == nk::Value(true)) revenueLog(t.productIdentifier);
    std::string label = error ? "Server Error" : "Server Response: " + (valid.isNil() ? "nil" : valid.toString());
    NKAnalytics::sendEventHit("NK-General", "IAPVerifier", label);
    // Posted whatever the verdict, so the shop can log invalid and unknown results too.
    post(kNotificationTransactionVerified, {t.productIdentifier, restore, valid, error});
}

// Verification first, then the shop hears of the transaction at once: the
// grant never waits for the verifier.
void complete(const NKStoreBackend::Transaction& t, bool restore) {
    // A verifier that throws costs only an error hit; the completion below is still posted.
    guarded("Failed to verify iap: ", [&] { NKIAPVerifier::verifyTransaction(t, restore, verified); });
    post(kNotificationTransactionComplete, {t.productIdentifier});
}

void failed(const NKStoreBackend::Transaction& t) {
    std::string id = t.productIdentifier;
    // The delayed callback holds its own copy of the id, because `t` is only a reference and may
    // be gone when the timer fires.
    nk::rt().service<nk::TimerService>().performWithDelay(
        100, [id](const nk::TimerEvent&) { post(kNotificationTransactionCancelled, {idOrNil(id)}); });
    // Two Google errors skip the general alert: 7 gets the already-owned text, -1005 gets no alert
    // at all. Without an error type the general alert is shown. The cancellation above is
    // scheduled in every case.
    bool ownHandling = googleBuild() && t.errorType &&
                       (*t.errorType == kGoogleAlreadyOwned || *t.errorType == kGoogleUserCancelled);
    if (!ownHandling) {
        alert("Transaction failed", t.errorString);
        return;
    }
    guarded("", [&] {
        if (*t.errorType == kGoogleAlreadyOwned) {
            alert("You already own this item!",
                  "You already own this item! Use the restore purchase button to download it again.");
        }
    });
}

void onTransaction(const NKStoreBackend::TransactionEvent& event) {
    const auto& t = event.transaction;
    // Branch order matters: a "failed" transaction off iOS and Google skips `failed` and becomes a
    // plain cancellation if it is marked as an error.
    if (t.state == "purchased") {
        complete(t, state().logAsRestore);
    } else if (t.state == "restored") {
        complete(t, true);
    } else if (t.state == "failed" && (NKDevices::platform().ios || googleBuild())) {
        failed(t);
    } else if (t.state == "cancelled" || t.isError) {
        post(kNotificationTransactionCancelled, {idOrNil(t.productIdentifier)});
    } else if (t.state == "consumed") {
        nk::rt().service<nk::ActivityIndicator>().hide();
    }
    // Reached for every state, recognised or not, but only after the branch above: if that throws,
    // the transaction stays unfinished.
    if (state().backend) state().backend->finishTransaction(t);
}

void onProductList(const NKStoreBackend::ProductListEvent& list) {
    auto& st = state();
    // The flag and the new list are both set before the post, so a listener can read the list or
    // start another request straight away.
    st.loadingOnlineProducts = false;
    ProductList products;
    // A repeated store id keeps its last entry. The finished map replaces the earlier list as a
    // whole.
    for (const auto& p : list.products) products[p.productIdentifier] = p;
    st.onlineProductList = std::move(products);
    post(kNotificationLoadedOnlineProducts, {});
}

// Refused for want of purchases: the alert, a cancellation, `init` again.
void unavailable(const std::string& message) {
    nk::rt().service<nk::NativeAlerts>().showAlert("Store Alert", message, {"OK"});
    post(kNotificationTransactionCancelled, {nk::Value()});
    init();
}

}  // namespace

void load() {
    nk::Value store = nk::rt().global("NKStore");
    if (!store.isTable()) stop("ERROR : NKShopTransaction - NKStore not found!");
    bool apple = store["apple"].truthy(), google = store["google"].truthy(), amazon = store["amazon"].truthy();
    if (!apple && !google && !amazon) stop("ERROR : NKShopTransaction - NKStore not configured!");
    // The flags add up as 0 or 1 each, so apple and google together give 2 and stop the load.
    if (apple + google + amazon > 1) stop("ERROR : NKShopTransaction - Multiple stores enabled!");
    // These three globals get a "k" in front of the signal's name; the verified signal below
    // already starts with one and is bound as it is.
    for (const char* name : {kNotificationTransactionComplete, kNotificationTransactionCancelled,
                             kNotificationLoadedOnlineProducts}) {
        nk::rt().setGlobal(std::string("k") + name, name);
    }
    nk::rt().setGlobal(kNotificationTransactionVerified, kNotificationTransactionVerified);
    auto& st = state();
    st.store = apple ? "apple" : google ? "google" : "amazon";
    bool debug = nk::get(nk::rt().global("configNK"), "debug").truthy();
    // The debug store replaces only the back-end. `st.store` keeps the real store's name, so the
    // tests on the store name behave as in a normal build.
    if (debug && store["dummystore"].truthy()) {
        st.backendName = "NKDummyStore";
        st.backend = std::make_unique<NKDummyStore::DummyStore>();
    } else if (amazon) {
        st.backendName = "NKAmazonIAP";
        st.backend = std::make_unique<NKAmazonIAP::AmazonIAP>();
    } else if (google) {
        st.backendName = "NKGoogleIAPv3";
        st.backend = std::make_unique<NKGoogleIAPv3::GoogleIAPv3>();
    } else {
        st.backendName = "store";
        st.backend = std::make_unique<NKPlatformStore::PlatformStore>();
    }
    init();
}

void init() {
    auto& st = state();
    if (!isIAPEnabled()) return;
    try {
        st.backend->init(st.store, onTransaction);
    } catch (const std::exception& e) {
        // Only a Google build changes its back-end after a failed start; other stores keep the one
        // they have.
        if (!googleBuild()) return;
        NKAnalytics::sendErrorHit(std::string("Could't load Google IAP v3: ") + e.what());
        st.backendName = "store";
        // The assignment destroys the old back-end, so a pointer taken earlier from
        // `backendObject` must not be used after this.
        st.backend = std::make_unique<NKPlatformStore::PlatformStore>();
        // Runs outside the try block: if the platform's store fails as well, the exception reaches
        // the caller.
        st.backend->init(st.store, onTransaction);
    }
}

const std::string& configurationError() { return state().error; }
const std::string& currentStore() { return state().store; }
const std::string& backend() { return state().backendName; }
NKStoreBackend::Backend* backendObject() { return state().backend.get(); }

void loadOnlineProducts(const std::vector<std::string>& storeIds) {
    auto& st = state();
    if (st.loadingOnlineProducts || !st.backend) return;
    if (storeIds.empty()) {
        nk::rt().console().print("Warning :: NKProducts :: Trying to load online IAP with empty list");
        return;
    }
    // Set before the call, so a back-end that answers from within `loadProducts` can clear it. Set
    // afterwards, it would stay true and block later requests.
    st.loadingOnlineProducts = true;
    st.backend->loadProducts(storeIds, onProductList);
}

void loadOnlineProducts(const nk::TablePtr& storeIds) {
    std::vector<std::string> ids;
    if (storeIds) {
        for (const auto& [key, id] : storeIds->entries()) {
            // Values that are not strings are skipped. A null table, or one without strings, ends
            // as the empty list.
            if (id.isString()) ids.push_back(id.asString());
        }
    }
    loadOnlineProducts(ids);
}

// Clears only the flag; a list that arrives late is still stored and announced by `onProductList`.
void listRequestTimedOut() { state().loadingOnlineProducts = false; }

// Points into the shared state: entries found through it do not outlive the arrival of the next
// list.
const ProductList* getOnlineProductsList() {
    auto& list = state().onlineProductList;
    return list ? &*list : nullptr;
}

bool isIAPEnabled() { return state().iapEnabled; }
void setIAPEnabled(bool enabled) { state().iapEnabled = enabled; }

// Needs the back-end chosen by `load`. The answer comes later through `onTransaction`, not from
// this call.
void purchaseProductById(const std::string& storeId) {
    auto& st = state();
    if (!st.backend->canMakePurchases()) {
        unavailable("Store purchases are currently not available, please try again later");
        return;
    }
    st.backend->purchase({storeId});
}

void restorePurchases() {
    auto& st = state();
    if (!st.backend->canMakePurchases()) {
        unavailable("Restoring your purchases is currently not available, please try again later");
        return;
    }
    st.backend->restore();
}

void purchaseTimedOut() {
    if (state().backend) state().backend->purchaseTimedOut();
}

void consumePurchase(const std::string& storeId) {
    auto& st = state();
    // When the back-end does consume, the indicator is hidden by the "consumed" transaction in
    // `onTransaction` instead.
    if (st.backend && st.backend->consumes()) {
        st.backend->consumePurchase(storeId);
    } else {
        nk::rt().service<nk::ActivityIndicator>().hide();
    }
}

void setLogAsRestore(bool restore) { state().logAsRestore = restore; }

// The function reads the state at each call, so a script gets an empty string until `load` has set
// the store.
nk::Value moduleValue() {
    return nk::Table::record({{"getCurrentStore", nk::makeFunction1([](const nk::Values&) {
                                   return nk::Value(currentStore());
                               }, "getCurrentStore")}});
}

}  // namespace NKShopTransaction
