/*
 * Carries out purchases, sales, refunds and restores, and announces their outcome as
 * notifications. A purchase with credits is settled within the call, while an in-app purchase is
 * handed to NKShopTransaction and comes back later through the listeners that load() registers, so
 * load() must run first. If the store's product list is not there yet, the product waits in State
 * and loadedOnlineProducts() takes the purchase up again. Time-outs end a flow when no answer
 * arrives, and each answer cancels the one it belongs to.
 */
#include "nkquarnlibrary/NKShop.hpp"

#include <vector>

#include "engine/core/Runtime.hpp"
#include "engine/time/TimerService.hpp"
#include "engine/native/ActivityIndicator.hpp"
#include "engine/native/Alert.hpp"
#include "nkquarnlibrary/NKAnalytics.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "nkquarnlibrary/NKProducts.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKShopTransaction.hpp"

namespace NKShop {

namespace {

constexpr const char* kMaybeLater = "Maybe later...";
constexpr const char* kYesPlease = "Yes, please!";

// One State per runtime, shared by the calls and the later callbacks. Only one product can wait
// for the list: a newer request takes its place. A timer id of 0 means that none is pending.
struct State {
    std::vector<nk::FunctionPtr> listeners;
    nk::TablePtr lastProduct;  // waits for the store's product list
    bool restoreMode = false;
    nk::TimerId loadingProductsTimer = 0, purchaseTransactionTimer = 0, restoreTimer = 0;
};
State& state() { return nk::rt().service<State>(); }

// Starting a time-out cancels the pending one of the same name.
void startTimer(nk::TimerId& slot, double ms, std::function<void()> expired) {
    auto& timers = nk::rt().service<nk::TimerService>();
    if (slot) timers.cancel(slot);
    // The callback refers to the slot itself, so a slot must outlive its timer; those used here
    // are fields of State. The slot is cleared before expired() runs, so that expired() can start
    // the same timer again without cancelling one that has already fired.
    slot = timers.performWithDelay(ms, [&slot, expired = std::move(expired)](const nk::TimerEvent&) {
        slot = 0;
        expired();
    });
}
void cancelTimer(nk::TimerId& slot) {
    if (slot) nk::rt().service<nk::TimerService>().cancel(slot);
    slot = 0;
}

nk::Value orNil(const nk::TablePtr& product) { return product ? nk::Value(product) : nk::Value(); }
std::string nameOf(const nk::TablePtr& product) { return product ? product->get("name").asString("") : ""; }

void post(const char* signal, const nk::TablePtr& product) {
    // A null product is sent as nil, so listeners must expect an announcement without a product.
    NKNotification::defaultCenter().notify(signal, {orNil(product)});
}

nk::ActivityIndicator& indicator() { return nk::rt().service<nk::ActivityIndicator>(); }

void didNotBuy(const nk::TablePtr& product) {
    indicator().hide();
    post(kNotificationDidNotBuy, product);
}

void alert(const std::string& title, const std::string& message, std::vector<std::string> buttons,
           nk::Alert::Completion done = {}) {
    nk::rt().service<nk::NativeAlerts>().showAlert(title, message, std::move(buttons), std::move(done));
}

// Whichever way the alert closes, the product is announced as not available.
void notAvailable(const nk::TablePtr& product) {
    indicator().hide();
    // The notification goes out when the alert closes, which is after this function has returned.
    // The closure keeps the product until then.
    alert("Error", "Product not available", {"OK"},
          [product](const nk::AlertEvent&) { post(kNotificationProductNotAvailable, product); });
}

// A text argument, else the default.
std::string textOr(const nk::Value& v, const char* fallback) { return v.isString() ? v.asString() : fallback; }

// Calls `onYes` or `onNo` for the offer's two buttons; an alert closed
// without a button ends the flow.
template <class No, class Yes>
void offer(const std::string& title, const std::string& message, No onNo, Yes onYes) {
    // The button index counts from 1 in the order of this list: 1 is kMaybeLater and 2 is
    // kYesPlease. Changing the order of the buttons means changing the tests below.
    alert(title, message, {kMaybeLater, kYesPlease}, [onNo, onYes](const nk::AlertEvent& e) {
        if (e.action != nk::AlertEvent::Action::Clicked) return;
        if (e.index == 1) onNo();
        if (e.index == 2) onYes();
    });
}

}  // namespace

void load() {
    // Without a libPath in configNK the modules are required as "nkquarnlibrary.NKProducts" and
    // "nkquarnlibrary.NKShopTransaction".
    std::string lib = nk::get(nk::rt().global("configNK"), "libPath").asString("nkquarnlibrary.");
    NKRequire::require(lib + "NKProducts");
    NKRequire::require(lib + "NKShopTransaction");
    const std::pair<const char*, const char*> globals[] = {
        {"kNotificationDidBuy", kNotificationDidBuy},
        {"kNotificationDidNotBuy", kNotificationDidNotBuy},
        {"kNotificationProductNotAvailable", kNotificationProductNotAvailable},
        {"kNotificationWillBuyIAP", kNotificationWillBuyIAP},
        {"kNotificationDidSell", kNotificationDidSell},
        {"kNotificationDidRefund", kNotificationDidRefund}};
    // Scripts can then name the signals through these globals instead of repeating their text.
    for (const auto& [name, signal] : globals) nk::rt().setGlobal(name, signal);
    auto& center = NKNotification::defaultCenter();
    auto& st = state();
    using nk::arg;
    auto listen = [&](const char* signal, std::function<void(const nk::Values&)> fn) {
        // The wrapper returns an empty result for functions that return nothing, and the handle is
        // kept in State.
        st.listeners.push_back(center.registerListener(signal, [fn = std::move(fn)](const nk::Values& a) {
            fn(a);
            return nk::Values{};
        }));
    };
    // The sender's own values begin at argument 1 in these listeners.
    listen(NKShopTransaction::kNotificationTransactionComplete,
           [](const nk::Values& a) { transactionComplete(arg(a, 1).toString()); });
    listen(NKShopTransaction::kNotificationTransactionCancelled, [](const nk::Values& a) { transactionCancelled(arg(a, 1)); });
    listen(NKShopTransaction::kNotificationLoadedOnlineProducts, [](const nk::Values&) { loadedOnlineProducts(); });
    listen(NKShopTransaction::kNotificationTransactionVerified, [](const nk::Values& a) {
        logIAPPurchase(arg(a, 1).toString(), arg(a, 2).truthy(), arg(a, 3), arg(a, 4).truthy());
    });
    // Requested after the listeners are in place, so the answer finds loadedOnlineProducts()
    // registered. Asking this early also spares most first purchases the wait for the list.
    NKShopTransaction::loadOnlineProducts(NKProducts::getIAPProductsList());
}

void buy(const nk::TablePtr& product, bool isIAP, const nk::Value& offerIAP, const nk::Value& offerMSG,
         const nk::Value& blockInterface) {
    if (!product) {
        notAvailable(nullptr);
        return;
    }
    nk::Value message = offerMSG, block = blockInterface;
    // The message may be left out, with the block flag in its place: in buy(product, true, nil,
    // true) the last value becomes the block flag and the message is nil.
    if (offerMSG.isBoolean()) {
        block = offerMSG;
        message = nk::Value();
    }
    // Only a product that is not consumable is refused the second time. The refusal is announced
    // as not bought, so a caller waiting for an outcome gets one.
    if (!product->get("consumable").truthy() && NKProducts::alreadyBoughtProduct(product)) {
        alert("Attention", "You already bought this item.", {"OK"});
        didNotBuy(product);
        return;
    }
    if (isIAP) {
        // Only an exact true blocks; another value that merely counts as true does not. The flag
        // has no effect on a purchase with credits.
        buyWithIAP(product, block == nk::Value(true));
    } else {
        buyWithCredits(product, offerIAP, message);
    }
}

void buyWithIAP(const nk::TablePtr& product, bool blockInterface) {
    // Both the product and the device's store must allow the purchase before anything is announced
    // or requested.
    if (!NKProducts::productIsIAP(product) || !NKShopTransaction::isIAPEnabled()) {
        notAvailable(product);
        return;
    }
    auto& st = state();
    std::string storeId = product->get("productId").toString();
    // This is reached again when a waiting purchase resumes, so both the signal and the request
    // hit are then sent a second time.
    post(kNotificationWillBuyIAP, product);
    NKAnalytics::sendEventHit("NK-In App Purchase", "Request", storeId);
    const auto* list = NKShopTransaction::getOnlineProductsList();
    bool bypass = nk::rt().global("NKStore")["bypassOnlineProducts"].truthy();
    if (!list && !bypass) {
        // Without a list the purchase is parked and the list requested. loadedOnlineProducts()
        // continues it, or the time-out gives up.
        st.lastProduct = product;
        NKShopTransaction::loadOnlineProducts(NKProducts::getIAPProductsList());
        startTimer(st.loadingProductsTimer, kTimeoutTime, [product] {
            // Dropping the product first keeps a list that arrives late from starting a purchase
            // already reported as not available.
            state().lastProduct = nullptr;
            NKShopTransaction::listRequestTimedOut();
            notAvailable(product);
        });
        // With blockInterface set, the indicator is left unshown.
        if (!blockInterface) indicator().show();
        return;
    }
    // The order of the test matters: with bypass the list may be null and must not be touched.
    // Without bypass the return above has already ruled out a null list.
    if (bypass || list->count(storeId)) {
        NKShopTransaction::purchaseProductById(storeId);
        // Cancelled by transactionComplete() or transactionCancelled(). If neither comes, the
        // transaction side is told and the product is announced as not bought.
        startTimer(st.purchaseTransactionTimer, kTimeoutTime, [product] {
            NKShopTransaction::purchaseTimedOut();
            didNotBuy(product);
        });
        if (!blockInterface) indicator().show();
        return;
    }
    notAvailable(product);
}

void buyWithCredits(const nk::TablePtr& product, const nk::Value& offerIAP, const nk::Value& offerMSG) {
    if (NKProducts::hasEnoughChargedCredits(product)) {
        // The flag is false for a purchase with credits; transactionComplete() passes true for one
        // made through the store.
        NKProducts::buyProduct(product, false);
        if (!product->get("disableAnalytics").truthy()) {
            NKAnalytics::sendEventHit("NK-Product", "Virtual Purchase", nameOf(product));
        }
        post(kNotificationDidBuy, product);
        return;
    }
    // A text in offerIAP names another product to offer, such as a pack of credits; otherwise the
    // product itself is offered. An unknown name gives null and leads to the plain alert below.
    nk::TablePtr offered = offerIAP.isString() ? NKProducts::getProduct(offerIAP.asString()) : product;
    if (offered && NKProducts::productIsIAP(offered) && NKShopTransaction::isIAPEnabled()) {
        displayIAPOffer(offered, offerMSG.isString() ? offerMSG : nk::Value());
        return;
    }
    alert("Oops!", "Not enough credits to make purchase.", {"OK"});
    // Announces the product first asked for, not the one that might have been offered.
    didNotBuy(product);
}

// Refusing ends in didNotBuy() and accepting goes on to buyWithIAP(), each after its analytics
// hit. Both speak of the offered product, which may differ from the one buyWithCredits() was
// called with.
void displayIAPOffer(const nk::TablePtr& product, const nk::Value& message, const nk::Value& title) {
    offer(textOr(title, "Oops!"), textOr(message, "Not enough credits, would you like to buy this item?"),
          [product] {
              NKAnalytics::sendEventHit("NK-IAP Offer", "Refused", nameOf(product));
              didNotBuy(product);
          },
          [product] {
              NKAnalytics::sendEventHit("NK-IAP Offer", "Accepted", nameOf(product));
              buyWithIAP(product, false);
          });
}

void displayCreditsOffer(const nk::TablePtr& product, const nk::Value& message, const nk::Value& title,
                         const nk::Value& offerIAP, const nk::Value& offerMSG) {
    offer(textOr(title, "Oops! None left."), textOr(message, "Would you like to buy one?"),
          [product] {
              NKAnalytics::sendEventHit("NK-Credits Offer", "Refuse", nameOf(product));
              didNotBuy(product);
          },
          [product, offerIAP, offerMSG] {
              NKAnalytics::sendEventHit("NK-Credits Offer", "Accept", nameOf(product));
              // When the credits fall short, this can open a second offer, now for an in-app
              // purchase. offerIAP and offerMSG are carried along for that case.
              buyWithCredits(product, offerIAP, offerMSG);
          });
}

void sellWithCredits(const nk::TablePtr& product) {
    // Without a product or without purchased credits nothing happens, and no signal is sent.
    if (!product || !NKProducts::hasPurchasedCredits(product)) return;
    NKProducts::sellProduct(product);
    post(kNotificationDidSell, product);
}

void refundWithCredits(const nk::TablePtr& product) {
    // A refund asks for more than a sale does: the product needs extra credits besides its
    // purchased ones.
    if (!product || !NKProducts::hasPurchasedCredits(product) || !NKProducts::hasExtraCredits(product)) return;
    NKProducts::refundProduct(product);
    post(kNotificationDidRefund, product);
}

// Grants the product without a notification or an analytics hit from here.
void unlockProduct(const nk::TablePtr& product) { NKProducts::purchaseCreditsForProduct(product); }

void restore() {
    auto& st = state();
    // A second call during a restore is ignored, so the time-out is not extended.
    if (st.restoreMode) return;
    NKShopTransaction::restorePurchases();
    st.restoreMode = true;
    indicator().show();
    NKShopTransaction::setLogAsRestore(true);
    // The restore mode ends only with this timer, after kRestoreTimeout, and not with the arrival
    // of a restored product. Purchases completed in between are handled by transactionComplete()
    // as usual.
    startTimer(st.restoreTimer, kRestoreTimeout, [] {
        state().restoreMode = false;
        indicator().hide();
        NKShopTransaction::setLogAsRestore(false);
    });
}

bool restoreMode() { return state().restoreMode; }

nk::Value getLocalizedIAPPrice(const nk::Value& storeIdOrProduct) {
    // Accepts a product table or the store id itself. Anything that yields no text gives nil.
    nk::Value id = storeIdOrProduct.isTable() ? storeIdOrProduct["productId"] : storeIdOrProduct;
    if (!id.isString()) return {};
    const auto* list = NKShopTransaction::getOnlineProductsList();
    if (!list) {
        // The price is not known yet, but the list is requested, so a later call can answer.
        // Callers have to treat nil as not available for now.
        NKShopTransaction::loadOnlineProducts(NKProducts::getIAPProductsList());
        return {};
    }
    auto entry = list->find(id.asString());
    return entry == list->end() ? nk::Value() : nk::Value(entry->second.localizedPrice);
}

void transactionComplete(const std::string& storeId) {
    // The store has answered, so the time-out must not report the purchase as failed.
    cancelTimer(state().purchaseTransactionTimer);
    nk::TablePtr product = NKProducts::getProductForId(storeId);
    if (!product) {
        NKAnalytics::sendErrorHit("ERROR : NKShop : transactionComplete - product for id " + storeId + " not found!");
        return;
    }
    bool consumable = product->get("consumable").truthy();
    // A product is withheld only if it is not consumable, has been bought before and has
    // limitRestore set. With a count of 1 and limitRestore true only the warning is printed; with
    // a count of 0, or without limitRestore, it is granted and announced.
    if (consumable || NKProducts::getPurchaseCount(product) == 0 || !product->get("limitRestore").truthy()) {
        NKProducts::buyProduct(product, true);
        post(kNotificationDidBuy, product);
    } else {
        nk::rt().console().print("NKShop :: WARNING :: Purchasing non consumable item more than once");
    }
    if (consumable) {
        // The consumable is credited first and consumed at the store afterwards.
        NKShopTransaction::consumePurchase(storeId);
    } else {
        indicator().hide();
    }
}

void transactionCancelled(const nk::Value& storeId) {
    cancelTimer(state().purchaseTransactionTimer);
    indicator().hide();
    // A missing id and an id that matches no product still produce the signal, so whoever waits
    // for the outcome is told.
    post(kNotificationDidNotBuy, storeId.isString() ? NKProducts::getProductForId(storeId.asString()) : nullptr);
}

void loadedOnlineProducts() {
    auto& st = state();
    cancelTimer(st.loadingProductsTimer);
    // A list can also arrive with no purchase waiting, as after the request in load().
    if (!st.lastProduct) return;
    // The product is taken out before the purchase resumes, since buyWithIAP() may park one in the
    // same field again.
    nk::TablePtr waiting = std::move(st.lastProduct);
    st.lastProduct = nullptr;
    buyWithIAP(waiting, false);
}

void logIAPPurchase(const std::string& storeId, bool restore, const nk::Value& valid, bool error) {
    std::string action = restore ? "Restore" : "Purchase";
    // An error outranks the validity, and only an exact true counts as valid. A restore with valid
    // false gives "Restore Invalid", a purchase with error set gives "Purchase Unknown", and a
    // valid purchase stays "Purchase".
    if (error) {
        action += " Unknown";
    } else if (valid != nk::Value(true)) {
        action += " Invalid";
    }
    NKAnalytics::sendEventHit("NK-In App Purchase", action, storeId);
    // This second hit is sent whatever the outcome above.
    NKAnalytics::sendEventHit("NK-Product", "IAP", storeId);
}

nk::Value moduleValue() {
    auto productArg = [](const nk::Values& a) {
        const nk::Value& p = nk::arg(a, 0);
        // An argument that is not a table becomes a null product, which buy() reports as not
        // available and sellWithCredits() ignores.
        return p.isTable() ? p.asTable() : nullptr;
    };
    // Wraps the functions that take nothing but a product.
    auto each = [productArg](void (*f)(const nk::TablePtr&), const char* name) {
        return nk::makeFunction([f, productArg](const nk::Values& a) {
            f(productArg(a));
            return nk::Values{};
        }, name);
    };
    using nk::arg;
    // Building this record registers no listeners. A script has to call init, which runs load(),
    // before it buys anything.
    return nk::Table::record(
        {{"init", nk::makeFunction([](const nk::Values&) {
              load();
              return nk::Values{};
          }, "NKShop.init")},
         {"buy", nk::makeFunction([productArg](const nk::Values& a) {
              buy(productArg(a), arg(a, 1).truthy(), arg(a, 2), arg(a, 3), arg(a, 4));
              return nk::Values{};
          }, "NKShop.buy")},
         {"buyWithCredits", nk::makeFunction([productArg](const nk::Values& a) {
              buyWithCredits(productArg(a), arg(a, 1), arg(a, 2));
              return nk::Values{};
          }, "NKShop.buyWithCredits")},
         {"displayIAPOffer", nk::makeFunction([productArg](const nk::Values& a) {
              displayIAPOffer(productArg(a), arg(a, 1), arg(a, 2));
              return nk::Values{};
          }, "NKShop.displayIAPOffer")},
         {"displayCreditsOffer", nk::makeFunction([productArg](const nk::Values& a) {
              displayCreditsOffer(productArg(a), arg(a, 1), arg(a, 2), arg(a, 3), arg(a, 4));
              return nk::Values{};
          }, "NKShop.displayCreditsOffer")},
         {"sellWithCredits", each(&sellWithCredits, "NKShop.sellWithCredits")},
         {"refundWithCredits", each(&refundWithCredits, "NKShop.refundWithCredits")},
         {"unlockProduct", each(&unlockProduct, "NKShop.unlockProduct")},
         {"restore", nk::makeFunction([](const nk::Values&) {
              restore();
              return nk::Values{};
          }, "NKShop.restore")},
         {"getLocalizedIAPPrice", nk::makeFunction1([](const nk::Values& a) {
              return getLocalizedIAPPrice(arg(a, 0));
          }, "NKShop.getLocalizedIAPPrice")},
         {"logIAPPurchase", nk::makeFunction([](const nk::Values& a) {
              // Arguments are read from 1, the same layout that the listener for verified
              // transactions gets in load().
              logIAPPurchase(arg(a, 1).toString(), arg(a, 2).truthy(), arg(a, 3), arg(a, 4).truthy());
              return nk::Values{};
          }, "NKShop.logIAPPurchase")}});
}

}  // namespace NKShop
