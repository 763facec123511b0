// The first product database over a "data.db" that came from outside. The
// input is the file itself when it begins as an SQLite file does; otherwise
// rows of the table `product`, one a line, its six columns (purchaseCredits,
// chargeCredits, productId, consumable, disableAnalytics, name) separated by
// tabs, "\N" for NULL. Every row is then asked every product question and
// bought both ways; a row the record class refuses stops with its message.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Error.hpp"
#include "engine/db/Sqlite.hpp"
#include "nkquarnlibrary/ExternalLibraries/RecordPersistence.hpp"
#include "nkquarnlibrary/NKDB.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/old/NKProductsDBV1.hpp"
#include "targets/FuzzRuntime.hpp"
#include "targets/FuzzTargets.hpp"

namespace fuzz {

namespace {

constexpr std::string_view kSqliteHeader{"SQLite format 3\0", 16};
constexpr std::size_t kMaxRows = 64;

void writeRows(const std::string& text, const std::string& path) {
    auto db = nk::sqlite::Database::open(path);
    if (!db || !db->execute("CREATE TABLE product (id INTEGER PRIMARY KEY, purchaseCredits CHAR, chargeCredits CHAR,"
                            " productId CHAR, consumable CHAR, disableAnalytics CHAR, name CHAR)")) {
        return;
    }
    std::istringstream lines(text);
    std::string line;
    for (std::size_t n = 0; n < kMaxRows && std::getline(lines, line); ++n) {
        auto insert = db->prepare(
            "INSERT INTO product (purchaseCredits, chargeCredits, productId, consumable, disableAnalytics, name)"
            " VALUES (?, ?, ?, ?, ?, ?)");
        std::istringstream fields(line);
        std::string field;
        for (int column = 1; column <= 6; ++column) {
            if (!std::getline(fields, field, '\t') || field == "\\N") {
                insert.bindNull(column);
            } else {
                insert.bind(column, field);
            }
        }
        (void)insert.run();
    }
}

void ask(const nk::Value& product, const char* question, const nk::Values& more = {}) {
    try {
        NKProductsDBV1::ask(product, question, more);
    } catch (const nk::Error&) {
        // A refusal with the module's message.
    }
}

void exercise(const nk::Value& product) {
    nk::Value name = product.as<RecordPersistence::Record>()->get("name");
    for (const char* question : {"alreadyBoughtProduct", "hasEnoughChargedCredits", "canBuyProductWithCredits",
                                 "productIsIAP", "productIsCreditPurchaseable", "getPurchaseCount"}) {
        ask(product, question);
    }
    for (const char* credit : {"coins", "gems", ""}) {
        for (const char* question : {"purchasedCreditsOfType", "chargedCreditsOfType", "quantityChargeCredit"}) {
            ask(product, question, {nk::Value(credit)});
        }
    }
    NKProductsDBV1::buyProduct(product);
    NKProductsDBV1::buyProduct(product, true);
    NKProductsDBV1::getProduct(name);
}

}  // namespace

void productsDatabase(const std::uint8_t* data, std::size_t size) {
    std::string text = inputText(data, size);
    // "data.db" is opened once per runtime: each input gets its own.
    auto runtime = makeRuntime();
    std::string path = NKDB::path();
    if (std::string_view(text).substr(0, kSqliteHeader.size()) == kSqliteHeader) {
        std::ofstream(path, std::ios::binary) << text;
    } else {
        writeRows(text, path);
    }
    NKRequire::install();
    NKRequire::require("NKConfig");
    if (!NKRequire::require("NKProductsDB-v1").isNil()) {
        try {
            auto rows = RecordPersistence::recordClass("Product")->find();
            for (auto row = rows.next(); row; row = rows.next()) exercise(nk::Value(row));
            NKProductsDBV1::getIAPProductsList();
        } catch (const nk::Error&) {
            // A row the record class refuses: its type error.
        }
    }
    std::filesystem::remove_all(runtime->directory(nk::Directory::Documents));
}

}  // namespace fuzz
