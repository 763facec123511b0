#pragma once
// The app's native Amazon purchasing module, over the store simulator (a
// service). Purchases and restored purchases are both reported through the
// purchase callback given to `init`; a product list through the callback of
// each `loadItems`. A module that is not present does nothing at all.
#include <functional>
#include <string>
#include <vector>

#include "engine/store/StoreSimulator.hpp"

namespace nk::store {

struct AmazonPurchaseReport {
    std::string requestId, userId, purchaseToken, prodId;
    std::string status;  // "SUCCESSFUL", "ALREADY_ENTITLED", "FAILED", "INVALID_SKU", "NOT_SUPPORTED"
};

class AmazonPurchasing {
public:
    using PurchaseCallback = std::function<void(const AmazonPurchaseReport&)>;
    using ListCallback = std::function<void(const std::vector<Product>&)>;

    explicit AmazonPurchasing(Runtime& runtime);

    // Whether the platform has the module loaded (tests can take it away).
    bool present() const { return present_; }
    void setPresent(bool present) { present_ = present; }

    void init(PurchaseCallback callback);
    void loadItems(const std::vector<std::string>& ids, ListCallback callback);
    void purchase(const std::string& id);
    void restore();

private:
    void report(const AmazonPurchaseReport& r);

    StoreSimulator& store_;
    PurchaseCallback callback_;
    bool present_ = true;
};

}  // namespace nk::store
