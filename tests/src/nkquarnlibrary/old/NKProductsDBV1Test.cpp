// The first product catalogue in "data.db": purchases read back from the
// credits alone, configured products before rows, the purchase by credits
// that refuses what the credits cannot pay, the table shared with the
// successor, and a damaged database file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/db/Sqlite.hpp"
#include "nkquarnlibrary/NKDB.hpp"
#include "nkquarnlibrary/NKProductsDB.hpp"
#include "nkquarnlibrary/old/NKProductsDBV1.hpp"
#include "tests/src/nkquarnlibrary/EconomyFixture.hpp"

namespace {

using economytest::EconomyFixture;
using nk::Table;
using nk::Value;
using Credits = std::vector<std::pair<const char*, double>>;

// Nothing is loaded in SetUp: each test calls load() itself, so that it can first set a global or
// write a bad database file and then see how the module starts on top of it.
class ProductsDBV1 : public EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        NKRequire::install();
    }
    // The assertion leaves only this helper when it fails. The calling test is marked as failed
    // but still runs on.
    void load() { ASSERT_TRUE(NKRequire::require("NKProductsDB-v1").isTable()); }

    static Value ask(const Value& product, const char* method, const nk::Values& more = {}) {
        return NKProductsDBV1::ask(product, method, more);
    }
    static void setCredits(const Credits& credits) {
        for (const auto& [name, q] : credits) NKCredits::setCredits(name, q);
    }
    // The quantities in `names` are ignored; only the names and their order count. The name
    // pointers are copied from the argument, and since pairs of `const char*` compare by address,
    // a comparison with == works only against the very list that was passed in.
    static Credits creditsOf(const Credits& names) {
        Credits now;
        for (const auto& [name, q] : names) now.emplace_back(name, NKCredits::getCredits(name));
        return now;
    }
    static std::vector<std::string> columns(const std::string& path) {
        auto db = nk::sqlite::Database::open(path);
        auto info = db->prepare("pragma table_info(product)");
        std::vector<std::string> names;
        while (info.stepRow()) names.push_back(*info.columnText(1));
        return names;
    }
    // Gives "" when nothing was thrown. The messages expected from it are not empty, so a call
    // that wrongly succeeds fails the comparison.
    static std::string stopMessage(const std::function<void()>& f) {
        try {
            f();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }
};

// One product through a purchase, configured or as a row.
struct PurchaseCase {
    // Becomes part of the generated test name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    // A function rather than a table, because each case runs twice and a configured product is
    // kept by reference and gets methods installed on it. A shared table would carry the changes
    // of one run into the next.
    std::function<nk::TablePtr()> product;  // its fields, `name` included
    Credits before;
    // None reads the product back without buying it. In that case `answer` is not looked at.
    enum Purchase { None, ByCredits, FromStore } purchase;
    bool answer;  // of buyProduct
    bool bought;
    int count;
    bool canBuy;
    Credits after;
};

// Builds the list of name and quantity records that both `purchaseCredits` and `chargeCredits`
// take.
nk::TablePtr credits(const Credits& entries) {
    auto list = Table::make();
    for (const auto& [name, q] : entries) list->append(Table::record({{"name", name}, {"quantity", q}}));
    return list;
}

// The numbers follow from `before`: for the skin at 300 coins, 350 - 300 leaves 50 and the skin
// credit becomes 1. In the refused case 300 coins would cover the coin price, but 1 gem does not
// cover 2, so the coins stay at 300 as well. The free product has the 10 coins it costs and still
// cannot be bought, as it already counts as bought.
const PurchaseCase kPurchases[] = {
    {"ConsumableIsNeverBought",
     [] { return Table::record({{"name", "pack"}, {"consumable", true}, {"purchaseCredits", credits({{"coins", 100}})},
                                {"chargeCredits", credits({{"gems", 5}})}}); },
     {{"gems", 5}}, PurchaseCase::ByCredits, true, false, 0, false, {{"coins", 100}, {"gems", 0}}},
    {"StoreGrantMakesItBought",
     [] { return Table::record({{"name", "noAds"}, {"productId", "com.example.noads"},
                                {"purchaseCredits", credits({{"noAds", 1}})}, {"chargeCredits", credits({{"coins", 900}})}}); },
     {{"noAds", 0}}, PurchaseCase::FromStore, true, true, 1, false, {{"noAds", 1}, {"coins", 0}}},
    {"NoPurchaseCreditsCountsAsBought",
     [] { return Table::record({{"name", "free"}, {"chargeCredits", credits({{"coins", 10}})}}); },
     {{"coins", 10}}, PurchaseCase::None, true, true, 1, false, {{"coins", 10}}},
    {"PriceIsTakenAndGrantGiven",
     [] { return Table::record({{"name", "skin"}, {"purchaseCredits", credits({{"skin", 1}})},
                                {"chargeCredits", credits({{"coins", 300}})}}); },
     {{"coins", 350}}, PurchaseCase::ByCredits, true, true, 1, false, {{"coins", 50}, {"skin", 1}}},
    {"NoChargeListCannotBeBoughtByCredits",
     [] { return Table::record({{"name", "skin"}, {"purchaseCredits", credits({{"skin", 1}})}}); },
     {{"coins", 1000}}, PurchaseCase::ByCredits, false, false, 0, false, {{"coins", 1000}, {"skin", 0}}},
    {"RefusedPurchaseChangesNothing",
     [] { return Table::record({{"name", "skin"}, {"purchaseCredits", credits({{"skin", 1}})},
                                {"chargeCredits", credits({{"coins", 300}, {"gems", 2}})}}); },
     {{"coins", 300}, {"gems", 1}}, PurchaseCase::ByCredits, false, false, 0, false,
     {{"coins", 300}, {"gems", 1}, {"skin", 0}}},
};

