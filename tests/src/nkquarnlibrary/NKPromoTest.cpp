// Promotions downloaded from a local HTTP server: how often an offer shows,
// shared counts, offered products and what an accepted offer buys.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "EconomyFixture.hpp"
#include "NKConfig.hpp"
#include "engine/core/SystemEvents.hpp"
#include "engine/net/Http.hpp"
#include "nkquarnlibrary/NKPromo.hpp"
#include "support/LocalHttpServer.hpp"

using economytest::EconomyFixture;

namespace {

// A test starts with startWith, which puts the server, the settings and the shop in place before
// the promotions module is required. After that, load and resume each stand for one download and
// return when its answer has had time to be handled.
class Promotions : public EconomyFixture {
protected:
    // Serves the document and starts the module.
    void startWith(const nlohmann::json& document) {
        // The server gives the same document to every request, so a change between downloads comes
        // from the stored counts and not from the content.
        server = std::make_unique<test_support::LocalHttpServer>(test_support::LocalHttpServer::always(200, document.dump()));
        useServer(runtime);
        loadEconomy();
        listenToShop();
        load();
    }
    // The runtime is a parameter because a restarted one has its own loader and network service
    // and needs the same preparation again.
    void useServer(nk::Runtime& rt) {
        nk::Value settings = nk::Table::record({{"promoURL", server->url("/promo")}});
        // The replaced module hands out a captured record with the local address, so this must
        // happen before NKPromo is required.
        rt.service<nk::ModuleLoader>().replaceModule("nkquarnlibrary.NKBuildSettingsInfo",
                                                      [settings](const std::string&) { return settings; });
        rt.service<nk::Http>().setNetworkEnabled(true);
        rt.service<nk::Http>().setTimeoutMs(5000);
    }
    void load() {
        NKRequire::require("nkquarnlibrary.NKPromo");
        awaitDownload();
    }
    void resume() {
        // A resume makes the module download again. The event goes to the current runtime, which
        // after a restart is not the fixture's own.
        nk::rt().service<nk::SystemEvents>().dispatch({nk::SystemEventType::ApplicationResume, ""});
        awaitDownload();
    }
    // Frames until the server has answered once more and the answer had time to arrive.
    void awaitDownload() {
        // Both counters run from the start of the test: the first load waits for 1 served request,
        // the first resume for 2. A download that is not awaited here would put later waits one
        // behind.
        int target = ++downloads;
        // The deadline ends the wait without a failure of its own; a missing download shows up in
        // the expectations of the test.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (server->served() < target && std::chrono::steady_clock::now() < deadline) step();
        // The server counts a request on its side, which can be before the client has the answer.
        // The extra half second of frames lets the answer be read and an alert open.
        auto grace = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        while (std::chrono::steady_clock::now() < grace) step();
    }
    static void step() {
        nk::rt().frame(10);
        // The request and its answer take real time, so the loop sleeps briefly between frames
        // instead of using them up at once.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // True when the offer alert was open; it is refused.
    bool shownAndRefused() {
        auto& alerts = nk::rt().service<nk::NativeAlerts>();
        auto front = alerts.front();
        // An alert with another title is left open and does not count as an offer.
        if (!front || front->title() != "Special Offer") return false;
        // Buttons are numbered from 1 and the refusing one comes first. Closing the alert also
        // leaves the front free for the next check.
        alerts.press(front, 1);
        return true;
    }
    static nlohmann::json offer(const nlohmann::json& members) {
        nlohmann::json o = {{"id", "gems-offer"}, {"alertText", "Twenty gems?"}, {"product", "kProductHardCurrencyPack1"}};
        // offer({}) passes a JSON null, not an empty object, and update throws on anything but an
        // object. Given members replace the defaults, so an id of null takes the place of the
        // usual one.
        if (members.is_object()) o.update(members);
        return o;
    }

    std::unique_ptr<test_support::LocalHttpServer> server;
    // This is not set back at a restart, because the server outlives the runtime and goes on
    // counting.
    int downloads = 0;
};

struct LimitCase {
    const char* name;
    nlohmann::json limit;  // null: none given
    std::vector<bool> shown;  // at start, at the first resume, at the second
};

class PromotionLimit : public Promotions, public ::testing::WithParamInterface<LimitCase> {};

}  // namespace

TEST_P(PromotionLimit, DecidesWhetherTheOfferShowsAfterEachDownload) {
    const LimitCase& c = GetParam();
    nlohmann::json o = offer({});
    // A null limit leaves the member out of the document altogether, which is the case of an offer
    // without a limit.
    if (!c.limit.is_null()) o["limit"] = c.limit;
    startWith({{"InitPromotion", o}});
    // The order matters: each check closes the alert it finds, so an alert seen after the next
    // resume is a new one.
    std::vector<bool> shown{shownAndRefused()};
    resume();
    shown.push_back(shownAndRefused());
    resume();
    shown.push_back(shownAndRefused());
    EXPECT_EQ(shown, c.shown);
}

// With a limit of 2 the offer shows at the start and at the first resume, which makes two, and
// stays away at the second. Zero never shows it, a negative limit does not run out, and no limit
// acts like 1.
INSTANTIATE_TEST_SUITE_P(Limits, PromotionLimit,
                         ::testing::Values(LimitCase{"NoneGivenOnce", nullptr, {true, false, false}},
                                           LimitCase{"ZeroNever", 0, {false, false, false}},
                                           LimitCase{"NegativeAlways", -1, {true, true, true}},
                                           LimitCase{"TwoTwice", 2, {true, true, false}}),
                         [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

TEST_F(Promotions, AnOfferWithoutALimitIsSeenOnceForGoodAlsoAfterARestart) {
    startWith({{"InitPromotion", offer({})}});
    EXPECT_TRUE(shownAndRefused());
    // The count is stored under the offer's id and not its tag, and showing is enough to raise it,
    // since this offer was refused.
    EXPECT_EQ(fileJson(NKPromo::kFileName), (nlohmann::json{{"gems-offer", {{"showCount", 1}}}}));
    auto next = restart();
    useServer(*next);
    // The restarted runtime has its own module loader, so the shop is required there before the
    // promotions.
    NKRequire::require("nkquarnlibrary.NKShop");
    load();
    EXPECT_FALSE(shownAndRefused());
}

TEST_F(Promotions, TwoTagsWithOneIdShareTheirCount) {
    // InitPromotion is the tag that shows by itself after the download. It uses up the single
    // showing of gems-offer, so SameId stays closed although its text differs, while OtherId has
    // its own count.
    startWith({{"InitPromotion", offer({})},
               {"SameId", offer({{"alertText", "Again?"}})},
               {"OtherId", offer({{"id", "other"}})}});
    EXPECT_TRUE(shownAndRefused());
    NKPromo::displayPromo("SameId");
    EXPECT_FALSE(shownAndRefused());
    NKPromo::displayPromo("OtherId");
    EXPECT_TRUE(shownAndRefused());
    // An unknown tag shows nothing and does not throw.
    NKPromo::displayPromo("NoSuchTag");
    EXPECT_FALSE(shownAndRefused());
}

TEST_F(Promotions, AnOfferedProductRecordJoinsTheCatalogueAndItsStoreIds) {
    // The product is a record here, not a name. The additional pair of braces around a credit
    // makes a list with one entry; without it the credits would be a single object.
    startWith({{"Pack", offer({{"product",
                                {{"name", "kProductPromoPack"},
                                 {"productId", "com.example.promo"},
                                 {"purchaseCredits", {{{"name", "kCreditHardCurrency"}, {"quantity", 5}}}},
                                 {"consumable", true},
                                 {"extraCredits", {{{"name", "kCreditHardCurrency"}, {"quantity", 500}}}}}}})}});
    auto product = NKProducts::getProduct("kProductPromoPack");
    ASSERT_TRUE(product);
    EXPECT_TRUE(product->get("extraCredits").isNil()) << "members other than the five are ignored";
    bool listed = false;
    // The id is searched for among all entries, so the test does not depend on where the new
    // product is placed.
    for (const auto& [k, id] : NKProducts::getIAPProductsList()->entries()) listed = listed || id == nk::Value("com.example.promo");
    EXPECT_TRUE(listed);
    // The offer refers to the entry now in the catalogue, so it is bought like any product found
    // by name.
    EXPECT_EQ(NKPromo::offer("Pack")->get("product"), nk::Value(product));
}

TEST_F(Promotions, AnOfferWithAMalformedProductIsLeftOutWithAnErrorHit) {
    // Each bad offer is a good one with one member changed, so that change is what gets it
    // refused. The null check is needed for pack({}), as in offer.
    auto pack = [](nlohmann::json changes) {
        nlohmann::json p = {{"name", "kProductPromoPack"},
                            {"purchaseCredits", {{{"name", "kCreditHardCurrency"}, {"quantity", 5}}}}};
        if (changes.is_object()) p.update(changes);
        return offer({{"product", p}});
    };
    const std::pair<const char*, nlohmann::json> bad[] = {
        {"NameNotText", pack({{"name", 3}})},
        {"ProductIdNotText", pack({{"productId", true}})},
        {"ConsumableNotBoolean", pack({{"consumable", "yes"}})},
        {"FractionalQuantity", pack({{"purchaseCredits", {{{"name", "kCreditHardCurrency"}, {"quantity", 2.5}}}}})},
        {"NegativeQuantity", pack({{"chargeCredits", {{{"name", "kCreditSoftCurrency"}, {"quantity", -1}}}}})},
        {"UnknownCredit", pack({{"purchaseCredits", {{{"name", "kCreditGold"}, {"quantity", 1}}}}})},
        {"CreditsNotAList", pack({{"purchaseCredits", "many"}})},
        {"NoId", offer({{"id", nullptr}})}};
    // A good offer shares the document, to show that a malformed neighbour does not spoil the
    // rest.
    nlohmann::json document = {{"Good", pack({})}};
    for (const auto& [tag, o] : bad) document[tag] = o;
    startWith(document);
    EXPECT_TRUE(NKPromo::offer("Good"));
    for (const auto& [tag, o] : bad) {
        EXPECT_FALSE(NKPromo::offer(tag)) << tag;
        int hits = 0;
        // rfind with position 0 matches at the start of the text alone, so the hit must begin with
        // this tag. The comparison adds 1 or 0 to the count.
        for (const auto& h : NKAnalytics::sentErrorHits()) hits += h.rfind(std::string("NKPromo : offer '") + tag + "'", 0) == 0;
        EXPECT_EQ(hits, 1) << tag;
    }
}

TEST_F(Promotions, AnAcceptedOfferBuysThroughTheShop) {
    nlohmann::json charged = {{"name", "kProductPromoBoost"},
                              {"chargeCredits", {{{"name", "kCreditHardCurrency"}, {"quantity", 50}}}},
                              {"consumable", true}};
    // Boost has an id of its own, because the first offer uses up the one showing of gems-offer.
    startWith({{"InitPromotion", offer({{"acceptButton", "Sure"}, {"refuseButton", "Nope"}})},
               {"Boost", offer({{"id", "boost"}, {"product", charged}})}});
    auto& alerts = runtime.service<nk::NativeAlerts>();
    ASSERT_TRUE(alerts.front());
    EXPECT_EQ(alerts.front()->buttons(), (std::vector<std::string>{"Nope", "Sure"}));
    EXPECT_EQ(alerts.front()->message(), "Twenty gems?");
    ASSERT_TRUE(alerts.press("Sure"));
    EXPECT_EQ(signals(), std::vector<std::string>{NKShop::kNotificationWillBuyIAP}) << "a store purchase";
    EXPECT_FALSE(indicator().visible()) << "promotions block the interface";

    // The signals gathered so far are dropped, so that the last check sees those of the second
    // offer alone.
    posted.clear();
    NKPromo::displayPromo("Boost");
    // This offer names no buttons, so the accepting one has its default text. The price is 50,
    // more than even the 20 of the first pack would cover, and the shop declines.
    ASSERT_TRUE(alerts.press("Yes!"));
    EXPECT_EQ(frontAlert(), "Oops!: Not enough credits to make purchase.");
    EXPECT_EQ(signals(), std::vector<std::string>{NKShop::kNotificationDidNotBuy});
}

TEST_F(Promotions, WithoutAnAddressNothingIsAskedAndOneErrorHitSaysSo) {
    loader().replaceModule("nkquarnlibrary.NKBuildSettingsInfo", [](const std::string&) { return nk::Value(false); });
    int requests = 0;
    // The responder stands in for the network and counts what reaches it, so zero means that no
    // request was made at all.
    runtime.service<nk::Http>().setResponder([&](const std::string&, const std::string&) {
        ++requests;
        return nk::HttpResponse{};
    });
    loadEconomy();
    NKRequire::require("nkquarnlibrary.NKPromo");
    runtime.runFor(100);
    EXPECT_EQ(requests, 0);
    const auto& hits = NKAnalytics::sentErrorHits();
    // The text must match exactly and occur once; a repeated report would fail as well as a
    // missing one.
    EXPECT_EQ(std::count(hits.begin(), hits.end(), "NKPromo : no promotions address in the build settings"), 1);
}
