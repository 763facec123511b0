/*
 * Stands in for a store with timers and alerts, so no payment takes place. init keeps the listener
 * and empties the table of known products, loadProducts fills that table and reports it, and
 * restore answers from it. A purchase goes through an alert; purchases and restores both end in
 * deliver, which builds the transaction event. The delayed callbacks hold a plain pointer to the
 * store, so it must outlive its pending timers and alerts.
 */
#include "nkquarnlibrary/NKPluginWrappers/NKDummyStore.hpp"

#include <ctime>

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SystemEvents.hpp"
#include "engine/native/Alert.hpp"
#include "engine/time/TimerService.hpp"
#include "nkquarnlibrary/NKProducts.hpp"

namespace NKDummyStore {

namespace {

// After 500 to 1500 ms, both included.
void afterDelay(std::function<void()> fn) {
    double delay = static_cast<double>(nk::rt().random(500, 1500));
    nk::rt().service<nk::TimerService>().performWithDelay(delay, [fn = std::move(fn)](const nk::TimerEvent&) { fn(); });
}

// The text takes 19 characters and a terminator for a four-digit year, which fits the 32-byte
// buffer.
std::string localDate() {
    std::time_t now = static_cast<std::time_t>(nk::rt().wallTime());
    std::tm tm{};
    localtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    return text;
}

void post(nk::SystemEventType type) { nk::rt().service<nk::SystemEvents>().dispatch({type, ""}); }

}  // namespace

bool DummyStore::canMakePurchases() const {
    return nk::get(nk::rt().global("configNK"), "debug").truthy() && nk::rt().global("NKStore")["dummystore"].truthy();
}

void DummyStore::init(const std::string&, NKStoreBackend::TransactionListener listener) {
    nk::rt().console().print("WARNING: using NKDummyStore");
    // Products of an earlier init are forgotten, so restore reports nothing until products are
    // loaded again.
    known_.clear();
    listener_ = std::move(listener);
}

void DummyStore::deliver(const std::string& state, const std::string& id) {
    NKStoreBackend::TransactionEvent e;
    e.name = "storeTransaction";
    e.transaction.state = state;
    e.transaction.productIdentifier = id;
    e.transaction.date = localDate();
    if (listener_) listener_(e);
}

void DummyStore::loadProducts(const std::vector<std::string>& ids, NKStoreBackend::ProductListListener listener) {
    afterDelay([this, ids, listener = std::move(listener)] {
        for (const auto& id : ids) {
            nk::TablePtr product = NKProducts::getProductForId(id);
            // An id without a product record is stored as not consumable, so restore will deliver
            // it.
            known_[id] = product && product->get("consumable").truthy();
        }
        NKStoreBackend::ProductListEvent list;
        // The answer covers each id loaded since init, not just this request: loading "b" and then
        // "a" lists both the second time, "a" first, because the map is sorted by id.
        for (const auto& [id, consumable] : known_) {
            list.products.push_back({"Product '" + id + "'", "N/A", "0.00", "R$ 12,34", id, std::nullopt, ""});
        }
        if (listener) listener(list);
    });
}

void DummyStore::purchase(const std::vector<std::string>& ids) {
    // Checked before the delay, so a wrong count stops in the caller's own call.
    if (ids.size() != 1) nk::stopWith("ERROR : NKDummyStore : purchase - exactly one store id expected");
    std::string id = ids.front();
    afterDelay([this, id] {
        post(nk::SystemEventType::ApplicationSuspend);
        nk::rt().service<nk::NativeAlerts>().showAlert(
            "NKDummyStore", "Confirm purchase for '" + id + "'", {"Buy", "Cancel"}, [this, id](const nk::AlertEvent& e) {
                post(nk::SystemEventType::ApplicationResume);
                // Button indexes start at 1, so 1 is "Buy"; "Cancel" or an alert that ends without
                // a click counts as cancelled.
                bool buy = e.action == nk::AlertEvent::Action::Clicked && e.index == 1;
                deliver(buy ? "purchased" : "cancelled", id);
            });
    });
}

void DummyStore::restore() {
    afterDelay([this] {
        for (const auto& [id, consumable] : known_) {
            // Consumables are used up and not restored. Each other product gets an event of its
            // own; with none, the listener is not called.
            if (!consumable) deliver("restored", id);
        }
    });
}

}  // namespace NKDummyStore