// The bool of the parameter chooses the way in: true stores the product as a database row, false
// registers its record as configured. Both must lead to the same answers.
class ProductPurchase : public ProductsDBV1,
                        public ::testing::WithParamInterface<std::tuple<PurchaseCase, bool>> {
protected:
    // The product as the module answers it: configured, or a row made by createDB.
    Value product() {
        const auto& [c, asRow] = GetParam();
        auto fields = c.product();
        std::string name = fields->get("name").asString();
        if (asRow) {
            // createDB takes a map from product name to fields, whereas addNewProduct takes the
            // fields alone and finds the name inside them.
            NKProductsDBV1::createDB(Table::record({{name, fields}}));
        } else {
            NKProductsDBV1::addNewProduct(fields);
        }
        Value p = NKProductsDBV1::getProduct(Value(name));
        // Guards the parameter itself: if both ways gave the same kind of value, the two runs of a
        // case would test one path twice.
        EXPECT_EQ(p.isTable(), !asRow) << "a row is a Product object, a configured product its record";
        return p;
    }
};

TEST_P(ProductPurchase, IsReadBackFromTheCredits) {
    const auto& c = std::get<0>(GetParam());
    load();
    setCredits(c.before);
    Value p = product();
    // A product without purchase credits counts as bought from the start, so the check before the
    // purchase would fail for it.
    if (c.purchase != PurchaseCase::None) {
        EXPECT_FALSE(ask(p, "alreadyBoughtProduct").truthy()) << "not bought before the purchase";
        // The second argument tells that the store has already been paid. The charge list is then
        // left alone, which is why the case with 0 coins and a price of 900 succeeds.
        EXPECT_EQ(NKProductsDBV1::buyProduct(p, c.purchase == PurchaseCase::FromStore), c.answer);
    }
    EXPECT_EQ(ask(p, "alreadyBoughtProduct").truthy(), c.bought);
    EXPECT_EQ(ask(p, "getPurchaseCount"), Value(c.count));
    EXPECT_EQ(ask(p, "canBuyProductWithCredits").truthy(), c.canBuy);
    // Passing the expected list supplies the names to read, and keeps the name pointers equal for
    // the comparison.
    EXPECT_EQ(creditsOf(c.after), c.after);
}

// Six cases times two ways in make twelve tests, with names such as PriceIsTakenAndGrantGiven_Row.
INSTANTIATE_TEST_SUITE_P(Cases, ProductPurchase, ::testing::Combine(::testing::ValuesIn(kPurchases), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_Row" : "_Configured");
                         });

TEST_F(ProductsDBV1, LoadingMakesTheSixColumnTableAndRebindsTheGlobals) {
    load();
    EXPECT_EQ(columns(NKDB::path()), (std::vector<std::string>{"id", "purchaseCredits", "chargeCredits", "productId",
                                                               "consumable", "disableAnalytics", "name"}));
    EXPECT_EQ(runtime.global("NKProducts"), NKProductsDBV1::moduleValue());
    EXPECT_TRUE(runtime.global("Product").isObject());
    EXPECT_FALSE(loader().isLoaded(NKProductsDB::kModulePath)) << "the successor is never loaded";
}

