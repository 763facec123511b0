#pragma once
// NKShopTransaction: the store layer between the shop and the app store.
// Loading it checks `NKStore` (it stops start-up when the record is missing,
// when no store is set and when more than one is), chooses the back-end of the
// build (the debug store in a debug build that asks for it, else Amazon's,
// Google's or the platform's own) and initialises it with one transaction
// listener. Every transaction the store reports becomes a notification for
// the shop; purchased and restored ones are also sent to the receipt
// verifier, whose answer feeds the revenue report.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Value.hpp"
#include "nkquarnlibrary/NKStoreBackend.hpp"

namespace NKShopTransaction {

// Signals posted on the default notification center.
inline constexpr const char* kNotificationTransactionComplete = "NotificationTransactionComplete";
inline constexpr const char* kNotificationTransactionCancelled = "NotificationTransactionCancelled";
inline constexpr const char* kNotificationLoadedOnlineProducts = "NotificationLoadedOnlineProducts";
inline constexpr const char* kNotificationTransactionVerified = "kNotificationTransactionVerified";

// Google's error types that get their own handling.
inline constexpr int kGoogleAlreadyOwned = 7;
inline constexpr int kGoogleUserCancelled = -1005;

// The check, the choice of back-end and `init`; stops with the store texts.
void load();
// Initialises the back-end (again after a refused purchase or restore). A
// Google billing plugin that fails to start is replaced by the platform's store.
void init();
// The text the check stopped with, for the entry script: the registry only
// reports a module that stops, and a build without a valid store must not start.
const std::string& configurationError();
// "apple", "google" or "amazon".
const std::string& currentStore();
// The back-end in use: "NKDummyStore", "NKAmazonIAP", "NKGoogleIAPv3" or "store" (the platform's own).
const std::string& backend();
NKStoreBackend::Backend* backendObject();

// Asks the store for the details of these store ids; ignored while a list
// request is out, or for an empty list.
void loadOnlineProducts(const std::vector<std::string>& storeIds);
void loadOnlineProducts(const nk::TablePtr& storeIds);
// The shop stopped waiting for the list: a later request goes out again.
void listRequestTimedOut();
// The store's product list by store id once it has arrived; null until then.
using ProductList = std::map<std::string, NKStoreBackend::OnlineProduct>;
const ProductList* getOnlineProductsList();

// Whether the current store takes purchases (every store of this build does;
// tests may switch it off).
bool isIAPEnabled();
void setIAPEnabled(bool enabled);
// Asks the back-end to buy or to restore; while it takes no purchases, the
// "Store Alert" and a cancellation instead, and `init` again.
void purchaseProductById(const std::string& storeId);
void restorePurchases();
// The shop gave up waiting for a purchase's answer.
void purchaseTimedOut();
// Consumes a consumable purchase; a store without consumption hides the
// activity indicator at once.
void consumePurchase(const std::string& storeId);
// Purchases verified while set count as restores (the shop's restore mode).
void setLogAsRestore(bool restore);

nk::Value moduleValue();

}  // namespace NKShopTransaction
