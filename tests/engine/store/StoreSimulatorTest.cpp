// The store simulator: its catalogue file, its scripted answers and the
// reports of the store interfaces over it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Runtime.hpp"
#include "engine/native/Alert.hpp"
#include "engine/store/GooglePlayBilling.hpp"
#include "engine/store/PlatformStore.hpp"
#include "tests/support/PrivateResources.hpp"

namespace {

using nk::store::Outcome;
using nk::store::Transaction;

// Writes a catalogue of two products, starts billing with a callback that collects transactions in
// reports, and gets answers by advancing the runtime. Gems is consumable and noads is not, a
// difference the restore test depends on.
class Simulator : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(runtime.directory(nk::Directory::Resource) / "assets/StoreSimulator");
        catalogue(R"([
          {"id": "gems", "title": "Gems", "price": "$0.99", "priceAmountMicros": 990000, "currency": "USD", "consumable": true},
          {"id": "noads", "title": "No Ads", "price": "$2.99", "priceAmountMicros": 2990000, "currency": "USD", "consumable": false}
        ])");
        billing().init([this](const Transaction& t) { reports.push_back(t); });
    }
    void catalogue(const std::string& text) {
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file, so it is complete when this returns. A second call replaces the text.
        std::ofstream(runtime.directory(nk::Directory::Resource) / "assets/StoreSimulator/products.json") << text;
    }
    nk::store::StoreSimulator& store() { return runtime.service<nk::store::StoreSimulator>(); }
    nk::store::GooglePlayBilling& billing() { return runtime.service<nk::store::GooglePlayBilling>(); }
    // Takes the delay from the simulator and adds 20 ms, so the tests keep waiting long enough if
    // the delay changes.
    void answer() { runtime.runFor(store().answerDelayMs() + 20, 10); }

    nk::Runtime runtime{testsupport::optionsWithPrivateResources()};
    std::vector<Transaction> reports;
};

TEST_F(Simulator, EntriesThatAreNotProductsAreLeftOutWithAWarning) {
    // Overwrites the catalogue from SetUp after billing has started, so the test relies on the
    // products not being read before the first query.
    catalogue(R"([
      {"id": "gems", "title": "Gems", "price": "$0.99", "priceAmountMicros": 990000, "currency": "USD", "consumable": true},
      {"id": "half", "title": "Half", "price": "$1", "priceAmountMicros": 0.5, "currency": "USD", "consumable": true},
      {"id": "neg", "title": "Neg", "price": "$1", "priceAmountMicros": -1, "currency": "USD", "consumable": true},
      {"id": 5, "title": "Number", "price": "$1", "priceAmountMicros": 1, "currency": "USD", "consumable": true},
      {"id": "kind", "title": "Kind", "price": "$1", "priceAmountMicros": 1, "currency": "USD", "consumable": "yes"},
      "text"
    ])");
    std::vector<std::string> listed;
    store().listProducts({"gems", "half", "neg", "kind"}, [&](std::vector<nk::store::Product> products) {
        for (const auto& p : products) listed.push_back(p.id);
    });
    answer();
    EXPECT_EQ(listed, std::vector<std::string>{"gems"});
    // A fractional amount, a negative one, a numeric id, a consumable flag given as text and an
    // entry that is no object make five warnings.
    EXPECT_EQ(runtime.console().count("has an entry that is not a product"), 5u);
}

TEST_F(Simulator, ACatalogueThatCannotBeReadSellsNothing) {
    // Apart from its length this is a valid empty list, blanks between brackets, so only the size
    // check can refuse it.
    std::string huge = "[" + std::string(70 * 1024, ' ') + "]";
    const std::pair<std::string, const char*> cases[] = {{"{\"id\": \"gems\"}", "is not a JSON list"},
                                                         {"[{\"id\": ", "is not a JSON list"},
                                                         {huge, "is larger than 64 KiB"}};
    for (const auto& [text, warning] : cases) {
        SCOPED_TRACE(warning);
        // A new runtime for each case keeps the warnings of the other cases out of the count.
        nk::Runtime fresh{testsupport::optionsWithPrivateResources()};
        auto dir = fresh.directory(nk::Directory::Resource) / "assets/StoreSimulator";
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "products.json") << text;
        EXPECT_EQ(fresh.service<nk::store::StoreSimulator>().product("gems"), nullptr);
        EXPECT_EQ(fresh.console().count(warning), 1u);
    }
}