TEST_F(ProductsDBV1, ConfiguredProductIsTheRecordItselfAndHidesTheRow) {
    load();
    NKProductsDBV1::createDB(Table::record({{"skin", Table::record({{"productId", "from.row"}})}}));
    auto record = Table::record({{"name", "skin"}, {"productId", "from.config"}});
    NKProductsDBV1::addNewProduct(record);
    Value p = NKProductsDBV1::getProduct(Value("skin"));
    EXPECT_EQ(p, Value(record)) << "kept, not copied";
    EXPECT_TRUE(record->get("getPurchaseCount").isFunction()) << "the methods are installed on the record";
    EXPECT_EQ(NKProductsDBV1::getProductForId(Value("from.config")), Value(record));
    // Hiding works by name only. Looked up by its own store id, the row is still found behind the
    // configured product of the same name.
    EXPECT_EQ(NKProductsDBV1::getProductForId(Value("from.row")).as<RecordPersistence::Record>()->get("name"),
              Value("skin"));
}

TEST_F(ProductsDBV1, ConfiguredProductsAreTheAppsTableWhenItHasOne) {
    auto configured = Table::make();
    // Set before load(), so that the module finds the app's table instead of having to make one.
    runtime.setGlobal("configNKProducts", configured);
    load();
    auto record = Table::record({{"name", "gift"}});
    NKProductsDBV1::addNewProduct(record);
    EXPECT_EQ(configured->get("gift"), Value(record));
    // Put straight into the table after loading, without addNewProduct. It must still be found and
    // answer its methods, so lookups have to read the app's table itself and not a copy taken at
    // load.
    configured->set("pack", Table::record({{"name", "pack"}, {"consumable", true}}));
    EXPECT_FALSE(ask(NKProductsDBV1::getProduct(Value("pack")), "alreadyBoughtProduct").truthy());
}

TEST_F(ProductsDBV1, StoreListHoldsRowsWithAStoreIdOnly) {
    load();
    // Of the four rows, one has an empty store id and one has none. Both must be left out, as must
    // the configured product added below although it has an id.
    NKProductsDBV1::createDB(Table::record({{"a", Table::record({{"productId", "id.a"}})},
                                            {"empty", Table::record({{"productId", ""}})},
                                            {"none", Table::make()},
                                            {"b", Table::record({{"productId", "id.b"}})}}));
    NKProductsDBV1::addNewProduct(Table::record({{"name", "configured"}, {"productId", "id.configured"}}));
    auto list = NKProductsDBV1::getIAPProductsList();
    EXPECT_EQ(list->length(), 2u);
    EXPECT_EQ(list->get(1), Value("id.a"));
    EXPECT_EQ(list->get(2), Value("id.b"));
}

TEST_F(ProductsDBV1, CreatingTwiceStoresTwiceAndTheFirstRowAnswers) {
    load();
    auto products = Table::record({{"skin", Table::record({{"productId", "id.skin"}})}});
    NKProductsDBV1::createDB(products);
    // createDB does not look for rows of the same name, so a second call adds a second row.
    // Callers that want one row must call it once.
    NKProductsDBV1::createDB(products);
    auto db = nk::sqlite::Database::open(NKDB::path());
    auto count = db->prepare("select count(*) from product where name='skin'");
    ASSERT_TRUE(count.stepRow());
    EXPECT_EQ(count.columnText(0).value_or(""), "2");
    auto row = NKProductsDBV1::getProduct(Value("skin")).as<RecordPersistence::Record>();
    ASSERT_TRUE(row);
    // The lookup by name settles on the lower id when names repeat, which keeps the answer the
    // same however often createDB ran.
    EXPECT_EQ(row->get("id"), Value(1));
    EXPECT_EQ(row->get("disableAnalytics"), Value(false)) << "an absent flag is stored as false";
}

TEST_F(ProductsDBV1, NothingAsksForNothing) {
    load();
    // Nil, a name that does not exist and a value of the wrong type are treated alike: the lookups
    // answer nil and do not stop.
    for (const Value& missing : {Value(), Value("unknown"), Value(7)}) {
        EXPECT_TRUE(NKProductsDBV1::getProduct(missing).isNil());
        EXPECT_TRUE(NKProductsDBV1::getProductForId(missing).isNil());
    }
    EXPECT_FALSE(NKProductsDBV1::buyProduct(Value()));
}

