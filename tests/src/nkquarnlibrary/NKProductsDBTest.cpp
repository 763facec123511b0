// The product catalogue as rows of "data.db": the table it makes, lookups by
// name and store id, temporary products before rows, purchases counted in the
// rows, the snapshot that addProductFunctions takes, and what stops it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EconomyFixture.hpp"
#include "Main.hpp"
#include "engine/core/Error.hpp"
#include "engine/core/SystemEvents.hpp"
#include "engine/db/Sqlite.hpp"
#include "nkquarnlibrary/NKDB.hpp"
#include "nkquarnlibrary/NKProductsDB.hpp"

using economytest::EconomyFixture;
using startuptest::StartupFixture;

namespace {

// Each test starts with the module loaded and its table empty; tests that need rows call fill().
class ProductsDB : public EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        // Loading the module is what creates the product table and the global NKProducts, so it
        // has to come before any call of a test.
        NKRequire::require(NKProductsDB::kModulePath);
    }

    // Rows made the way a build fills the table: a store pack, a coin-priced
    // non-consumable, a free non-consumable, and two without a store id.
    void fill() {
        // The key of each entry becomes the name column of its row. The skin has an empty store id
        // and the gift none at all, so both ways of lacking one are in the table.
        NKProductsDB::createDB(nk::Table::record({
            {"pack", nk::Table::record({{"purchaseCredits", creditList({{"kCreditSoftCurrency", 2000}})},
                                        {"productId", "com.example.pack"},
                                        {"consumable", true}})},
            {"skin", nk::Table::record({{"purchaseCredits", creditList({{"kCreditSkin", 1}})},
                                        {"chargeCredits", creditList({{"kCreditSoftCurrency", 300}})},
                                        {"productId", ""}})},
            {"gift", nk::Table::record({{"chargeCredits", creditList({{"kCreditSoftCurrency", 0}})}})},
        }));
    }

    static nk::Value product(const char* name) { return NKProductsDB::getProduct(name); }
    static double credits(const char* name) { return NKCredits::getCredits(name); }

    // The raw text of one column of the row of that name, or "NULL".
    static std::string column(const char* name, const char* col) {
        // Opens its own connection to the database file, so it shows what was really written and
        // not what a product object holds in memory.
        auto db = nk::sqlite::Database::open(NKDB::path());
        // A column name cannot be bound as a parameter, so it is joined into the statement, while
        // the name is bound.
        auto st = db->prepare(std::string("select ") + col + " from product where name=?");
        st.bind(1, name);
        // A missing row and a null column give different texts, so a failed check tells which of
        // the two it met.
        if (!st.stepRow()) return "no row";
        return st.columnText(0).value_or("NULL");
    }

    // Gives the message of the exception that f throws, or an empty text when it throws none, so a
    // case that does not stop fails its comparison.
    static std::string stopMessage(const std::function<void()>& f) {
        try {
            f();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }
};

}  // namespace

TEST_F(ProductsDB, LoadingMakesTheTableAndBindsTheGlobal) {
    auto db = nk::sqlite::Database::open(NKDB::path());
    ASSERT_TRUE(db);
    auto info = db->prepare("pragma table_info(product)");
    std::vector<std::string> columns;
    while (info.stepRow()) columns.push_back(*info.columnText(1) + " " + *info.columnText(2));
    EXPECT_EQ(columns, (std::vector<std::string>{"id INTEGER", "purchaseCredits CHAR", "extraCredits CHAR",
                                                 "chargeCredits CHAR", "productId CHAR", "consumable CHAR",
                                                 "disableAnalytics CHAR", "name CHAR", "purchaseCount INTEGER"}));
    // The global is the module's own value, so scripts and the loader reach the same functions.
    EXPECT_EQ(runtime.global("NKProducts"), NKProductsDB::moduleValue());
    EXPECT_TRUE(runtime.global("NKProducts")["createDB"].isFunction());
    EXPECT_TRUE(product("pack").isNil()) << "an empty table knows no product";
}

