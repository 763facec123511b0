#pragma once
// NKAppTracker: reports purchases to the install-attribution service. On this
// platform the service is a stand-in that records each report in the
// runtime; a debug build reports nothing.
#include <string>
#include <vector>

namespace NKAppTracker {

struct Purchase {
    std::string storeId;
    double price;
    std::string currency;
};

// True when the report went out; false in a debug build.
bool logPurchase(const std::string& storeId, double price, const std::string& currency);
// The reports so far in this runtime, oldest first.
const std::vector<Purchase>& loggedPurchases();

}  // namespace NKAppTracker
