#pragma once
// Google Play's billing plugin (billing interface version 3), over the store
// simulator (a service). Purchases, restores, consumptions and failures all
// reach the one listener given to `init`; a cancelled purchase is a failure
// of type -1005, a purchase of an item still owned one of type 7. Its
// purchases carry `originalJson` {orderId, packageName, productId, purchaseToken}.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/store/StoreSimulator.hpp"

namespace nk::store {

class GooglePlayBilling {
public:
    using Listener = std::function<void(const Transaction&)>;
    using ProductListener = std::function<void(const std::vector<Product>&)>;

    static constexpr int kAlreadyOwned = 7;
    static constexpr int kUserCancelled = -1005;
    static constexpr int kItemUnavailable = 4;

    explicit GooglePlayBilling(Runtime& runtime);

    // Throws nk::Error with the scripted text when `failInit` was set.
    void init(Listener listener);
    void loadProducts(const std::vector<std::string>& ids, ProductListener listener);
    void purchase(const std::string& id);
    void restore();
    void finishTransaction(const Transaction& transaction);
    void consumePurchase(const std::vector<std::string>& ids);

    // Tests: the next `init` fails with this text.
    void failInit(std::string message) { initFailure_ = std::move(message); }
    // The transactions finished so far, oldest first.
    const std::vector<Transaction>& finished() const { return finished_; }

private:
    void deliver(const Transaction& t);

    StoreSimulator& store_;
    Listener listener_;
    std::optional<std::string> initFailure_;
    std::vector<Transaction> finished_;
};

}  // namespace nk::store
