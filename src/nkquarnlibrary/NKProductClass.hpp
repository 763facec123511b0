#pragma once
// The record class `Product` of NKDB's "data.db" as the catalogues kept in
// SQLite declare it: its columns, its product methods (read-only computed
// attributes answered from the object's fields), the table made when missing,
// and the snapshot that gives a plain record the same methods. NKProductsDB
// and its first version differ only in their columns and in the method table.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Value.hpp"
#include "nkquarnlibrary/ExternalLibraries/RecordPersistence.hpp"

namespace NKProductClass {

inline constexpr const char* kClassName = "Product";

struct Column {
    const char* name;
    const char* type;  // an attribute type of the record persistence
    bool coerce;
};
using Columns = std::vector<Column>;

// A product method, answered from a product's fields and the arguments
// after the product.
using Method = std::function<nk::Value(const nk::TablePtr& fields, const nk::Values& args)>;
using Methods = std::vector<std::pair<const char*, Method>>;
using BoughtRule = bool (*)(const nk::TablePtr& fields);

// True without purchase credits; else when every purchase credit is non-zero
// in the credit store.
bool grantedCreditsHeld(const nk::TablePtr& fields);
// The eight credit rules of NKProducts over a product's fields, with
// `alreadyBoughtProduct` (and so `canBuyProductWithCredits`) given by `bought`.
Methods creditRules(BoughtRule bought);

struct Definition {
    const char* module;       // the name in messages
    const Columns& columns;   // in declaration order
    const Methods& methods;
    const char* createTable;  // CREATE TABLE IF NOT EXISTS product (...)
};

// Declares `Product` (binding the global) on "data.db", with the methods as
// computed attributes, and makes the table when missing. A file that is no
// database stops with the record persistence's message and leaves no
// connection open.
RecordPersistence::RecordClassPtr declare(const Definition& definition);

// Adds, once per holder, the handler that closes the connection of the class
// `current()` answers when the application exits.
void closeOnExit(std::uint64_t& handler, RecordPersistence::RecordClassPtr (*current)());

// The object when `v` is a `Product` object, else null.
RecordPersistence::RecordPtr productObject(const nk::Value& v);
// A product's fields as a plain record: a row's columns, or the record itself.
nk::TablePtr fieldsOf(const nk::Value& product, const Columns& columns);

// Builds a `Product` object from deep copies of the record's column values
// (the attribute types check them) and installs the methods on the record,
// answered by that object's fields.
void addProductFunctions(const Definition& definition, const RecordPersistence::RecordClassPtr& cls,
                         const nk::TablePtr& record);

// The product's own method of that name, called with the product first;
// stops when the product has none.
nk::Value ask(const char* module, const nk::Value& product, const char* name, const nk::Values& more = {});

}  // namespace NKProductClass
