#include "nkquarnlibrary/NKAppTracker.hpp"

#include "engine/core/Runtime.hpp"

namespace NKAppTracker {

namespace {
struct Sink {
    std::vector<Purchase> purchases;
};
}  // namespace

bool logPurchase(const std::string& storeId, double price, const std::string& currency) {
    if (nk::get(nk::rt().global("configNK"), "debug").truthy()) return false;
    nk::rt().service<Sink>().purchases.push_back({storeId, price, currency});
    return true;
}

const std::vector<Purchase>& loggedPurchases() { return nk::rt().service<Sink>().purchases; }

}  // namespace NKAppTracker