TEST_F(ProductsDBV1, BadProductValuesStopWithTheirMessages) {
    load();
    // The charge entry names "coins" but has no quantity. Adding such a product is accepted; the
    // mistake surfaces when the quantity is asked for.
    auto noQuantity = Table::record({{"name", "skin"},
                                     {"chargeCredits", Table::list({Value(Table::record({{"name", "coins"}}))})}});
    NKProductsDBV1::addNewProduct(noQuantity);
    EXPECT_EQ(stopMessage([] { ask(NKProductsDBV1::getProduct(Value("skin")), "quantityChargeCredit", {Value("coins")}); }),
              "ERROR : NKProduct : quantityChargeCredits - no quantity found for a chargeCredit already defined");

    // The record class's own type error, the same as the successor's.
    auto wrongType = [] { return Table::record({{"name", "odd"}, {"productId", Table::make()}}); };
    NKProductsDBV1::addNewProduct(wrongType());
    // Adding the record stands outside stopMessage, so it must not throw. The type is checked when
    // getProduct turns the record into a product.
    std::string v1 = stopMessage([] { NKProductsDBV1::getProduct(Value("odd")); });
    EXPECT_THAT(v1, ::testing::HasSubstr("productId"));
    NKRequire::require(NKProductsDB::kModulePath);
    // wrongType() builds a new record here, so that nothing the first version did to its own
    // record can influence the successor's message.
    EXPECT_EQ(stopMessage([&] { NKProductsDB::addProductFunctions(wrongType()); }), v1);

    // A row of "data.db" whose list column holds a number.
    auto db = nk::sqlite::Database::open(NKDB::path());
    // Inserted by plain SQL, past createDB, since this state cannot come from a product list. The
    // text '5' reads as a number where a list is needed.
    ASSERT_TRUE(db->execute("insert into product (name, purchaseCredits) values ('damaged', '5')"));
    std::string row = stopMessage([] { NKProductsDBV1::getProduct(Value("damaged")); });
    EXPECT_THAT(row, ::testing::StartsWith("ERROR : NKProductsDB : getProduct - data.db: "));
    EXPECT_THAT(row, ::testing::HasSubstr("purchaseCredits"));
}

// Either version reads the rows of a table the other made, each in its own
// run on one documents folder.
TEST_F(ProductsDBV1, EachVersionReadsTheOthersTable) {
    load();
    NKProductsDBV1::createDB(Table::record({{"skin", Table::record({{"productId", "id.skin"},
                                                                    {"purchaseCredits", credits({{"skin", 1}})}})}}));
    NKCredits::setCredits("skin", 1);
    {
        // Kept in a local so that this run lasts to the end of the block. The credit set above
        // must survive into it, as the product is read as bought there.
        auto next = restart();
        NKRequire::install();
        NKRequire::require(NKProductsDB::kModulePath);
        Value row = NKProductsDB::getProduct("skin");
        ASSERT_FALSE(row.isNil());
        EXPECT_EQ(NKProductsDB::getIAPProductsList()->get(1), Value("id.skin"));
        EXPECT_TRUE(NKProductsDB::alreadyBoughtProduct(row));
        // Held credits make the product bought, but the successor does not derive its count from
        // them. The first version would answer 1 for the same row.
        EXPECT_EQ(NKProductsDB::getPurchaseCount(row), 0);
    }
    // With the old table gone, the next run lets the successor create its own. Otherwise it would
    // go on with the seven-column one.
    std::filesystem::remove(NKDB::path());
    {
        auto next = restart();
        NKRequire::install();
        NKRequire::require(NKProductsDB::kModulePath);
        NKProductsDB::createDB(Table::record({{"pack", Table::record({{"productId", "id.pack"}, {"consumable", true}})}}));
    }
    auto third = restart();
    NKRequire::install();
    load();
    EXPECT_EQ(columns(NKDB::path()).size(), 9u) << "the successor's table stays as it is";
    // The first version reads the columns it knows by name from the nine-column table, and the
    // other two must not disturb it.
    Value row = NKProductsDBV1::getProductForId(Value("id.pack"));
    ASSERT_FALSE(row.isNil());
    EXPECT_FALSE(ask(row, "alreadyBoughtProduct").truthy());
    EXPECT_EQ(ask(row, "getPurchaseCount"), Value(0));
}

TEST_F(ProductsDBV1, DamagedDatabaseFileGivesNothingWithTheLayersMessage) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // module opens the file.
    std::ofstream(NKDB::path()) << "this is no database, only text that fills more than one header's worth of bytes "
                                   "so that SQLite reads it as a file of its own and refuses it";
    runtime.console().clear();
    EXPECT_TRUE(NKRequire::require("NKProductsDB-v1").isNil());
    std::string printed;
    // The lines are joined because the load error and the reason from SQLite need not stand on the
    // same console line.
    for (const auto& line : runtime.console().lines()) printed += line + "\n";
    EXPECT_THAT(printed, ::testing::HasSubstr("error loading module 'nkquarnlibrary.old.NKProductsDB-v1'"));
    EXPECT_THAT(printed, ::testing::HasSubstr("not a database"));
    EXPECT_FALSE(loader().isLoaded(NKProductsDB::kModulePath));
    // A failed load must not leave the global bound to a half-made module.
    EXPECT_NE(runtime.global("NKProducts"), NKProductsDBV1::moduleValue());
}

}  // namespace
