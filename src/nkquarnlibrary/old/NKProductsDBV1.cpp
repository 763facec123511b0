/*
 * Answers product lookups from the configured records first and the database rows second, and
 * carries out purchases by handing plain field records to NKProducts. load() has to run before the
 * lookups: products() stops while the record class is undeclared, and even a configured record
 * needs the class to get its methods. The record class, the module's own product table, the exit
 * handler and the module record share one runtime service. The module record wraps the same
 * operations for scripts and sends questions about a single product through ask().
 */
#include "nkquarnlibrary/old/NKProductsDBV1.hpp"

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKDB.hpp"
#include "nkquarnlibrary/NKProductClass.hpp"
#include "nkquarnlibrary/NKProducts.hpp"
#include "nkquarnlibrary/NKRequire.hpp"

namespace NKProductsDBV1 {

namespace {

const char* const kModule = "NKProductsDB";

// `id` is SQLite's own row id, which the database fills in for a new row that gives none, as those
// of createDB do.
const char* const kCreateTable =
    "CREATE TABLE IF NOT EXISTS product (id INTEGER PRIMARY KEY, purchaseCredits CHAR, chargeCredits CHAR,"
    " productId CHAR, consumable CHAR, disableAnalytics CHAR, name CHAR)";

const NKProductClass::Columns kColumns = {
    {"purchaseCredits", "serializable", true}, {"chargeCredits", "serializable", true},
    {"consumable", "bool", true},              {"disableAnalytics", "bool", true},
    {"productId", "string", false},            {"name", "string", false},
};

// Bought is read from the credits: a consumable never is.
bool bought(const nk::TablePtr& fields) {
    // A product without the consumable field counts as non-consumable, since nil is not truthy.
    return !fields->get("consumable").truthy() && NKProductClass::grantedCreditsHeld(fields);
}

NKProductClass::Methods methods() {
    // The credit rules are built around this version's `bought`. The purchase count rests on it
    // too and can therefore be only 0 or 1.
    auto all = NKProductClass::creditRules(&bought);
    all.emplace_back("getPurchaseCount",
                     [](const nk::TablePtr& f, const nk::Values&) { return nk::Value(bought(f) ? 1 : 0); });
    return all;
}

// Objects at namespace scope are initialised from top to bottom within a source file, so the
// columns and methods must stay above the definition built from them.
const NKProductClass::Methods kMethods = methods();
const NKProductClass::Definition kDefinition{kModule, kColumns, kMethods, kCreateTable};

struct State {
    RecordPersistence::RecordClassPtr product;
    nk::TablePtr ownProducts = nk::Table::make();  // the configured products when the app has none
    std::uint64_t exitHandler = 0;
    // Nil until moduleValue() first runs, then the one record it hands out.
    nk::Value module;
};
State& state() { return nk::rt().service<State>(); }

// Callers get the class or a stop, never null, so the result may be dereferenced directly.
const RecordPersistence::RecordClassPtr& products() {
    auto& cls = state().product;
    if (!cls) nk::stop(kModule, "products", "the module is not loaded");
    return cls;
}

// Looked up on every call, so a global set after loading takes effect at once. Products added to
// the module's own table before that are then no longer consulted.
nk::TablePtr configured() {
    nk::Value global = nk::rt().global("configNKProducts");
    return global.isTable() ? global.asTable() : state().ownProducts;
}

nk::TablePtr fieldsOf(const nk::Value& product) { return NKProductClass::fieldsOf(product, kColumns); }

// Reads rows of "data.db": a row the record class refuses, or a failing
// query, stops naming the file.
template <class Read>
auto fromFile(const char* function, Read read) {
    try {
        // The rows must be fetched inside the callable: an error raised after it has returned
        // would not get the file's name.
        return read();
    } catch (const nk::Error& e) {
        nk::stop(kModule, function, std::string(NKDB::kFileName) + ": " + e.what());
    }
}

// The methods go onto the configured record itself, not onto a copy, and the same record is
// returned.
nk::Value withFunctions(const nk::Value& record) {
    addProductFunctions(record.asTable());
    return record;
}

// Picked by the parameter type of `f`. Any argument but a table arrives as null, which
// addNewProduct and createDB take as nothing to do.
nk::Value procedure(void (*f)(const nk::TablePtr&), const char* name) {
    return nk::makeFunction([f](const nk::Values& a) {
        const nk::Value& v = nk::arg(a, 0);
        f(v.isTable() ? v.asTable() : nullptr);
        return nk::Values{};
    }, name);
}

// This overload passes the argument on unchanged, for functions that accept a product in more than
// one form.
nk::Value procedure(void (*f)(const nk::Value&), const char* name) {
    return nk::makeFunction([f](const nk::Values& a) {
        f(nk::arg(a, 0));
        return nk::Values{};
    }, name);
}

}  // namespace

void load() {
    NKRequire::require(NKDB::kModulePath);
    NKRequire::require("nkquarnlibrary.NKCredits");
    auto& st = state();
    st.product = NKProductClass::declare(kDefinition);
    // The function reads the state when it is called and does not capture the class, so after a
    // second load it yields the class declared last.
    NKProductClass::closeOnExit(st.exitHandler, [] { return state().product; });
    nk::rt().setGlobal("NKProducts", moduleValue());
}

nk::Value getProduct(const nk::Value& name) {
    if (!name.isString()) return {};
    // The configured table is keyed by name, so one lookup is enough, and a hit leaves the
    // database unqueried.
    nk::Value record = configured()->get(name);
    if (record.isTable()) return withFunctions(record);
    return fromFile("getProduct", [&] { return nk::Value(products()->findBy("name", name).next()); });
}

nk::Value getProductForId(const nk::Value& storeId) {
    if (!storeId.isString()) return {};
    // The keys are names, so a store id needs a scan of the records; the first match in the
    // table's order wins.
    for (const auto& [key, record] : configured()->entries()) {
        if (record.isTable() && record["productId"] == storeId) return withFunctions(record);
    }
    return fromFile("getProductForId", [&] { return nk::Value(products()->findBy("productId", storeId).next()); });
}

nk::TablePtr getIAPProductsList() {
    return fromFile("getIAPProductsList", [] {
        auto ids = nk::Table::make();
        // In SQL a comparison with NULL is not true, so rows without a store id drop out as well.
        auto rows = products()->find("productId <> ''");
        for (auto row = rows.next(); row; row = rows.next()) ids->append(row->get("productId"));
        return ids;
    });
}

void addProductFunctions(const nk::TablePtr& record) {
    NKProductClass::addProductFunctions(kDefinition, products(), record);
}

void addNewProduct(const nk::TablePtr& record) {
    if (!record) return;
    nk::Value name = record->get("name");
    if (!name.isString()) nk::stop(kModule, "addNewProduct", "a configured product needs a text name");
    // Stored under its name, so an earlier configured product of that name is replaced.
    configured()->set(name, record);
}

void createDB(const nk::TablePtr& productsByName) {
    if (!productsByName) return;
    // Rows are added without looking for one of the same name, so calling this twice with one
    // table doubles the rows. The name comes from the key, not from a name field in the entry.
    for (const auto& [name, entry] : productsByName->entries()) {
        if (!entry.isTable()) continue;
        // A missing flag is stored as false; the other attributes go in as they are, nil included.
        nk::Value disableAnalytics = entry["disableAnalytics"];
        products()->create(nk::Table::record({
            {"name", name},
            {"purchaseCredits", entry["purchaseCredits"]},
            {"chargeCredits", entry["chargeCredits"]},
            {"productId", entry["productId"]},
            {"consumable", entry["consumable"]},
            {"disableAnalytics", disableAnalytics.isNil() ? nk::Value(false) : disableAnalytics},
        }));
    }
}

bool buyProduct(const nk::Value& product, bool fromIAP) {
    auto fields = fieldsOf(product);
    if (!fields) return false;
    if (!fromIAP) {
        // Asked before anything is charged, so a refused purchase leaves the credits as they were.
        if (!NKProducts::hasEnoughChargedCredits(fields)) return false;
        NKProducts::chargeCreditsForProduct(fields);
    }
    NKProducts::purchaseCreditsForProduct(fields);
    return true;
}

void purchaseCreditsForProduct(const nk::Value& product) { NKProducts::purchaseCreditsForProduct(fieldsOf(product)); }
void chargeCreditsForProduct(const nk::Value& product) { NKProducts::chargeCreditsForProduct(fieldsOf(product)); }

nk::Value ask(const nk::Value& product, const char* method, const nk::Values& more) {
    return NKProductClass::ask(kModule, product, method, more);
}

nk::Value moduleValue() {
    auto& st = state();
    // Built once and then handed out again, so a second load() binds the same table to the global.
    if (st.module.isTable()) return st.module;
    auto m = nk::Table::make();
    st.module = m;
    m->set("getProduct", nk::makeFunction1([](const nk::Values& a) { return getProduct(nk::arg(a, 0)); }, "getProduct"));
    m->set("getProductForId",
           nk::makeFunction1([](const nk::Values& a) { return getProductForId(nk::arg(a, 0)); }, "getProductForId"));
    m->set("getIAPProductsList",
           nk::makeFunction1([](const nk::Values&) { return nk::Value(getIAPProductsList()); }, "getIAPProductsList"));
    // The names are string literals, so the pointer each function captures stays valid after the
    // loop.
    for (const char* name : {"productIsIAP", "productIsCreditPurchaseable", "canBuyProductWithCredits",
                             "alreadyBoughtProduct", "hasEnoughChargedCredits", "getPurchaseCount",
                             "quantityChargeCredit", "purchasedCreditsOfType"}) {
        m->set(name, nk::makeFunction1([name](const nk::Values& a) {
            // The first argument is the product and the rest go to its method: (p, "gold", 2)
            // passes on {"gold", 2}. With one argument or none both iterators are the end, which
            // gives an empty list and avoids stepping past the end of an empty one.
            return ask(nk::arg(a, 0), name, nk::Values(a.size() > 1 ? a.begin() + 1 : a.end(), a.end()));
        }, name));
    }
    m->set("addProductFunctions", procedure(&addProductFunctions, "addProductFunctions"));
    m->set("addNewProduct", procedure(&addNewProduct, "addNewProduct"));
    m->set("createDB", procedure(&createDB, "createDB"));
    m->set("purchaseCreditsForProduct", procedure(&purchaseCreditsForProduct, "purchaseCreditsForProduct"));
    m->set("chargeCreditsForProduct", procedure(&chargeCreditsForProduct, "chargeCreditsForProduct"));
    m->set("buyProduct", nk::makeFunction1([](const nk::Values& a) {
        // A missing second argument counts as false, so the purchase is paid for in credits.
        return nk::Value(buyProduct(nk::arg(a, 0), nk::arg(a, 1).truthy()));
    }, "buyProduct"));
    return m;
}

}  // namespace NKProductsDBV1
