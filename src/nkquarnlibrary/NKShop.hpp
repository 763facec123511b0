#pragma once
// NKShop (module and global): the one door through which the game buys
// anything. A purchase with credits is complete when `buy` returns: credits
// moved, purchase count saved, kNotificationDidBuy posted. Every outcome is
// told by the shop notifications on the default center, each with the product.
//
// Loading it (`init`) loads the product catalogue and the store layer, binds
// the notification globals, listens for the store layer's signals and asks the
// store for the details of every catalogue store product.
#include <string>

#include "engine/core/Value.hpp"

namespace NKShop {

inline constexpr const char* kNotificationDidBuy = "ShopNotificationDidBuy";
inline constexpr const char* kNotificationDidNotBuy = "ShopNotificationDidNotBuy";
inline constexpr const char* kNotificationProductNotAvailable = "ShopNotificationProductNotAvailable";
inline constexpr const char* kNotificationWillBuyIAP = "ShopNotificationWillBuyIAP";
inline constexpr const char* kNotificationDidSell = "ShopNotificationDidSell";
inline constexpr const char* kNotificationDidRefund = "ShopNotificationDidRefund";

// How long the shop waits for the store's list and for a purchase's answer,
// and how long restore mode lasts.
inline constexpr double kTimeoutTime = 90000;
inline constexpr double kRestoreTimeout = 10000;

void load();

// The purchase flow. `offerIAP` names a catalogue product to offer from the
// store when the credits fall short (any other value offers the product
// itself, when it is a store product); `offerMSG` is that offer's message, and
// a boolean there is taken as `blockInterface` (the short form).
// `blockInterface` true keeps the activity indicator hidden during a store purchase.
void buy(const nk::TablePtr& product, bool isIAP = false, const nk::Value& offerIAP = {},
         const nk::Value& offerMSG = {}, const nk::Value& blockInterface = {});
// A store purchase: refused as not available without a store id or while the
// store takes no purchases; otherwise announced (kNotificationWillBuyIAP, the
// "Request" event). Before the store's product list has arrived the product
// waits for it (the latest one only); a product the list holds is handed to
// the store layer; any other is not available. Each wait ends after
// kTimeoutTime: the list wait as not available, the purchase as did-not-buy
// (a transaction that completes later still grants).
void buyWithIAP(const nk::TablePtr& product, bool blockInterface = false);
// The credit branch of `buy`, without the already-bought check.
void buyWithCredits(const nk::TablePtr& product, const nk::Value& offerIAP = {}, const nk::Value& offerMSG = {});
// The offer alerts: to buy the product from the store, or with credits.
void displayIAPOffer(const nk::TablePtr& product, const nk::Value& message = {}, const nk::Value& title = {});
void displayCreditsOffer(const nk::TablePtr& product, const nk::Value& message = {}, const nk::Value& title = {},
                         const nk::Value& offerIAP = {}, const nk::Value& offerMSG = {});
// A sale while the purchase credits are held; a refund while the purchase and
// the extra credits are; otherwise nothing.
void sellWithCredits(const nk::TablePtr& product);
void refundWithCredits(const nk::TablePtr& product);
// Grants the purchase and extra credits; no count, no notification.
void unlockProduct(const nk::TablePtr& product);
// Asks the store to restore earlier purchases (once per restore mode), then
// kRestoreTimeout of restore mode: purchases verified meanwhile count as restores.
void restore();
bool restoreMode();
// The store's localized price text of a store id or a product; nil before the
// list has arrived (starting a load) and for an id the store does not list.
nk::Value getLocalizedIAPPrice(const nk::Value& storeIdOrProduct);

// The store layer's signals. A completed transaction grants its product
// (kNotificationDidBuy) and is then consumed when consumable; a cancelled one
// is a did-not-buy; the list's arrival resumes the waiting purchase.
void transactionComplete(const std::string& storeId);
void transactionCancelled(const nk::Value& storeId);
void loadedOnlineProducts();
// The verification events: "Purchase" or "Restore", followed by " Invalid"
// for a verdict of not genuine or " Unknown" when the verification failed.
void logIAPPurchase(const std::string& storeId, bool restore, const nk::Value& valid, bool error);

nk::Value moduleValue();

}  // namespace NKShop
