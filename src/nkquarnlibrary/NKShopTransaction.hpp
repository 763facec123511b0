#pragma once
// NKShopTransaction: the store layer between the shop and the app store.
// Loading it checks `NKStore` (it stops start-up when the record is missing,
// when no store is set and when more than one is), chooses the store of the
// build and initialises that store's back-end.
#include <string>
#include <vector>

#include "engine/core/Value.hpp"

namespace NKShopTransaction {

// Signals posted on the default notification center.
inline constexpr const char* kNotificationTransactionComplete = "NotificationTransactionComplete";
inline constexpr const char* kNotificationTransactionCancelled = "NotificationTransactionCancelled";
inline constexpr const char* kNotificationLoadedOnlineProducts = "NotificationLoadedOnlineProducts";
inline constexpr const char* kNotificationTransactionVerified = "kNotificationTransactionVerified";

// The check and the initialisation; stops with the store texts.
void load();
// The text the check stopped with, for the entry script: the registry only
// reports a module that stops, and a build without a valid store must not start.
const std::string& configurationError();
// "apple", "google" or "amazon".
const std::string& currentStore();
// The back-end in use: "NKDummyStore", "NKAmazonIAP", "NKGoogleIAPv3" or "store" (the platform's own).
const std::string& backend();
// Asks the store for the details of these store ids.
void loadOnlineProducts(const nk::TablePtr& storeIds);
// The store's product list once it has arrived; null until then. No store
// answers on this platform, so it never arrives.
nk::TablePtr getOnlineProductsList();
// Whether the current store takes purchases: not on this platform, where no
// store answers; tests switch it on.
bool isIAPEnabled();
void setIAPEnabled(bool enabled);
// Asks the store to sell this store id. The store ids asked for, oldest first.
void purchaseProductById(const std::string& storeId);
const std::vector<std::string>& requestedPurchases();

nk::Value moduleValue();

}  // namespace NKShopTransaction
