/*
 * Declares the stored product class from a definition and gives products their methods in two
 * forms. On class objects, declare adds them as computed properties that read the object's columns
 * at each call; on plain records, addProductFunctions binds them to a snapshot. Either way a
 * method receives a table of column values and the call's arguments, with the product first, so
 * one set of rules serves both forms. ask calls a method by name on either form.
 */
#include "nkquarnlibrary/NKProductClass.hpp"

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SystemEvents.hpp"
#include "nkquarnlibrary/NKCredits.hpp"
#include "nkquarnlibrary/NKDB.hpp"
#include "nkquarnlibrary/NKProducts.hpp"
#include "nkquarnlibrary/NKTable.hpp"

namespace NKProductClass {

using RecordPersistence::Record;
using RecordPersistence::RecordPtr;

namespace {

// Builds a new table from the declared columns, so a method that replaces an entry in it does not
// change the object.
nk::TablePtr fieldsOf(Record& object, const Columns& columns) {
    auto fields = nk::Table::make();
    for (const auto& c : columns) fields->set(c.name, object.get(c.name));
    return fields;
}

// The product is argument 0, so the credit name is argument 1; a missing name reads as an empty
// one.
std::string creditArg(const nk::Values& args) { return nk::arg(args, 1).asString(""); }

// A method of `Product` objects: the object it is called with answers.
nk::Value objectMethod(const Definition& d, const char* name, const Method& method) {
    const char* module = d.module;
    // The function keeps pointers to the definition's module name and columns, so the definition
    // must outlive the class; the method itself is copied.
    const Columns* columns = &d.columns;
    return nk::makeFunction1([module, columns, method, name](const nk::Values& a) {
        auto object = productObject(nk::arg(a, 0));
        if (!object) nk::stop(module, name, "expected a Product object as argument #1");
        return method(fieldsOf(*object, *columns), a);
    }, name);
}

}  // namespace

// False as soon as one listed credit has a balance of 0: balances of 5 and 0 give false, 5 and 1
// give true. A missing or empty list gives true, and entries that are no tables are skipped.
bool grantedCreditsHeld(const nk::TablePtr& fields) {
    nk::Value list = fields->get("purchaseCredits");
    if (!list.isTable()) return true;
    const auto& credits = list.asTable();
    for (std::size_t i = 1; i <= credits->length(); ++i) {
        nk::Value entry = credits->get(static_cast<double>(i));
        if (entry.isTable() && NKCredits::getCredits(entry["name"].asString("")) == 0) return false;
    }
    return true;
}

// The same `bought` rule is copied into both methods that need it, so "already bought" and "can
// buy" agree on what bought means.
Methods creditRules(BoughtRule bought) {
    return {
        {"alreadyBoughtProduct", [bought](const nk::TablePtr& f, const nk::Values&) { return nk::Value(bought(f)); }},
        {"purchasedCreditsOfType", [](const nk::TablePtr& f, const nk::Values& a) {
             return nk::Value(NKProducts::purchasedCreditsOfType(f, creditArg(a)));
         }},
        {"chargedCreditsOfType", [](const nk::TablePtr& f, const nk::Values& a) {
             return nk::Value(NKProducts::chargedCreditsOfType(f, creditArg(a)));
         }},
        {"hasEnoughChargedCredits",
         [](const nk::TablePtr& f, const nk::Values&) { return nk::Value(NKProducts::hasEnoughChargedCredits(f)); }},
        // A consumable can always be bought again.
        {"canBuyProductWithCredits", [bought](const nk::TablePtr& f, const nk::Values&) {
             bool again = f->get("consumable").truthy() || !bought(f);
             return nk::Value(again && NKProducts::hasEnoughChargedCredits(f));
         }},
        {"productIsCreditPurchaseable", [](const nk::TablePtr& f, const nk::Values&) {
             return nk::Value(NKProducts::productIsCreditPurchaseable(f));
         }},
        {"productIsIAP", [](const nk::TablePtr& f, const nk::Values&) { return nk::Value(NKProducts::productIsIAP(f)); }},
        {"quantityChargeCredit", [](const nk::TablePtr& f, const nk::Values& a) {
             return NKProducts::quantityChargeCredit(f, creditArg(a));
         }},
    };
}

// The connection is opened first because creating the table at the end runs on it.
RecordPersistence::RecordClassPtr declare(const Definition& d) {
    auto cls = RecordPersistence::persistent(kClassName);
    cls->establishConnection("sqlite3", NKDB::path());
    for (const auto& c : d.columns) {
        cls->hasP(c.name, nk::Table::record({{"is", "rw"}, {"isa", c.type}, {"coerce", c.coerce}}));
    }
    for (const auto& [name, method] : d.methods) {
        // One function per method serves all objects of the class: the property answers it
        // unchanged, and the object arrives as the call's first argument.
        nk::Value fn = objectMethod(d, name, method);
        cls->kitClass()->addComputed(name, {[fn](ObjectModel::Instance&) { return fn; }, nullptr});
    }
    try {
        cls->execute(d.createTable);
    } catch (...) {
        // The caller gets no class when creating the table fails, so the connection is closed here
        // before the error goes on.
        cls->closeConnection();
        throw;
    }
    return cls;
}

// A non-zero `handler` means the exit listener is already added, so repeated calls add no second
// one. The class is looked up at exit, not now, so one declared later is closed too, and null is
// skipped.
void closeOnExit(std::uint64_t& handler, RecordPersistence::RecordClassPtr (*current)()) {
    if (handler) return;
    handler = nk::rt().service<nk::SystemEvents>().add([current](const nk::SystemEvent& e) {
        if (e.type != nk::SystemEventType::ApplicationExit) return;
        if (auto cls = current()) cls->closeConnection();
    });
}

// The name is compared as well, because objects of other persistent classes are also of type
// Record.
RecordPtr productObject(const nk::Value& v) {
    auto object = v.as<Record>();
    return object && object->classDef()->name() == kClassName ? object : nullptr;
}

// A class object gives a new table, a plain table is answered itself and not copied, and anything
// else gives null.
nk::TablePtr fieldsOf(const nk::Value& product, const Columns& columns) {
    if (auto object = productObject(product)) return fieldsOf(*object, columns);
    return product.isTable() ? product.asTable() : nullptr;
}

void addProductFunctions(const Definition& d, const RecordPersistence::RecordClassPtr& cls,
                         const nk::TablePtr& record) {
    if (!record) return;
    // Copies, so that a list changed in place later is not seen either.
    auto values = nk::Table::make();
    for (const auto& c : d.columns) {
        nk::Value v = record->get(c.name);
        values->set(c.name, v.isTable() ? nk::Value(NKTable::copy(v.asTable())) : v);
    }
    // The values pass through a class object, so the methods read them as the declared columns
    // hold them. Later changes to `record` do not reach the methods.
    RecordPtr snapshot = cls->newObject(values);
    nk::TablePtr fields = fieldsOf(*snapshot, d.columns);
    for (const auto& [name, method] : d.methods) {
        // All the methods share the one `fields` table and keep it alive; the product passed in
        // the call is not read for its columns.
        record->set(name, nk::makeFunction1([fields, method = method](const nk::Values& a) { return method(fields, a); }, name));
    }
}

// The product goes in front of the extra arguments, as a method call would pass it: asking
// "chargedCreditsOfType" with {"coins"} calls it with {product, "coins"}. A value that is neither
// a product object nor a table has no method and stops here.
nk::Value ask(const char* module, const nk::Value& product, const char* name, const nk::Values& more) {
    nk::Value method;
    if (auto object = productObject(product)) {
        method = object->get(name);
    } else if (product.isTable()) {
        method = product.asTable()->get(name);
    }
    if (!method.isFunction()) nk::stop(module, name, "the product has no method " + std::string(name));
    nk::Values args{product};
    args.insert(args.end(), more.begin(), more.end());
    return method.call1(args);
}

}  // namespace NKProductClass
