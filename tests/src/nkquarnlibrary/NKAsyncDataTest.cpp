/*
 * Exercises a key-value store that announces its changes through the notification centre and keeps
 * its contents in a JSON file. Listeners registered by the fixture turn each post into a line of
 * text, so a test compares one list to check which posts came, with what value and in what order.
 * The file is read back separately, which tells a change in memory from one that was saved. A
 * listener hears only what is posted after it is registered, so its place among the writes
 * matters.
 */
#include <gtest/gtest.h>

#include "engine/core/Json.hpp"
#include "nkquarnlibrary/NKAsyncData.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "PersistenceTestSupport.hpp"

using namespace persistence_test;

namespace {

class AsyncData : public ::testing::Test {
protected:
    // The test framework builds a new fixture for each test, so each starts with its own runtime
    // and an empty list.
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    // "event:value:key" for every post heard.
    std::vector<std::string> heard;

    void listen(const std::string& event) {
        // The handler reads the value from argument 1 and the key from argument 2. Encoding the
        // value as JSON keeps types apart: a string shows its quotes and nil shows as null.
        NKNotification::defaultCenter().registerListener(event, nk::makeFunction([this, event](const nk::Values& a) {
            heard.push_back(event + ":" + nk::json::encode(nk::arg(a, 1)) + ":" + nk::arg(a, 2).toString());
            return nk::Values{};
        }));
    }
    // Hears the path {prefix, phase} only.
    void listenPath(const std::string& prefix, const std::string& phase) {
        auto fn = nk::makeFunction([this, prefix, phase](const nk::Values& a) {
            heard.push_back(prefix + "/" + phase + ":" + nk::json::encode(nk::arg(a, 1)));
            return nk::Values{};
        });
        // The nested record spells the path: the outer key is the prefix and the inner key the
        // phase, with the handler as the leaf.
        NKNotification::defaultCenter().registerDefinition(
            nk::Table::record({{prefix, nk::Table::record({{phase, fn}})}}));
    }
    // Text that does not decode gives nil instead of ending the test, and indexing it by a key is
    // then nil as well.
    static nk::Value stored(const std::string& file) {
        auto v = nk::json::decode(fileText(file));
        return v ? *v : nk::Value();
    }
};

TEST_F(AsyncData, EachKeyIsPostedUnderThePrefixAndItsConfiguredNotification) {
    // Three ways to configure a key: true posts under the key's own name, a string posts under
    // that string, and a list gives a path below the prefix. So "gems" is heard at
    // kShop/kGemsChanged and "level" at kShop/kPlayer, while "other" is not configured and falls
    // back to its own name.
    auto data = NKAsyncData::create(nk::Table::record(
        {{"notificationsPrefix", "kShop"},
         {"dataNotifications", nk::Table::record({{"coins", true}, {"gems", "kGemsChanged"},
                                                  {"level", nk::Table::list({"kPlayer", "level"})}})}}));
    listenPath("kShop", "coins");
    listenPath("kShop", "kGemsChanged");
    listenPath("kShop", "kPlayer");
    listenPath("kShop", "other");
    data->writeLocalDataAndSave("coins", 5);
    data->writeLocalDataAndSave("gems", 2);
    data->writeLocalDataAndSave("level", 7);
    data->writeLocalDataAndSave("other", "x");
    EXPECT_EQ(heard, (std::vector<std::string>{"kShop/coins:5", "kShop/kGemsChanged:2", "kShop/kPlayer:7",
                                               "kShop/other:\"x\""}));
    EXPECT_EQ(nk::json::encode(data->config()->get("dataNotifications")["other"]), "[\"other\"]")
        << "the notification chosen for an unlisted key is remembered";
}

TEST_F(AsyncData, StaticFieldsPostOnlyListedKeys) {
    // With staticFields on, a key absent from dataNotifications gets no notification made up for
    // it, so writing "other" changes the store and the file silently.
    auto data = NKAsyncData::create(nk::Table::record(
        {{"staticFields", true}, {"dataNotifications", nk::Table::record({{"coins", true}})}}));
    listen("coins");
    listen("other");
    data->writeLocalDataAndSave("other", 1);
    data->writeLocalDataAndSave("coins", 1);
    EXPECT_EQ(heard, std::vector<std::string>{"coins:1:coins"});
    EXPECT_EQ(stored("nkasyncdata.json")["other"].asNumber(), 1) << "unlisted keys are still stored";
}

TEST_F(AsyncData, WritingPostsOnlyChangesButAlwaysSaves) {
    auto data = NKAsyncData::create();
    listen("coins");
    listen("bag");
    data->writeLocalDataAndSave("coins", 3);
    // Emptying the file behind the store's back shows that the next write saves although the value
    // is still 3: "coins" can only return to the file through that save.
    putFile("nkasyncdata.json", "{}");
    data->writeLocalDataAndSave("coins", 3);
    EXPECT_EQ(stored("nkasyncdata.json")["coins"].asNumber(), 3);
    auto bag = nk::Table::record({{"a", 1}});
    data->writeLocalDataAndSave("bag", bag);
    // The same table is posted a second time, unlike the repeated number 3. A table may have been
    // changed inside since the last write, so being the same object does not prove that nothing
    // changed.
    data->writeLocalDataAndSave("bag", bag);
    data->writeLocalDataAndSave("coins", nk::Value());
    EXPECT_EQ(heard, (std::vector<std::string>{"coins:3:coins", "bag:{\"a\":1}:bag", "bag:{\"a\":1}:bag",
                                               "coins:null:coins"}));
    EXPECT_TRUE(stored("nkasyncdata.json")["coins"].isNil());
    EXPECT_EQ(data->getLocalData("bag").asTable(), bag) << "the stored record itself";

    // Without a key the store hands out a view. Writes to it, even to a nested record, reach
    // neither the store nor the caller's bag, yet later changes of the store show through it.
    nk::TablePtr view = data->getLocalData();
    view->set("coins", 100);
    view->get("bag").asTable()->set("a", 2);
    EXPECT_TRUE(data->getLocalData("coins").isNil()) << "the view of the whole store is read-only";
    EXPECT_EQ(bag->get("a").asNumber(), 1);
    data->writeLocalDataAndSave("coins", 8);
    EXPECT_EQ(view->get("coins").asNumber(), 8) << "the view reads the live store";
}

TEST_F(AsyncData, RestorePostsEveryKnownKeyAsEmptyThenTheFilesEntries) {
    putFile("store.json", "{\"coins\": 9, \"gems\": 1}");
    struct Case {
        bool shouldNotifyNils;
        std::vector<std::string> expected;
    };
    // With nils on, the configured keys "coins" and "trials" are first posted as null, then the
    // file's entries follow. "gems" is in the file but not configured, so it gets no null.
    // "trials" is configured but not in the file, so null is all it gets. With nils off only the
    // two file entries are heard.
    for (const Case& c : {Case{true, {"coins:null:coins", "trials:null:trials", "coins:9:coins", "gems:1:gems"}},
                          Case{false, {"coins:9:coins", "gems:1:gems"}}}) {
        heard.clear();
        NKNotification::defaultCenter().deregister("coins");
        auto data = NKAsyncData::create(nk::Table::record(
            {{"filename", "store.json"}, {"shouldNotifyNils", c.shouldNotifyNils},
             {"dataNotifications", nk::Table::record({{"coins", true}, {"trials", true}})}}));
        for (const char* e : {"coins", "trials", "gems"}) {
            // The notification centre is shared by both passes, so the first pass's listeners must
            // go or each post would be recorded twice in the second.
            NKNotification::defaultCenter().deregister(e);
            listen(e);
        }
        data->restoreLocalData();
        EXPECT_EQ(heard, c.expected) << c.shouldNotifyNils;
        EXPECT_EQ(data->getLocalData("coins").asNumber(), 9);
    }
}

TEST_F(AsyncData, HibernateSavesThenEmptiesAndClearSavesTheEmptyStore) {
    auto data = NKAsyncData::create(nk::Table::record({{"shouldNotifyNils", true}}));
    data->writeLocalDataAndSave("coins", 4);
    // Listening starts after the first write, and the list is cleared again before the final step,
    // so only the null post of clearing remains to compare.
    listen("coins");
    data->hibernateData();
    EXPECT_EQ(stored("nkasyncdata.json")["coins"].asNumber(), 4);
    EXPECT_TRUE(data->getLocalData("coins").isNil());
    // The value 4 can only come from the file here, because hibernating has just emptied the
    // store.
    data->restoreLocalData();
    EXPECT_EQ(data->getLocalData("coins").asNumber(), 4);
    heard.clear();
    data->clearLocalDataAndSave();
    EXPECT_EQ(heard, std::vector<std::string>{"coins:null:coins"});
    EXPECT_TRUE(stored("nkasyncdata.json")["coins"].isNil());
}

TEST_F(AsyncData, ConfigurationIsCopiedAndCompleted) {
    auto given = nk::Table::record({{"dataNotifications", nk::Table::record({{"a", true}})}});
    auto data = NKAsyncData::create(given);
    // Writing an unlisted key adds an entry to the store's own dataNotifications. Were that nested
    // table shared with the caller's, "b" would appear in the given record, so the copy has to
    // reach below the top level.
    data->writeLocalDataAndSave("b", 1);
    EXPECT_TRUE(given->get("dataNotifications")["b"].isNil()) << "the caller's record is not touched";
    EXPECT_EQ(data->config()->get("filename").asString(), "nkasyncdata.json");
    EXPECT_TRUE(data->config()->get("shouldNotifyNils").asBool());
    EXPECT_FALSE(data->config()->get("staticFields").asBool());
    EXPECT_TRUE(exists("nkasyncdata.json"));
}

}  // namespace