TEST_F(ProductsDB, RowsReadBackAsProductObjectsWithTheirTypes) {
    fill();
    auto pack = product("pack").as<RecordPersistence::Record>();
    ASSERT_TRUE(pack);
    EXPECT_EQ(pack->classDef()->name(), "Product");
    EXPECT_EQ(pack->get("purchaseCount"), nk::Value(0));
    EXPECT_EQ(pack->get("consumable"), nk::Value(true));
    // The pack was made without this key, and it reads as false, not as nil.
    EXPECT_EQ(pack->get("disableAnalytics"), nk::Value(false));
    // Lists count from 1, so this is the first credit of the pack.
    EXPECT_EQ(pack->get("purchaseCredits")[1]["quantity"].asNumber(), 2000);
    // Flags are stored as text and turned back into booleans on reading. One that was not given
    // stays NULL in the row instead of becoming "false".
    EXPECT_EQ(column("pack", "consumable"), "true");
    EXPECT_EQ(column("skin", "consumable"), "NULL");

    EXPECT_EQ(NKProductsDB::getProductForId("com.example.pack").as<RecordPersistence::Record>()->get("name"),
              nk::Value("pack"));
    // Unknown store ids and an empty name give nil and do not stop.
    EXPECT_TRUE(NKProductsDB::getProductForId("com.example.other").isNil());
    EXPECT_TRUE(NKProductsDB::getProduct("").isNil());

    // The methods are the object's own, called with it first.
    nk::Value method = pack->get("purchasedCreditsOfType");
    ASSERT_TRUE(method.isFunction());
    EXPECT_EQ(method.call1({nk::Value(pack), "kCreditSoftCurrency"}).asNumber(), 2000);
    EXPECT_EQ(NKProductsDB::chargedCreditsOfType(product("skin"), "kCreditSoftCurrency"), 300);
    EXPECT_TRUE(NKProductsDB::productIsIAP(product("pack")));
    // The pack has a store id but no price in credits, so it can be bought in the store only.
    EXPECT_FALSE(NKProductsDB::productIsCreditPurchaseable(product("pack")));
    // The answer for a credit the product does not charge is false, not 0 or nil.
    EXPECT_EQ(NKProductsDB::quantityChargeCredit(product("pack"), "kCreditSoftCurrency"), nk::Value(false));
}

// Four of the products involved have an unusable store id or come from a row: skin has an empty
// one, gift and noId have none, and pack is a plain row. The offer was added after the rows but is
// listed before them.
TEST_F(ProductsDB, TheStoreListLeavesOutEmptyAndMissingStoreIdsAndPutsTemporaryProductsFirst) {
    fill();
    NKProductsDB::addNewProduct(nk::Table::record({{"name", "offer"}, {"productId", "com.example.offer"}}));
    NKProductsDB::addNewProduct(nk::Table::record({{"name", "noId"}}));
    auto ids = NKProductsDB::getIAPProductsList();
    ASSERT_EQ(ids->length(), 2u);
    EXPECT_EQ(ids->get(1), nk::Value("com.example.offer"));
    EXPECT_EQ(ids->get(2), nk::Value("com.example.pack"));
}

TEST_F(ProductsDB, AProductIsBoughtWhenEveryPurchaseCreditIsHeldAndOneWithoutAnyAlways) {
    fill();
    // The two balances to set, then the expected answers of alreadyBoughtProduct and
    // canBuyProductWithCredits.
    struct Case {
        const char* product;
        double skins, coins;
        bool bought, canBuy;
    };
    // The skin costs 300, so 299 is one short and exactly 300 is enough. Once it is held it can no
    // longer be bought, whatever the balance. The gift has no purchase credits that could be
    // missing, so it counts as bought even though it was never granted.
    const Case cases[] = {
        {"skin", 0, 299, false, false},  // not enough coins
        {"skin", 0, 300, false, true},
        {"skin", 1, 300, true, false},   // a non-consumable already held
        {"gift", 0, 1000, true, false},  // no purchase credits: counts as bought, never buyable
        {"pack", 0, 0, false, false},    // a consumable without a price in credits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.product) + " skins " + std::to_string(c.skins) + " coins " + std::to_string(c.coins));
        // Both balances are set anew for each case, so no case depends on the one before it.
        NKCredits::setCredits("kCreditSkin", c.skins);
        NKCredits::setCredits("kCreditSoftCurrency", c.coins);
        EXPECT_EQ(NKProductsDB::alreadyBoughtProduct(product(c.product)), c.bought);
        EXPECT_EQ(NKProductsDB::canBuyProductWithCredits(product(c.product)), c.canBuy);
    }
}

