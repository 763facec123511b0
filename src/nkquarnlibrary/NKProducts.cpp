/*
 * Buys, sells, refunds and counts products whose prices and rewards are lists of credits. A lookup
 * takes the entry from the configuration module, writes its name into it and attaches the shared
 * operations, so the record can then be questioned and bought by itself. Credit movements go
 * through NKCredits, while purchase and selling counts sit in one table, keyed by product name and
 * saved as a file. The runtime service State holds that table, the operations and the module
 * table, each made on first use. load() reads the counts early, binds the global and arranges the
 * saves at suspend and exit.
 */
#include "nkquarnlibrary/NKProducts.hpp"

#include <functional>
#include <vector>

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SystemEvents.hpp"
#include "nkquarnlibrary/NKCredits.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKTableToFile.hpp"

namespace NKProducts {

namespace {

// Null counts, empty operations, a non-table module and handler 0 each mean "not made yet"; the
// code tests for these values before making one.
struct State {
    nk::TablePtr counts;
    nk::SystemEvents::Id handler = 0;
    std::vector<std::pair<std::string, nk::Value>> operations;  // made once, shared by every product
    nk::Value module;
};
State& state() { return nk::rt().service<State>(); }

// Reads the file once and keeps the table. If readRecord gives null, an empty table takes its
// place and the next save() writes that out.
const nk::TablePtr& counts() {
    auto& st = state();
    if (!st.counts) {
        auto stored = NKTableToFile::readRecord(kFileName);
        st.counts = stored ? stored : nk::Table::make();
    }
    return st.counts;
}

nk::TablePtr catalogue(const char* function) {
    // The folder and module name are joined without a separator, so libConfigPath must end with
    // its own dot; the fallback gives NKConfig.NKProductsConfig.
    std::string folder = nk::get(nk::rt().global("configNK"), "libConfigPath").asString("NKConfig.");
    nk::Value config = NKRequire::require(folder + "NKProductsConfig");
    if (!config.isTable()) nk::stop("NKProduct", function, "NKProductsConfig not found!");
    return config.asTable();
}

std::string nameOf(const nk::TablePtr& product) { return product ? product->get("name").asString("") : ""; }

// A credit list of the product, or null when it has none.
nk::TablePtr creditList(const nk::TablePtr& product, const char* field) {
    // Anything but a table is no list, which differs from an empty one: hasEnoughChargedCredits is
    // false without a charge list and true with an empty one.
    if (!product) return nullptr;
    nk::Value list = product->get(field);
    return list.isTable() ? list.asTable() : nullptr;
}

// Each entry of a credit list in order, with its credit name and quantity (1
// when the entry gives none, as a credit change without quantity counts).
template <class F>
void forEachEntry(const nk::TablePtr& list, F&& f) {
    if (!list) return;
    // Lists are numbered from 1. For gem with quantity 5 and gold with none, f gets gem and 5,
    // then gold and 1; an entry that is no table is passed over.
    for (std::size_t i = 1; i <= list->length(); ++i) {
        nk::Value entry = list->get(static_cast<double>(i));
        if (!entry.isTable()) continue;
        nk::Value quantity = entry["quantity"];
        f(entry["name"].asString(""), quantity.isNumber() ? quantity.asNumber() : 1.0);
    }
}

void grant(const nk::TablePtr& list) {
    forEachEntry(list, [](const std::string& name, double q) { NKCredits::addCredits(name, q); });
}
void takeBack(const nk::TablePtr& list) {
    forEachEntry(list, [](const std::string& name, double q) { NKCredits::removeCredits(name, q); });
}

// true without a list; else every credit holds at least its quantity.
bool holdsAll(const nk::TablePtr& list) {
    bool all = true;
    // Once one credit falls short the result stays false and no further balance is read, though
    // the walk goes on.
    forEachEntry(list, [&](const std::string& name, double q) { all = all && NKCredits::getCredits(name) >= q; });
    return all;
}

// The flag tells a match of quantity 0 from no match, and it must come in false, because entries
// are compared only while it is unset. With gem 5 followed by gem 8, gem gives 5.
double firstQuantity(const nk::TablePtr& list, const std::string& credit, bool& found) {
    double result = 0;
    forEachEntry(list, [&](const std::string& name, double q) {
        if (!found && name == credit) {
            found = true;
            result = q;
        }
    });
    return result;
}

// The product's counts record, made on first use.
nk::TablePtr countsOf(const nk::TablePtr& product) {
    // The new record joins the shared table at once, so a change to it is part of the next save().
    // Use this only to change a count; countOf reads without adding a record.
    std::string name = nameOf(product);
    nk::Value entry = counts()->get(name);
    if (entry.isTable()) return entry.asTable();
    auto made = nk::Table::record({{"purchaseCount", 0}, {"sellingCount", 0}});
    counts()->set(name, made);
    return made;
}
// A counter that is no number counts as 0, so a record holding just purchaseCount gets
// sellingCount 1 at its first sale. Saving is left to the caller.
void raise(const nk::TablePtr& product, const char* counter) {
    auto entry = countsOf(product);
    entry->set(counter, entry->get(counter).asNumber(0) + 1);
}
int countOf(const nk::TablePtr& product, const char* counter) {
    return counts()->get(nameOf(product))[counter].asInt(0);
}

nk::TablePtr productArg(const nk::Values& a) {
    const nk::Value& p = nk::arg(a, 0);
    return p.isTable() ? p.asTable() : nullptr;
}
std::string textArg(const nk::Values& a, std::size_t i) { return nk::arg(a, i).asString(""); }

nk::Value question(bool (*f)(const nk::TablePtr&), const char* name) {
    return nk::makeFunction1([f](const nk::Values& a) { return nk::Value(f(productArg(a))); }, name);
}
nk::Value action(void (*f)(const nk::TablePtr&), const char* name) {
    return nk::makeFunction([f](const nk::Values& a) {
        f(productArg(a));
        return nk::Values{};
    }, name);
}

// The list is not changed once filled, so every product gets the same function values and the
// returned reference stays good to iterate.
const std::vector<std::pair<std::string, nk::Value>>& productOperations() {
    auto& ops = state().operations;
    if (!ops.empty()) return ops;
    ops = {{"hasEnoughChargedCredits", question(&hasEnoughChargedCredits, "hasEnoughChargedCredits")},
           {"hasPurchasedCredits", question(&hasPurchasedCredits, "hasPurchasedCredits")},
           {"hasExtraCredits", question(&hasExtraCredits, "hasExtraCredits")},
           {"alreadyBoughtProduct", question(&alreadyBoughtProduct, "alreadyBoughtProduct")},
           {"canBuyProductWithCredits", question(&canBuyProductWithCredits, "canBuyProductWithCredits")},
           {"productIsIAP", question(&productIsIAP, "productIsIAP")},
           {"productIsCreditPurchaseable", question(&productIsCreditPurchaseable, "productIsCreditPurchaseable")},
           {"chargedCreditsOfType", nk::makeFunction1([](const nk::Values& a) {
                return nk::Value(chargedCreditsOfType(productArg(a), textArg(a, 1)));
            }, "chargedCreditsOfType")},
           {"quantityChargeCredit", nk::makeFunction1([](const nk::Values& a) {
                return quantityChargeCredit(productArg(a), textArg(a, 1));
            }, "quantityChargeCredit")},
           {"purchasedCreditsOfType", nk::makeFunction1([](const nk::Values& a) {
                return nk::Value(purchasedCreditsOfType(productArg(a), textArg(a, 1)));
            }, "purchasedCreditsOfType")},
           {"getPurchaseCount", nk::makeFunction1([](const nk::Values& a) {
                return nk::Value(getPurchaseCount(productArg(a)));
            }, "getPurchaseCount")},
           {"resetPurchaseCount", action(&resetPurchaseCount, "resetPurchaseCount")}};
    return ops;
}

}  // namespace

// May run again: counts and module table are kept, and the stored handler id prevents a second
// handler that would write the file twice per event. Suspend is covered too, since a suspended app
// can be ended without an exit event.
void load() {
    auto& st = state();
    counts();
    nk::rt().setGlobal("NKProducts", moduleValue());
    if (!st.handler) {
        st.handler = nk::rt().service<nk::SystemEvents>().add([](const nk::SystemEvent& e) {
            if (e.type == nk::SystemEventType::ApplicationSuspend || e.type == nk::SystemEventType::ApplicationExit) {
                save();
            }
        });
    }
}

// The configuration gives the name as the key, so it is copied into the entry; without it the
// counts would be filed under empty text.
nk::TablePtr getProduct(const std::string& name) {
    nk::Value entry = catalogue("getProduct")->get(name);
    if (!entry.isTable()) return nullptr;
    const auto& product = entry.asTable();
    product->set("name", name);
    addProductFunctions(product);
    return product;
}

// The first entry with the store id wins and is fetched through getProduct, so it carries its name
// and operations. Entries whose key is not text are skipped, as the key serves as the name.
nk::TablePtr getProductForId(const std::string& storeId) {
    for (const auto& [key, entry] : catalogue("getProduct")->entries()) {
        if (entry.isTable() && key.isString() && entry["productId"] == nk::Value(storeId)) {
            return getProduct(key.asString());
        }
    }
    return nullptr;
}

nk::TablePtr getIAPProductsList() {
    auto ids = nk::Table::make();
    for (const auto& [key, entry] : catalogue("getIAPProductsList")->entries()) {
        if (entry["productId"].isString()) ids->append(entry["productId"]);
    }
    return ids;
}

bool hasNonConsumableIAP() {
    for (const auto& [key, entry] : catalogue("hasNonConsumableIAP")->entries()) {
        // An entry that leaves consumable out counts as non-consumable.
        if (entry["productId"].isString() && !entry["consumable"].truthy()) return true;
    }
    return false;
}

void addNewProduct(const nk::TablePtr& product) {
    if (product) catalogue("addNewProduct")->set(product->get("name"), product);
}

void addProductFunctions(const nk::TablePtr& product) {
    if (!product) return;
    for (const auto& [name, fn] : productOperations()) product->set(name, fn);
}

// A product costing gem 10 and granting coin 100 takes 10 gems, adds 100 coins and any extra
// credits, then raises purchaseCount, say from 0 to 1. With fromIAP the gems stay.
void buyProduct(const nk::TablePtr& product, bool fromIAP) {
    if (!product) return;
    if (!fromIAP) chargeCreditsForProduct(product);
    purchaseCreditsForProduct(product);
    raise(product, "purchaseCount");
    save();
}

// The extra credits stay with the player here. purchaseCount is not lowered, so purchases and
// sales are two separate running totals.
void sellProduct(const nk::TablePtr& product) {
    if (!product) return;
    grant(creditList(product, "chargeCredits"));
    takeBack(creditList(product, "purchaseCredits"));
    raise(product, "sellingCount");
    save();
}

// Raises the same counter as sellProduct, so the counts do not tell a refund from a sale.
void refundProduct(const nk::TablePtr& product) {
    if (!product) return;
    grant(creditList(product, "chargeCredits"));
    takeBack(creditList(product, "purchaseCredits"));
    takeBack(creditList(product, "extraCredits"));
    raise(product, "sellingCount");
    save();
}

// Moves credits without counting or saving, which lets NKProductsDB use it for products that keep
// their own count. A null product or missing list grants nothing.
void purchaseCreditsForProduct(const nk::TablePtr& product) {
    grant(creditList(product, "purchaseCredits"));
    grant(creditList(product, "extraCredits"));
}

void chargeCreditsForProduct(const nk::TablePtr& product) { takeBack(creditList(product, "chargeCredits")); }

int getPurchaseCount(const nk::TablePtr& product) { return countOf(product, "purchaseCount"); }
int getSellingCount(const nk::TablePtr& product) { return countOf(product, "sellingCount"); }

void resetPurchaseCount(const nk::TablePtr& product) { setPurchaseCount(product, 0); }

void setPurchaseCount(const nk::TablePtr& product, int count) {
    if (!product) return;
    // A product not counted before gets a full record with sellingCount 0; an existing
    // sellingCount is kept.
    countsOf(product)->set("purchaseCount", count);
    save();
}

// With purchase credits the balances decide: each listed credit must be non-zero, whatever its
// quantity, so a product granting coin 100 counts as bought with 1 coin left and as not bought at
// 0. Without them the purchase count decides.
bool alreadyBoughtProduct(const nk::TablePtr& product) {
    auto purchases = creditList(product, "purchaseCredits");
    if (purchases && purchases->length() > 0) {
        bool all = true;
        forEachEntry(purchases, [&](const std::string& name, double) { all = all && NKCredits::getCredits(name) != 0; });
        return all;
    }
    return getPurchaseCount(product) > 0;
}

bool canBuyProductWithCredits(const nk::TablePtr& product) {
    if (!product) return false;
    // A consumable may be bought repeatedly, so just the price matters. Either way a product
    // without a charge list is refused, because hasEnoughChargedCredits is false for it.
    if (product->get("consumable").truthy()) return hasEnoughChargedCredits(product);
    return !alreadyBoughtProduct(product) && hasEnoughChargedCredits(product);
}

bool hasEnoughChargedCredits(const nk::TablePtr& product) {
    auto charges = creditList(product, "chargeCredits");
    return charges && holdsAll(charges);
}
// Unlike the charge check, a missing list answers true here and in hasExtraCredits.
bool hasPurchasedCredits(const nk::TablePtr& product) { return holdsAll(creditList(product, "purchaseCredits")); }
bool hasExtraCredits(const nk::TablePtr& product) { return holdsAll(creditList(product, "extraCredits")); }

bool productIsIAP(const nk::TablePtr& product) { return product && product->get("productId").truthy(); }
bool productIsCreditPurchaseable(const nk::TablePtr& product) { return creditList(product, "chargeCredits") != nullptr; }

// Does not use forEachEntry, which would turn a missing quantity into 1 where this must stop.
// Entries are checked up to the match: with gem 5 before a gold entry without quantity, asking for
// gem returns 5 and asking for gold stops.
nk::Value quantityChargeCredit(const nk::TablePtr& product, const std::string& credit) {
    auto charges = creditList(product, "chargeCredits");
    if (!charges) return false;
    for (std::size_t i = 1; i <= charges->length(); ++i) {
        nk::Value entry = charges->get(static_cast<double>(i));
        bool hasQuantity = entry["quantity"].isNumber();
        if (entry["name"].isString() && !hasQuantity) {
            nk::stop("NKProduct", "quantityChargeCredits", "no quantity found for a chargeCredit already defined");
        }
        if (entry["name"].asString("") == credit && hasQuantity) return entry["quantity"];
    }
    return false;
}

// The two lists are not added up: with coin 100 as purchase credit and coin 20 as extra credit,
// the answer is 100.
double purchasedCreditsOfType(const nk::TablePtr& product, const std::string& credit) {
    bool found = false;
    double q = firstQuantity(creditList(product, "purchaseCredits"), credit, found);
    if (!found) q = firstQuantity(creditList(product, "extraCredits"), credit, found);
    return q;
}

double chargedCreditsOfType(const nk::TablePtr& product, const std::string& credit) {
    bool found = false;
    return firstQuantity(creditList(product, "chargeCredits"), credit, found);
}

// This is the live table; a change made through it reaches the file at the next save().
const nk::TablePtr& purchaseCounts() { return counts(); }

// Going through counts() loads the stored file first if need be, so an early save does not replace
// it with an empty table.
bool save() { return NKTableToFile::write(nk::Value(counts()), kFileName); }

nk::Value moduleValue() {
    auto& st = state();
    if (st.module.isTable()) return st.module;
    auto m = nk::Table::make();
    st.module = m;
    // chargedCreditsOfType exists only on the product itself.
    for (const auto& [name, fn] : productOperations()) {
        if (name != "chargedCreditsOfType") m->set(name, fn);
    }
    auto orNil = [](const nk::TablePtr& t) { return t ? nk::Value(t) : nk::Value(); };
    m->set("getProduct", nk::makeFunction1([orNil](const nk::Values& a) { return orNil(getProduct(textArg(a, 0))); },
                                           "getProduct"));
    m->set("getProductForId", nk::makeFunction1([orNil](const nk::Values& a) {
        return orNil(getProductForId(textArg(a, 0)));
    }, "getProductForId"));
    m->set("getIAPProductsList", nk::makeFunction1([](const nk::Values&) { return nk::Value(getIAPProductsList()); },
                                                   "getIAPProductsList"));
    m->set("hasNonConsumableIAP", nk::makeFunction1([](const nk::Values&) { return nk::Value(hasNonConsumableIAP()); },
                                                    "hasNonConsumableIAP"));
    m->set("addNewProduct", action(&addNewProduct, "addNewProduct"));
    m->set("addProductFunctions", action(&addProductFunctions, "addProductFunctions"));
    // Not built with action() because it needs the second argument; unless that is truthy, the
    // credits are charged.
    m->set("buyProduct", nk::makeFunction([](const nk::Values& a) {
        buyProduct(productArg(a), nk::arg(a, 1).truthy());
        return nk::Values{};
    }, "buyProduct"));
    m->set("sellProduct", action(&sellProduct, "sellProduct"));
    m->set("refundProduct", action(&refundProduct, "refundProduct"));
    m->set("purchaseCreditsForProduct", action(&purchaseCreditsForProduct, "purchaseCreditsForProduct"));
    m->set("chargeCreditsForProduct", action(&chargeCreditsForProduct, "chargeCreditsForProduct"));
    return m;
}

}  // namespace NKProducts
