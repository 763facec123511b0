#include "nkquarnlibrary/NKProductsDB.hpp"

#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SystemEvents.hpp"
#include "nkquarnlibrary/NKCredits.hpp"
#include "nkquarnlibrary/NKDB.hpp"
#include "nkquarnlibrary/NKProducts.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKTable.hpp"

namespace NKProductsDB {

namespace {

using RecordPersistence::Record;
using RecordPersistence::RecordPtr;

const char* const kModule = "NKProductsDB";

const char* const kCreateTable =
    "CREATE TABLE IF NOT EXISTS product (id INTEGER PRIMARY KEY, purchaseCredits CHAR, extraCredits CHAR,"
    " chargeCredits CHAR, productId CHAR, consumable CHAR, disableAnalytics CHAR, name CHAR,"
    " purchaseCount INTEGER)";

struct Column {
    const char* name;
    const char* type;
    bool coerce;
};
// The persisted attributes of `Product`, in declaration order.
const Column kColumns[] = {
    {"purchaseCredits", "serializable", true}, {"extraCredits", "serializable", true},
    {"chargeCredits", "serializable", true},   {"consumable", "bool", true},
    {"productId", "string", false},            {"name", "string", false},
    {"purchaseCount", "number", false},        {"disableAnalytics", "bool", true},
};

struct State {
    RecordPersistence::RecordClassPtr product;
    nk::TablePtr temporaryProducts = nk::Table::make();  // name -> record
    nk::SystemEvents::Id exitHandler = 0;
    nk::Value module;
};
State& state() { return nk::rt().service<State>(); }

const RecordPersistence::RecordClassPtr& products() {
    auto& cls = state().product;
    if (!cls) nk::stop(kModule, "products", "the module is not loaded");
    return cls;
}

// The product fields of a Product object as a plain record, the form the
// catalogue's credit rules read.
nk::TablePtr fieldsOf(Record& object) {
    auto fields = nk::Table::make();
    for (const auto& c : kColumns) fields->set(c.name, object.get(c.name));
    return fields;
}

RecordPtr productObject(const nk::Value& v) {
    auto object = v.as<Record>();
    return object && object->classDef()->name() == kClassName ? object : nullptr;
}

// What the credit movers and the count read: a row's fields, or the record itself.
nk::TablePtr fieldsOf(const nk::Value& product) {
    if (auto object = productObject(product)) return fieldsOf(*object);
    return product.isTable() ? product.asTable() : nullptr;
}

bool bought(const nk::TablePtr& fields) {
    nk::Value list = fields->get("purchaseCredits");
    if (!list.isTable()) return true;
    const auto& credits = list.asTable();
    for (std::size_t i = 1; i <= credits->length(); ++i) {
        nk::Value entry = credits->get(static_cast<double>(i));
        if (entry.isTable() && NKCredits::getCredits(entry["name"].asString("")) == 0) return false;
    }
    return true;
}

bool canBuy(const nk::TablePtr& fields) {
    if (fields->get("consumable").truthy()) return NKProducts::hasEnoughChargedCredits(fields);
    return !bought(fields) && NKProducts::hasEnoughChargedCredits(fields);
}

// The product methods, answered from a product's fields and the call's
// arguments after the product.
using Method = std::function<nk::Value(const nk::TablePtr& fields, const nk::Values& args)>;
std::string creditArg(const nk::Values& args) { return nk::arg(args, 1).asString(""); }

const std::vector<std::pair<const char*, Method>>& methods() {
    static const std::vector<std::pair<const char*, Method>> all = {
        {"alreadyBoughtProduct", [](const nk::TablePtr& f, const nk::Values&) { return nk::Value(bought(f)); }},
        {"purchasedCreditsOfType", [](const nk::TablePtr& f, const nk::Values& a) {
             return nk::Value(NKProducts::purchasedCreditsOfType(f, creditArg(a)));
         }},
        {"chargedCreditsOfType", [](const nk::TablePtr& f, const nk::Values& a) {
             return nk::Value(NKProducts::chargedCreditsOfType(f, creditArg(a)));
         }},
        {"hasEnoughChargedCredits",
         [](const nk::TablePtr& f, const nk::Values&) { return nk::Value(NKProducts::hasEnoughChargedCredits(f)); }},
        {"canBuyProductWithCredits", [](const nk::TablePtr& f, const nk::Values&) { return nk::Value(canBuy(f)); }},
        {"productIsCreditPurchaseable", [](const nk::TablePtr& f, const nk::Values&) {
             return nk::Value(NKProducts::productIsCreditPurchaseable(f));
         }},
        {"productIsIAP", [](const nk::TablePtr& f, const nk::Values&) { return nk::Value(NKProducts::productIsIAP(f)); }},
        {"quantityChargeCredit", [](const nk::TablePtr& f, const nk::Values& a) {
             return NKProducts::quantityChargeCredit(f, creditArg(a));
         }},
    };
    return all;
}

// A method of `Product` objects: the object it is called with answers.
nk::Value objectMethod(const char* name, const Method& method) {
    return nk::makeFunction1([method, name](const nk::Values& a) {
        auto object = productObject(nk::arg(a, 0));
        if (!object) nk::stop(kModule, name, "expected a Product object as argument #1");
        return method(fieldsOf(*object), a);
    }, name);
}

// The product's own method of that name, called with the product first.
nk::Value ask(const nk::Value& product, const char* name, const nk::Values& more = {}) {
    nk::Value method;
    if (auto object = productObject(product)) {
        method = object->get(name);
    } else if (product.isTable()) {
        method = product.asTable()->get(name);
    }
    if (!method.isFunction()) nk::stop(kModule, name, "the product has no method " + std::string(name));
    nk::Values args{product};
    args.insert(args.end(), more.begin(), more.end());
    return method.call1(args);
}

void declareProduct() {
    auto& st = state();
    st.product = RecordPersistence::persistent(kClassName);
    st.product->establishConnection("sqlite3", NKDB::path());
    for (const auto& c : kColumns) {
        st.product->hasP(c.name, nk::Table::record({{"is", "rw"}, {"isa", c.type}, {"coerce", c.coerce}}));
    }
    for (const auto& [name, method] : methods()) {
        nk::Value fn = objectMethod(name, method);
        st.product->kitClass()->addComputed(name, {[fn](ObjectModel::Instance&) { return fn; }, nullptr});
    }
    st.product->execute(kCreateTable);
}

nk::TablePtr tableArg(const nk::Values& a) {
    const nk::Value& v = nk::arg(a, 0);
    return v.isTable() ? v.asTable() : nullptr;
}

}  // namespace

void load() {
    NKRequire::require(NKDB::kModulePath);
    NKRequire::require("nkquarnlibrary.NKCredits");
    auto& st = state();
    declareProduct();
    if (!st.exitHandler) {
        st.exitHandler = nk::rt().service<nk::SystemEvents>().add([](const nk::SystemEvent& e) {
            auto& cls = state().product;
            if (e.type == nk::SystemEventType::ApplicationExit && cls) cls->closeConnection();
        });
    }
    nk::rt().setGlobal("NKProducts", moduleValue());
}

const RecordPersistence::RecordClassPtr& productClass() { return products(); }

nk::Value getProduct(const std::string& name) {
    if (name.empty()) return {};
    nk::Value temporary = state().temporaryProducts->get(name);
    if (temporary.isTable()) return temporary;
    return nk::Value(products()->findBy("name", name).next());
}

nk::Value getProductForId(const std::string& storeId) {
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
    if (!record) return;
    // Copies, so that a list changed in place later is not seen either.
    auto values = nk::Table::make();
    for (const auto& c : kColumns) {
        nk::Value v = record->get(c.name);
        values->set(c.name, v.isTable() ? nk::Value(NKTable::copy(v.asTable())) : v);
    }
    RecordPtr snapshot = products()->newObject(values);
    nk::TablePtr fields = fieldsOf(*snapshot);
    for (const auto& [name, method] : methods()) {
        record->set(name, nk::makeFunction1([fields, method = method](const nk::Values& a) { return method(fields, a); }, name));
    }
}

void addNewProduct(const nk::TablePtr& record) {
    if (!record) return;
    auto copy = NKTable::copy(record);
    addProductFunctions(copy);
    nk::Value name = copy->get("name");
    if (!name.isString()) nk::stop(kModule, "addNewProduct", "a temporary product needs a text name");
    state().temporaryProducts->set(name, copy);
}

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

int getPurchaseCount(const nk::Value& product) {
    auto fields = fieldsOf(product);
    return fields ? fields->get("purchaseCount").asInt(0) : 0;
}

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

void purchaseCreditsForProduct(const nk::Value& product) { NKProducts::purchaseCreditsForProduct(fieldsOf(product)); }
void chargeCreditsForProduct(const nk::Value& product) { NKProducts::chargeCreditsForProduct(fieldsOf(product)); }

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
            return ask(nk::arg(a, 0), name, nk::Values(a.size() > 1 ? a.begin() + 1 : a.end(), a.end()));
        }, name));
    }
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