namespace {

TEST_F(AsyncData, WritingAndClearingWithoutSaveLeaveTheFileAlone) {
    auto data = NKAsyncData::create(nk::Table::record({{"shouldNotifyNils", false}}));
    listen("coins");
    data->writeLocalData("coins", 5);
    EXPECT_FALSE(exists("nkasyncdata.json"));
    // This is the one step that touches the file. It saves 5, and the clearing that follows
    // empties memory only, so file and store differ at the end.
    data->overwriteSavedData();
    data->clearLocalData();
    EXPECT_EQ(heard, std::vector<std::string>{"coins:5:coins"}) << "a cleared key is not posted without nils";
    EXPECT_EQ(stored("nkasyncdata.json")["coins"].asNumber(), 5);
    EXPECT_TRUE(data->getLocalData("coins").isNil());
}

TEST_F(AsyncData, TheServicePrefixComesBeforeEveryPathAndOwnSignals) {
    auto data = NKAsyncData::create(nk::Table::record(
        {{"notificationsPrefix", "kFacebookService"}, {"dataNotifications", nk::Table::record({{"userInfo", true}})}}));
    listenPath("kFacebookService", "userInfo");
    listenPath("kFacebookService", "loggedIn");
    data->writeLocalData("userInfo", "ann");
    // A signal of the service's own needs no stored key: its name becomes the path below the
    // prefix and the value is passed along directly.
    data->notifyWithPrefix("loggedIn", true, "state");
    // Posts the value already stored once more, although nothing was written, which is why "ann"
    // is heard twice.
    data->sendDataNotification("userInfo");
    EXPECT_EQ(heard, (std::vector<std::string>{"kFacebookService/userInfo:\"ann\"", "kFacebookService/loggedIn:true",
                                               "kFacebookService/userInfo:\"ann\""}));
}

TEST_F(AsyncData, PeekReadsTheFileWithoutAStore) {
    // Asking for one key of a file that does not exist gives nil, while asking for the whole gives
    // an empty map that can be indexed without a check.
    EXPECT_TRUE(NKAsyncData::peekDataFile("x").isNil());
    EXPECT_TRUE(NKAsyncData::peekDataFile({}).asTable()->empty()) << "no file reads as an empty map";
    putFile("clocks.json", "{\"x\": {\"start\": 3}}");
    EXPECT_EQ(NKAsyncData::peekDataFile("x", "clocks.json")["start"].asNumber(), 3);
    EXPECT_EQ(NKAsyncData::peekDataFile({}, "clocks.json")["x"]["start"].asNumber(), 3);
}

}  // namespace