TEST_F(ProductsDB, TwoPurchasesLeaveTheCountTwoInTheRow) {
    fill();
    NKCredits::setCredits("kCreditSoftCurrency", 1000);
    // buyProduct does not ask whether a product is already held: the second call charges and
    // grants again, although the skin is not a consumable.
    NKProductsDB::buyProduct(product("skin"));
    NKProductsDB::buyProduct(product("skin"));
    EXPECT_EQ(column("skin", "purchaseCount"), "2");
    EXPECT_EQ(NKProductsDB::getPurchaseCount(product("skin")), 2);
    // 1000 - 2 * 300 = 400, and each purchase grants one skin.
    EXPECT_EQ(credits("kCreditSoftCurrency"), 400);
    EXPECT_EQ(credits("kCreditSkin"), 2);

    // A store purchase grants without charging.
    NKProductsDB::buyProduct(product("skin"), true);
    // The coins stay at 400 while the count still goes up to 3.
    EXPECT_EQ(credits("kCreditSoftCurrency"), 400);
    EXPECT_EQ(column("skin", "purchaseCount"), "3");
    // Counts belong to their own row: buying the skin leaves the pack at 0.
    EXPECT_EQ(NKProductsDB::getPurchaseCount(product("pack")), 0);

    // The rows outlive the runtime; a second load does not add a table or rows.
    auto next = restart();
    // The restarted runtime has not loaded the module yet, so this creates it a second time over
    // the same file.
    NKRequire::require(NKProductsDB::kModulePath);
    EXPECT_EQ(NKProductsDB::getPurchaseCount(NKProductsDB::getProduct("skin")), 3);
    // pack, skin and gift, as fill() made them.
    EXPECT_EQ(NKProductsDB::productClass()->getNumberOfRow(), 3);
}

TEST_F(ProductsDB, ATemporaryProductHidesItsRowAndKeepsItsCountOnItself) {
    fill();
    // Has the name of one row and the store id of another, so it should come up in place of skin
    // by name and in place of pack by store id.
    auto record = nk::Table::record({{"name", "skin"}, {"productId", "com.example.pack"},
                                     {"purchaseCredits", creditList({{"kCreditSkin", 5}})}});
    NKProductsDB::addNewProduct(record);
    record->set("productId", "com.example.changed");  // the temporary product is a copy

    nk::Value temporary = product("skin");
    ASSERT_TRUE(temporary.isTable());
    // The module hands out its own object, not the caller's table.
    EXPECT_NE(temporary.asTable(), record);
    // Searched by the pack's store id, the temporary product is found before the row.
    EXPECT_EQ(NKProductsDB::getProductForId("com.example.pack"), temporary);
    // The id was changed on the caller's table after the call, so the copy does not know it.
    EXPECT_TRUE(NKProductsDB::getProductForId("com.example.changed").isNil());
    EXPECT_EQ(NKProductsDB::purchasedCreditsOfType(temporary, "kCreditSkin"), 5);

    // The product has no charge credits, so nothing is paid and its five skins are granted.
    NKProductsDB::buyProduct(temporary);
    EXPECT_EQ(credits("kCreditSkin"), 5);
    EXPECT_EQ(temporary["purchaseCount"], nk::Value(1));
    EXPECT_EQ(column("skin", "purchaseCount"), "0") << "the row is not touched";

    // A name given again replaces the temporary product.
    NKProductsDB::addNewProduct(nk::Table::record({{"name", "skin"}}));
    // The new product is a different object, so the count kept on the old one does not carry over.
    EXPECT_NE(product("skin"), temporary);
}

