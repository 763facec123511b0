/*
 * Serves products from two places: rows of a database table, reached through a record class, and
 * temporary records held in memory, which lookups try first. Questions about a product are passed
 * to the method it carries, so both kinds are handled alike. Credit movements reuse the NKProducts
 * functions on the product's fields, while the purchase count stays with the product itself. The
 * runtime service State holds the record class, the temporary products and the module table.
 * load() has to run before anything that needs the record class, which includes adding a temporary
 * product.
 */
#include "nkquarnlibrary/NKProductsDB.hpp"

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SystemEvents.hpp"
#include "nkquarnlibrary/NKCredits.hpp"
#include "nkquarnlibrary/NKDB.hpp"
#include "nkquarnlibrary/NKProductClass.hpp"
#include "nkquarnlibrary/NKProducts.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKTable.hpp"

namespace NKProductsDB {

namespace {

const char* const kModule = "NKProductsDB";

// Column names must match those in kColumns. IF NOT EXISTS leaves a table that is already there
// untouched, so a column added here does not appear in an existing database.
const char* const kCreateTable =
    "CREATE TABLE IF NOT EXISTS product (id INTEGER PRIMARY KEY, purchaseCredits CHAR, extraCredits CHAR,"
    " chargeCredits CHAR, productId CHAR, consumable CHAR, disableAnalytics CHAR, name CHAR,"
    " purchaseCount INTEGER)";

// The persisted attributes of `Product`, in declaration order.
const NKProductClass::Columns kColumns = {
    {"purchaseCredits", "serializable", true}, {"extraCredits", "serializable", true},
    {"chargeCredits", "serializable", true},   {"consumable", "bool", true},
    {"productId", "string", false},            {"name", "string", false},
    {"purchaseCount", "number", false},        {"disableAnalytics", "bool", true},
};

// Has to stand before kDefinition, which keeps references to the columns and methods; objects in
// one source file are initialised in order of definition.
const NKProductClass::Methods kMethods = NKProductClass::creditRules(&NKProductClass::grantedCreditsHeld);
const NKProductClass::Definition kDefinition{kModule, kColumns, kMethods, kCreateTable};

struct State {
    RecordPersistence::RecordClassPtr product;
    nk::TablePtr temporaryProducts = nk::Table::make();  // name -> record
    nk::SystemEvents::Id exitHandler = 0;
    nk::Value module;
};
State& state() { return nk::rt().service<State>(); }

// The class stays null until load() declares it, so an early call stops with a message instead of
// using a null pointer.
const RecordPersistence::RecordClassPtr& products() {
    auto& cls = state().product;
    if (!cls) nk::stop(kModule, "products", "the module is not loaded");
    return cls;
}

using NKProductClass::productObject;

// What the credit movers and the count read: a row's fields, or the record itself.
nk::TablePtr fieldsOf(const nk::Value& product) { return NKProductClass::fieldsOf(product, kColumns); }

nk::Value ask(const nk::Value& product, const char* name, const nk::Values& more = {}) {
    return NKProductClass::ask(kModule, product, name, more);
}

nk::TablePtr tableArg(const nk::Values& a) {
    const nk::Value& v = nk::arg(a, 0);
    return v.isTable() ? v.asTable() : nullptr;
}

}  // namespace

// The modules for the database and the credits are required before the class is declared. The exit
// handler asks for the class when it runs, not now, so after a repeated load it closes the class
// declared last.
void load() {
    NKRequire::require(NKDB::kModulePath);
    NKRequire::require("nkquarnlibrary.NKCredits");
    auto& st = state();
    st.product = NKProductClass::declare(kDefinition);
    NKProductClass::closeOnExit(st.exitHandler, [] { return state().product; });
    nk::rt().setGlobal("NKProducts", moduleValue());
}

const RecordPersistence::RecordClassPtr& productClass() { return products(); }

// A temporary product hides a row of the same name. Of several rows with that name, the first one
// found is returned.
nk::Value getProduct(const std::string& name) {
    if (name.empty()) return {};
    nk::Value temporary = state().temporaryProducts->get(name);
    if (temporary.isTable()) return temporary;
    return nk::Value(products()->findBy("name", name).next());
}

nk::Value getProductForId(const std::string& storeId) {
    // An empty id is refused before the search, as it could otherwise match products stored with
    // an empty one.
    if (storeId.empty()) return {};
    for (const auto& [key, product] : state().temporaryProducts->entries()) {
        if (product["productId"] == nk::Value(storeId)) return product;
    }
    return nk::Value(products()->findBy("productId", storeId).next());
}

nk::TablePtr getIAPProductsList() {
    auto ids = nk::Table::make();
    for (const auto& [key, product] : state().temporaryProducts->entries()) {
        nk::Value id = product["productId"];
        if (id.isString() && !id.asString().empty()) ids->append(id);
    }
    // Rows whose productId is NULL drop out as well, since an SQL comparison with NULL is not
    // true. An id held by both a temporary product and a row is listed twice.
    auto rows = products()->find("productId <> ''");
    for (auto row = rows.next(); row; row = rows.next()) ids->append(row->get("productId"));
    return ids;
}

bool alreadyBoughtProduct(const nk::Value& p) { return ask(p, "alreadyBoughtProduct").truthy(); }
bool canBuyProductWithCredits(const nk::Value& p) { return ask(p, "canBuyProductWithCredits").truthy(); }
bool hasEnoughChargedCredits(const nk::Value& p) { return ask(p, "hasEnoughChargedCredits").truthy(); }
bool productIsIAP(const nk::Value& p) { return ask(p, "productIsIAP").truthy(); }
bool productIsCreditPurchaseable(const nk::Value& p) { return ask(p, "productIsCreditPurchaseable").truthy(); }
nk::Value quantityChargeCredit(const nk::Value& p, const std::string& credit) {
    return ask(p, "quantityChargeCredit", {nk::Value(credit)});
}
double purchasedCreditsOfType(const nk::Value& p, const std::string& credit) {
    return ask(p, "purchasedCreditsOfType", {nk::Value(credit)}).asNumber(0);
}
double chargedCreditsOfType(const nk::Value& p, const std::string& credit) {
    return ask(p, "chargedCreditsOfType", {nk::Value(credit)}).asNumber(0);
}

void addProductFunctions(const nk::TablePtr& record) {
    NKProductClass::addProductFunctions(kDefinition, products(), record);
}

// Copying first keeps the caller's record free of the methods, and later changes to it do not
// reach the catalogue. A name that is not text stops before the temporary products are touched.
void addNewProduct(const nk::TablePtr& record) {
    if (!record) return;
    auto copy = NKTable::copy(record);
    addProductFunctions(copy);
    nk::Value name = copy->get("name");
    if (!name.isString()) nk::stop(kModule, "addNewProduct", "a temporary product needs a text name");
    state().temporaryProducts->set(name, copy);
}

// The key becomes the row's name, whatever name the entry itself holds. Entries that are no tables
// are skipped and a missing disableAnalytics is stored as false. Each run adds rows, so a second
// run with the same table gives every product two.
void createDB(const nk::TablePtr& productsByName) {
    if (!productsByName) return;
    for (const auto& [name, entry] : productsByName->entries()) {
        if (!entry.isTable()) continue;
        nk::Value disableAnalytics = entry["disableAnalytics"];
        products()->create(nk::Table::record({
            {"name", name},
            {"purchaseCredits", entry["purchaseCredits"]},
            {"extraCredits", entry["extraCredits"]},
            {"chargeCredits", entry["chargeCredits"]},
            {"productId", entry["productId"]},
            {"consumable", entry["consumable"]},
            {"disableAnalytics", disableAnalytics.isNil() ? nk::Value(false) : disableAnalytics},
            {"purchaseCount", 0},
        }));
    }
}

// Reads the count from the product itself, not from the table NKProducts keeps by name.
int getPurchaseCount(const nk::Value& product) {
    auto fields = fieldsOf(product);
    return fields ? fields->get("purchaseCount").asInt(0) : 0;
}

// A product at count 2 has its credits moved first and then gets 3. For a row the count is set on
// the object and stored by save(); a temporary record has no row, so its new count is gone when
// the app ends. A value without fields is ignored.
void buyProduct(const nk::Value& product, bool fromIAP) {
    if (!fieldsOf(product)) return;
    if (!fromIAP) chargeCreditsForProduct(product);
    purchaseCreditsForProduct(product);
    double count = getPurchaseCount(product) + 1;
    if (auto object = productObject(product)) {
        object->set("purchaseCount", count);
        object->save();
    } else {
        product.asTable()->set("purchaseCount", count);
    }
}

// The NKProducts functions read just the credit lists of the record and leave that module's counts
// and file alone, so they fit both kinds of product.
void purchaseCreditsForProduct(const nk::Value& product) { NKProducts::purchaseCreditsForProduct(fieldsOf(product)); }
void chargeCreditsForProduct(const nk::Value& product) { NKProducts::chargeCreditsForProduct(fieldsOf(product)); }

// Built on the first call and then reused, so a repeated load() binds the same table again.
nk::Value moduleValue() {
    auto& st = state();
    if (st.module.isTable()) return st.module;
    auto m = nk::Table::make();
    st.module = m;
    auto text = [](const nk::Values& a, std::size_t i) { return nk::arg(a, i).asString(""); };
    m->set("getProduct", nk::makeFunction1([text](const nk::Values& a) { return getProduct(text(a, 0)); }, "getProduct"));
    m->set("getProductForId", nk::makeFunction1([text](const nk::Values& a) { return getProductForId(text(a, 0)); },
                                                "getProductForId"));
    m->set("getIAPProductsList",
           nk::makeFunction1([](const nk::Values&) { return nk::Value(getIAPProductsList()); }, "getIAPProductsList"));
    // The questions ask the product's own method.
    for (const char* name : {"productIsIAP", "productIsCreditPurchaseable", "canBuyProductWithCredits",
                             "alreadyBoughtProduct", "hasEnoughChargedCredits", "quantityChargeCredit",
                             "purchasedCreditsOfType"}) {
        m->set(name, nk::makeFunction1([name](const nk::Values& a) {
            // Passes on what follows the product: a call with a product and gem forwards gem, a
            // call with the product alone forwards nothing. The size test keeps begin() + 1 from
            // stepping past the end of an empty list.
            return ask(nk::arg(a, 0), name, nk::Values(a.size() > 1 ? a.begin() + 1 : a.end(), a.end()));
        }, name));
    }
    // For functions that work on plain records; a non-table argument reaches them as null, which
    // addNewProduct and createDB treat as nothing to do.
    auto action = [](void (*f)(const nk::TablePtr&), const char* name) {
        return nk::makeFunction([f](const nk::Values& a) {
            f(tableArg(a));
            return nk::Values{};
        }, name);
    };
    m->set("addProductFunctions", action(&addProductFunctions, "addProductFunctions"));
    m->set("addNewProduct", action(&addNewProduct, "addNewProduct"));
    m->set("createDB", action(&createDB, "createDB"));
    m->set("getPurchaseCount", nk::makeFunction1([](const nk::Values& a) {
        return nk::Value(getPurchaseCount(nk::arg(a, 0)));
    }, "getPurchaseCount"));
    // This and the two credit movers below take the argument as a value, because it may be a row
    // object as well as a plain record.
    m->set("buyProduct", nk::makeFunction([](const nk::Values& a) {
        buyProduct(nk::arg(a, 0), nk::arg(a, 1).truthy());
        return nk::Values{};
    }, "buyProduct"));
    m->set("purchaseCreditsForProduct", nk::makeFunction([](const nk::Values& a) {
        purchaseCreditsForProduct(nk::arg(a, 0));
        return nk::Values{};
    }, "purchaseCreditsForProduct"));
    m->set("chargeCreditsForProduct", nk::makeFunction([](const nk::Values& a) {
        chargeCreditsForProduct(nk::arg(a, 0));
        return nk::Values{};
    }, "chargeCreditsForProduct"));
    return m;
}

}  // namespace NKProductsDB
