#pragma once
// The platform's own store interface (the App Store's, and the fallback of a
// Google build), over the store simulator (a service). `canMakePurchases` is
// a value the platform sets; transactions carry `receipt` as hexadecimal text
// in angle brackets with spaces between groups.
#include <functional>
#include <string>
#include <vector>

#include "engine/store/StoreSimulator.hpp"

namespace nk::store {

class PlatformStore {
public:
    using Listener = std::function<void(const Transaction&)>;
    using ProductListener = std::function<void(const std::vector<Product>&)>;

    explicit PlatformStore(Runtime& runtime);

    bool canMakePurchases() const { return canMakePurchases_; }
    // Tests: purchases switched off on the device.
    void setCanMakePurchases(bool on) { canMakePurchases_ = on; }

    void init(Listener listener) { listener_ = std::move(listener); }
    void loadProducts(const std::vector<std::string>& ids, ProductListener listener);
    void purchase(const std::string& id);
    void restore();
    void finishTransaction(const Transaction& transaction) { finished_.push_back(transaction); }
    const std::vector<Transaction>& finished() const { return finished_; }

private:
    void deliver(const Transaction& t);

    StoreSimulator& store_;
    Listener listener_;
    bool canMakePurchases_ = true;
    std::vector<Transaction> finished_;
};

}  // namespace nk::store