TEST_F(ProductsDB, AddProductFunctionsAnswersFromASnapshot) {
    NKCredits::setCredits("kCreditSoftCurrency", 50);
    auto charge = creditList({{"kCreditSoftCurrency", 10}});
    // Without purchase credits a product counts as bought, so only a consumable can still be
    // bought. The flag is given as text on purpose.
    auto record = nk::Table::record({{"name", "boost"}, {"chargeCredits", charge}, {"consumable", "TRUE"}});
    NKProductsDB::addProductFunctions(record);
    EXPECT_TRUE(NKProductsDB::hasEnoughChargedCredits(record));
    EXPECT_TRUE(NKProductsDB::canBuyProductWithCredits(record)) << "\"TRUE\" converts to a consumable";

    // A price of 100 is more than the 50 coins held. The answer stays true because the methods
    // still use the 10 they saw when they were added.
    record->set("chargeCredits", creditList({{"kCreditSoftCurrency", 100}}));
    charge->get(1).asTable()->set("quantity", 100);  // nor a change inside the old list
    EXPECT_TRUE(NKProductsDB::hasEnoughChargedCredits(record));
    EXPECT_EQ(NKProductsDB::quantityChargeCredit(record, "kCreditSoftCurrency"), nk::Value(10));
}

TEST_F(ProductsDB, ModuleQuestionsAskTheProductsOwnMethod) {
    auto record = nk::Table::record({{"name", "custom"}});
    NKProductsDB::addProductFunctions(record);
    // Without purchase credits the built-in answer would be true, so a false shows that the
    // replaced method was asked.
    record->set("alreadyBoughtProduct", nk::makeFunction1([](const nk::Values&) { return nk::Value(false); }));
    EXPECT_FALSE(NKProductsDB::alreadyBoughtProduct(record));
    // Calling through the global takes the same path to the product's own method.
    nk::Value viaGlobal = runtime.global("NKProducts")["alreadyBoughtProduct"].call1({nk::Value(record)});
    EXPECT_EQ(viaGlobal, nk::Value(false));
}

TEST_F(ProductsDB, BadRecordsAndAClosedConnectionStopWithTheirMessages) {
    // what names the case when a check fails, run is the call that has to stop, and message is the
    // exact text it stops with.
    struct Case {
        const char* what;
        std::function<void()> run;
        const char* message;
    };
    const Case cases[] = {
        {"a name that is not text",
         [] { NKProductsDB::addNewProduct(nk::Table::record({{"name", 5}})); },
         "Attribute 'name' of class Product must be of type string (got number)"},
        {"a credit list that is no JSON",
         [] { NKProductsDB::addProductFunctions(nk::Table::record({{"chargeCredits", "{oops"}})); },
         "Attribute 'chargeCredits' of class Product must be of type serializable (got string that does not convert)"},
        {"a temporary product without a name",
         [] { NKProductsDB::addNewProduct(nk::Table::make()); },
         "ERROR : NKProductsDB : addNewProduct - a temporary product needs a text name"},
        {"a charge entry without a quantity",
         [] {
             // The entry is named "x" but the question is about "y": an entry without a quantity
             // stops the call even when it is not the credit asked for.
             auto record = nk::Table::record({{"chargeCredits", nk::Table::list({nk::Table::record({{"name", "x"}})})}});
             NKProductsDB::addProductFunctions(record);
             NKProductsDB::quantityChargeCredit(record, "y");
         },
         "ERROR : NKProduct : quantityChargeCredits - no quantity found for a chargeCredit already defined"},
        {"a record without the methods",
         [] { NKProductsDB::productIsIAP(nk::Table::make()); },
         "ERROR : NKProductsDB : productIsIAP - the product has no method productIsIAP"},
    };
    for (const auto& c : cases) EXPECT_EQ(stopMessage(c.run), c.message) << c.what;

    // The application's exit closes the database connection. This has to come after the cases
    // above, as lookups stop from here on.
    runtime.service<nk::SystemEvents>().dispatch({nk::SystemEventType::ApplicationExit, ""});
    EXPECT_EQ(stopMessage([] { NKProductsDB::getProduct("pack"); }), "No connection for class Product");
}

// Uses the plain startup fixture, because the ProductsDB fixture loads the module itself and would
// make the check meaningless. Running the game loads nkquarnlibrary.NKProducts, but not this
// module.
TEST_F(StartupFixture, NothingInTheGameLoadsTheProductsDatabase) {
    Main::run();
    EXPECT_TRUE(loader().isLoaded("nkquarnlibrary.NKProducts"));
    EXPECT_FALSE(loader().isLoaded(NKProductsDB::kModulePath));
}