TEST_F(Simulator, GooglePlayReportsEachOutcomeOfAPurchase) {
    struct Case {
        const char* name;
        Outcome outcome;
        bool owned;
        std::string state;
        std::optional<int> errorType;
    };
    // The code 6 is scripted for each case but reaches the report only for Fail. A cancel gives
    // kUserCancelled, and an owned product gives kAlreadyOwned although its script says Purchase:
    // ownership is decided before the script.
    const Case cases[] = {{"bought", Outcome::Purchase, false, "purchased", std::nullopt},
                          {"cancelled", Outcome::Cancel, false, "failed", nk::store::GooglePlayBilling::kUserCancelled},
                          {"failed", Outcome::Fail, false, "failed", 6},
                          {"owned", Outcome::Purchase, true, "failed", nk::store::GooglePlayBilling::kAlreadyOwned}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reports.clear();
        if (c.owned) store().own("gems");
        store().scriptPurchase(c.outcome, 6, "Developer error");
        billing().purchase("gems");
        EXPECT_TRUE(reports.empty()) << "the answer comes later";
        answer();
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].state, c.state);
        EXPECT_EQ(reports[0].errorType, c.errorType);
        EXPECT_EQ(reports[0].isError, c.state == "failed");
        if (c.state == "purchased") {
            auto json = nlohmann::json::parse(reports[0].originalJson);
            EXPECT_EQ(json["productId"], "gems");
            EXPECT_EQ(json["purchaseToken"], reports[0].purchaseToken);
        }
        // Gives up ownership before the next case; gems kept from the first one would turn the
        // cancel into an already-owned failure. The report this adds is dropped by the clear at
        // the top of the loop.
        billing().consumePurchase({"gems"});
        answer();
    }
}

TEST_F(Simulator, APurchaseAsksThePlayerAndNoAnswerMeansNoReport) {
    billing().purchase("gems");
    answer();
    auto& alerts = runtime.service<nk::NativeAlerts>();
    ASSERT_TRUE(alerts.front());
    EXPECT_EQ(alerts.front()->title(), "Google Play");
    EXPECT_EQ(alerts.front()->buttons(), (std::vector<std::string>{"Buy", "Cancel"}));
    // The answer delay has already been run, so the press reports without another answer().
    EXPECT_TRUE(alerts.press("Buy"));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].state, "purchased");
    EXPECT_TRUE(store().owns("gems"));

    billing().consumePurchase({"gems"});
    answer();
    EXPECT_EQ(reports.back().state, "consumed");
    EXPECT_FALSE(store().owns("gems"));

    // A scripted outcome takes the place of the alert, and NoAnswer leaves the purchase open: 100
    // s later there are still just the two earlier reports, purchased and consumed.
    store().scriptPurchase(Outcome::NoAnswer);
    billing().purchase("gems");
    runtime.runFor(100000, 100);
    EXPECT_EQ(reports.size(), 2u);
    EXPECT_FALSE(alerts.front());
}

TEST_F(Simulator, ThePlatformStoreRestoresOwnedNonConsumablesWithAReceipt) {
    auto& platform = runtime.service<nk::store::PlatformStore>();
    std::vector<Transaction> restored;
    platform.init([&](const Transaction& t) { restored.push_back(t); });
    // Both products are owned, but the consumable gems is left out of a restore, so one
    // transaction is expected.
    store().own("gems");
    store().own("noads");
    platform.restore();
    answer();
    ASSERT_EQ(restored.size(), 1u);
    EXPECT_EQ(restored[0].state, "restored");
    EXPECT_EQ(restored[0].productIdentifier, "noads");
    EXPECT_EQ(restored[0].receipt.front(), '<');
    EXPECT_EQ(restored[0].receipt.back(), '>');
    EXPECT_NE(restored[0].receipt.find(' '), std::string::npos);
}

TEST_F(Simulator, AFailingBillingStartThrowsOnceWithItsText) {
    // This arms a single failure: the next init throws and the one after it succeeds, so a caller
    // may try again.
    billing().failInit("no billing service");
    EXPECT_THROW(billing().init({}), std::exception);
    EXPECT_NO_THROW(billing().init({}));
}

}  // namespace
