// The second social-network client over the stand-in: the order its line
// serves requests in around log-ins and permission reads, permissions asked
// once, time-outs that fail a request and drop its late answer, pages
// joined, and its Graph operations: friends paths without a token, pictures
// asked in device pixels and fetched over real libcurl into the temporary
// directory, requests that are never sent.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Digest.hpp"
#include "engine/core/Error.hpp"
#include "engine/core/Json.hpp"
#include "engine/display/Stage.hpp"
#include "engine/native/ServiceScenario.hpp"
#include "engine/net/Http.hpp"
#include "nkquarnlibrary/NKAnalytics.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"
#include "nkquarnlibrary/old/NKFBV2.hpp"
#include "src/nkquarnlibrary/old/OldSocialClientFixture.hpp"

namespace {

using nk::Table;
using nk::Value;
using oldsocialtest::GraphServer;
using oldsocialtest::ids;
using oldsocialtest::kSevenFriends;
using oldsocialtest::OldSocialClient;
using test_support::LocalHttpServer;

// Drives the client in two ways: through its Graph operations, and through bare requests put in
// its line by makeRequest, where a test controls path, permissions and place.
class SocialV2 : public OldSocialClient {
  protected:
    void startV2(const std::string& section = kSevenFriends, const std::string& extraConfig = {}) {
        start(section, NKFBV2::kModulePath, {}, extraConfig);
    }
    // Builds a request without asking for extra permissions; a test that needs some sets them
    // itself. With queuePush it goes to the front of the line instead of the end.
    NKFB::RequestPtr request(const std::string& name, const std::string& path,
                             bool queuePush = false) {
        auto r = std::make_shared<NKFB::Request>();
        r->path = path;
        r->queuePush = queuePush;
        r->callback = logged(name);
        return r;
    }
    void loginNow() {
        NKFBV2::login({}, nullptr);
        run(200);
        ASSERT_TRUE(NKFBV2::isLoggedIn());
        log.clear();
    }
    // The Graph paths the stand-in was asked, in order.
    std::vector<std::string> paths() {
        std::vector<std::string> out;
        for (const auto& c : calls()) {
            // The text before the path is 10 characters long, so the path starts at index 10 and
            // runs to the next quote: an entry beginning request ["me/scores" gives me/scores.
            if (c.rfind("request [\"", 0) == 0) out.push_back(c.substr(10, c.find('"', 10) - 10));
            // Log-ins get a marker of their own, so that their place among the requests can be
            // checked. Other calls, such as dialogs, are left out.
            if (c.rfind("login ", 0) == 0) out.push_back("<login>");
        }
        return out;
    }
};

TEST_F(SocialV2, ALoggedOutRequestWaitsForTheBasicLogInAndThePermissionsAndAWaitingOneGoesBetween) {
    startV2();
    NKFBV2::makeRequest(request("made", "me"));
    NKFBV2::makeRequest(request("waiting", "me/scores"));
    run(300);
    // "made" starts first, but without a log-in it only sets off the log-in and the permission
    // read. "waiting" is then served before "made" gets its turn again, so the two finish in
    // reverse order.
    EXPECT_EQ(paths(), (std::vector<std::string>{"<login>", "me/permissions", "me/scores", "me"}));
    EXPECT_EQ(log, (std::vector<std::string>{"waiting", "made"}));
    auto c = calls();
    ASSERT_FALSE(c.empty());
    // The closing brackets are part of the match: a second permission in the list would break it.
    EXPECT_NE(c[0].find(",[\"basic_info\"]]"), std::string::npos)
        << c[0] << ": the basic permission only";
}

TEST_F(SocialV2, APushedRequestIsServedBeforeThoseAlreadyWaiting) {
    startV2();
    loginNow();
    // The line is idle, so this one goes out at once and is not counted as waiting: four requests
    // made, three in the line.
    NKFBV2::makeRequest(request("current", "me"));
    NKFBV2::makeRequest(request("a", "me"));
    NKFBV2::makeRequest(request("b", "me"));
    NKFBV2::makeRequest(request("pushed", "me", true));
    EXPECT_EQ(NKFBV2::waiting(), 3u);
    run(300);
    // The pushed request passes a and b but not "current", which was already being served.
    EXPECT_EQ(log, (std::vector<std::string>{"current", "pushed", "a", "b"}));
}

TEST_F(SocialV2, APermissionStillMissingAfterItsLogInFailsTheRequestAskedOnce) {
    // The user grants only the basic permission, whatever is asked.
    startV2(R"({"granted": ["basic_info"]})");
    loginNow();
    // Already includes the log-in made by loginNow.
    const int before = count("login ");
    // Counts only log-ins that name publish_actions, so the one asked for below can be told from
    // the basic log-in.
    auto askingForIt = [this] {
        int n = 0;
        for (const auto& c : calls())
            n += c.rfind("login ", 0) == 0 && c.find("publish_actions") != std::string::npos;
        return n;
    };
    const int askedBefore = askingForIt();
    Value got;
    NKFBV2::setScore(Table::record({{"score", 10}}), [&](const Value& v) { got = v; });
    run(400);
    // Exactly one more: the permission is still missing after this log-in, and asking again would
    // loop for as long as the user refuses.
    EXPECT_EQ(count("login "), before + 1);
    EXPECT_EQ(askingForIt(), askedBefore + 1);
    EXPECT_EQ(nk::get(got, "isError"), Value(true));
    EXPECT_EQ(count("request [\"me/scores"), 0) << "nothing sent";
}

TEST_F(SocialV2, ACancelledLogInForAPermissionFailsTheRequestAndEveryWaitingOne) {
    startV2(R"({"granted": ["basic_info"]})");
    loginNow();
    // From now on the user cancels.
    runtime.service<nk::ServiceScenario>()
        .section("NKNFacebook")
        .asTable()
        ->rawSet("login", "cancel");
    // Needs a permission that was not granted, which forces a new log-in, and that one is now
    // cancelled.
    auto lacking = request("lacking", "me/scores");
    lacking->permissions = {"basic_info", "publish_actions"};
    NKFBV2::makeRequest(lacking);
    NKFBV2::makeRequest(request("waiting", "me"));
    run(300);
    // The waiting request hears of the failure before the one that caused the log-in.
    EXPECT_EQ(log, (std::vector<std::string>{"waiting!", "lacking!"}));
    EXPECT_FALSE(NKFBV2::isLoggedIn());
    EXPECT_FALSE(NKFBV2::hasAccessToken()) << "the token is forgotten";
    EXPECT_EQ(NKSettings::read(NKFB::kDidLoginKey), Value(false));
    EXPECT_EQ(NKFBV2::waiting(), 0u);
}

TEST_F(SocialV2, ADialogsCallbackRunsOnceAndAnUnpostedAnswerIsAnError) {
    startV2(R"({"dialogs": {"send": "fbconnect://cancelled"}})");
    // Lists instead of single values, so that a callback run twice would show.
    std::vector<Value> posted, sent;
    NKFBV2::postToWall(Table::make(), [&](const Value& e) { posted.push_back(e); });
    NKFBV2::showMessageDialog(Table::make(), [&](const Value& e) { sent.push_back(e); });
    run(400);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_FALSE(nk::get(posted[0], "isError").truthy());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(nk::get(sent[0], "response"), Value("User cancelled"));
}

TEST_F(SocialV2, AnAnswerOfTheWrongShapeEndsItsRequestAsAnErrorWithOneHit) {
    // Scores whose data is text instead of a list, and a user answer that is HTML instead of JSON.
    startV2(
        R"({"answers": {"me/scores": {"body": "{\"data\": \"none\"}"}, "me": {"body": "<html>"}}})");
    loginNow();
    NKAnalytics::clearSent();
    std::vector<Value> got;
    NKFBV2::getScore(Table::make(), [&](const Value& v) { got.push_back(v); });
    NKFBV2::getUserInfo(Table::make(), [&](const Value& v) { got.push_back(v); });
    run(300);
    // Each callback runs once and gets a plain false, not an error record. As both values are
    // equal, the check says nothing about their order.
    EXPECT_EQ(got, (std::vector<Value>{Value(false), Value(false)}));
    EXPECT_EQ(NKAnalytics::sentErrorHits().size(), 2u);
}

// timeoutMs must match what config sets, or the client's default when config is empty, because the
// test works out its waiting times from it.
struct SilenceCase {
    const char* name;
    const char* config;  // more configuration
    double timeoutMs;
};

class SocialV2Silence : public SocialV2, public ::testing::WithParamInterface<SilenceCase> {};

// Checks the state between the events of two requests in a row. With a time-out of 2000 ms the
// checks fall at about 1500, 2500, 3700 and 4900 ms. The first request times out at 2000, its
// answer arrives at 3000 and the second request times out at about 4000. The steps need a time-out
// above 1250 ms: at or below that, the second request would end before the third check.
TEST_P(SocialV2Silence, TimesOutAsAnErrorTheNextStartsAndTheLateAnswerIsDropped) {
    const auto& c = GetParam();
    // "late" answers half a time-out too late; "next" never answers at all.
    const auto lateBy = static_cast<long>(c.timeoutMs * 1.5);
    startV2(R"({"answers": {"me/late": {"body": {"id": "late"}, "delayMs": )" +
                std::to_string(lateBy) + R"(}, "me/never": {"silent": true}}})",
            c.config);
    loginNow();
    std::vector<Value> late, next;
    auto r = request("late", "me/late");
    r->callback = [&](const Value& e) { late.push_back(e); };
    NKFBV2::makeRequest(r);
    auto n = request("never", "me/never");
    n->callback = [&](const Value& e) { next.push_back(e); };
    NKFBV2::makeRequest(n);
    // Just before the time-out: the callback must not have run yet.
    run(c.timeoutMs - 500, 100);
    EXPECT_TRUE(late.empty());
    run(1000, 100);
    ASSERT_EQ(late.size(), 1u);
    EXPECT_EQ(nk::get(late[0], "isError"), Value(true));
    EXPECT_EQ(nk::get(late[0], "timedOut"), Value(true));
    // A request that timed out must free the line, even though the platform has not answered it.
    EXPECT_EQ(count("request [\"me/never"), 1) << "the next started";
    run(c.timeoutMs * 0.6, 100);  // the late answer arrives while "never" is with the platform
    EXPECT_TRUE(next.empty());
    // The late answer must neither call the old callback again nor be taken for the answer to the
    // request now being served.
    EXPECT_EQ(late.size(), 1u);
    run(c.timeoutMs * 0.6, 100);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(nk::get(next[0], "timedOut"), Value(true));
    EXPECT_FALSE(NKFBV2::busy());
}

// The default case takes the client's own constant, so it follows a change of that value; the
// configured case proves that timeoutTime is read.
INSTANTIATE_TEST_SUITE_P(TimeOuts, SocialV2Silence,
                         ::testing::Values(SilenceCase{"Default", "", NKFBV2::kDefaultTimeoutMs},
                                           SilenceCase{"Configured", R"({"timeoutTime": 2000})",
                                                       2000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SocialV2, ATimedOutLogInFailsItsRequestAndStartsNoOtherLogIn) {
    startV2(R"({"login": "never"})", R"({"timeoutTime": 2000})");
    Value got;
    NKFBV2::getUserInfo(Table::make(), [&](const Value& v) { got = v; });
    // One second past the configured time-out of 2000 ms.
    run(3000, 100);
    EXPECT_EQ(got, Value(false));
    // Leaves time for another log-in to show up, were the failed request to start one.
    run(5000, 100);
    EXPECT_EQ(count("login "), 1);
}

TEST_F(SocialV2, TwoFriendPagesAreJoinedInOrder) {
    // Five friends at three a page give 1, 2, 3 and then 4, 5.
    startV2(
        R"({"player": {"id": "77", "friends": [{"id": "1"}, {"id": "2"}, {"id": "3"}, {"id": "4"}, {"id": "5"}]},
                "pageSize": 3})");
    std::string got;
    NKFBV2::getUserFriends(Table::make(), [&](const Value& list) { got = ids(list); });
    run(400);
    EXPECT_EQ(got, "1,2,3,4,5");
    auto p = paths();
    EXPECT_EQ(std::count(p.begin(), p.end(), "me/friends"), 1);
    // The second page continues after the third friend. The exact match, including the closing &,
    // also shows that nothing else was added to the path.
    EXPECT_EQ(std::count(p.begin(), p.end(), "me/friends?after=3&"), 1);
}

TEST_F(SocialV2, CachedPermissionsCallBackBeforeReturningUnlessInvalidated) {
    startV2();
    // The log-in is followed by a permission read, which fills the cache used below.
    loginNow();
    bool called = false;
    NKFBV2::getPermissions("me", false, false, [&](const Value& list) { called = list.isTable(); });
    // Checked before any frame runs, so the answer cannot have come from a new request.
    EXPECT_TRUE(called) << "from the cache at once";
    called = false;
    // With the second argument true the cached list is not used, so the callback has to wait for
    // frames to run.
    NKFBV2::getPermissions("me", true, false, [&](const Value& list) { called = list.isTable(); });
    EXPECT_FALSE(called);
    run(100);
    EXPECT_TRUE(called);
}

struct FriendsCase {
    const char* name;
    const char* fields;              // JSON list, or "" for none
    std::vector<std::string> paths;  // either is right: the fields in any order
};

class SocialV2FriendsPath : public SocialV2, public ::testing::WithParamInterface<FriendsCase> {};

// Checks the path the platform was asked for as well as the console, which must hold neither the
// token nor the name of its parameter.
TEST_P(SocialV2FriendsPath, HoldsTheFieldsAndNoToken) {
    const auto& c = GetParam();
    startV2(R"({"player": {"id": "77", "friends": [{"id": "1"}]}})");
    auto params = Table::make();
    // Set only when the case has fields. The text must be valid JSON, as the result of decoding is
    // used unchecked.
    if (*c.fields) params->rawSet("fields", *nk::json::decode(c.fields));
    Value got;
    NKFBV2::getUserFriends(params, [&](const Value& v) { got = v; });
    run(300);
    EXPECT_EQ(ids(got), "1");
    auto p = paths();
    ASSERT_FALSE(p.empty());
    // The last path is the friends request, after the log-in and the permission read. Either order
    // of the fields is accepted.
    EXPECT_NE(std::find(c.paths.begin(), c.paths.end(), p.back()), c.paths.end()) << p.back();
    EXPECT_EQ(console().find("access_token"), std::string::npos);
    EXPECT_EQ(console().find("stand-in-token"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Fields, SocialV2FriendsPath,
                         ::testing::Values(FriendsCase{"None", "", {"me/friends"}},
                                           FriendsCase{"NameAndInstalled",
                                                       R"(["name", "installed"])",
                                                       {"me/friends?fields=name,installed&",
                                                        "me/friends?fields=installed,name&"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SocialV2, FriendsWithTheAppAreOnlyThoseWhoseInstalledIsExactlyTrue) {
    startV2();
    std::string got;
    // The caller's filter asks for friend 3, yet the result is 2 and 4: it neither narrows nor
    // widens the choice made by installed.
    NKFBV2::getUserFriendsWithApp(Table::record({{"filters", Table::record({{"id", "3"}})}}),
                                  [&](const Value& list) { got = ids(list); });
    run(400);
    EXPECT_EQ(got, "2,4");
}

// Tries an empty request record, no record at all and an id with path characters. The first two
// have no id and answer nil. The third has one that would change the path, and answers false.
TEST_F(SocialV2, ADeleteRequestWithoutAUsableIdSendsNothing) {
    startV2();
    loginNow();
    const int before = count("request ");
    std::vector<Value> got;
    auto keep = [&](const Value& v) { got.push_back(v); };
    NKFBV2::deleteRequest(Table::record({{"request", Table::make()}}), keep);
    NKFBV2::deleteRequest(Table::make(), keep);
    NKFBV2::deleteRequest(Table::record({{"request", Table::record({{"id", "9/../me"}})}}), keep);
    ASSERT_EQ(got.size(), 3u) << "at once";
    EXPECT_TRUE(got[0].isNil());
    EXPECT_TRUE(got[1].isNil());
    EXPECT_EQ(got[2], Value(false));
    // Lets frames run, so that a request put in the line by mistake would be sent and counted.
    run(200);
    EXPECT_EQ(count("request "), before);
}

// A wrong kind of argument throws from the call itself, and the callback plays no part. FAIL
// returns from the test instead of throwing, so the catch below it cannot swallow it.
TEST_F(SocialV2, PictureAndListOperationsStopOnARecordOfTheWrongKind) {
    startV2();
    try {
        NKFBV2::getPicture(nullptr, nullptr);
        FAIL() << "no stop";
    } catch (const nk::Error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("ERROR : NKFB : getPicture - ", 0), 0u) << e.what();
    }
    try {
        // A list written as text is refused and not split at its comma.
        NKFBV2::getUserListPictures(Table::record({{"userList", "1,2"}}), nullptr);
        FAIL() << "no stop";
    } catch (const nk::Error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("ERROR : NKFB : getUserListPictures - ", 0), 0u)
            << e.what();
    }
}

// Pictures: the stand-in names addresses on a local server reached with real libcurl.
class SocialV2Pictures : public SocialV2 {
  protected:
    // Answers every address with the same bytes, so tests tell pictures apart by address and user,
    // not by content.
    GraphServer server{LocalHttpServer::ok("PICTURE")};
    // Gives users 1 to 3 a picture address on the local server: for user 1 the scenario maps
    // 1/picture to data.url, the server's base followed by pics/1.png. A comma goes before every
    // entry but the first, to keep the JSON valid.
    void startPictures() {
        std::string answers;
        for (const char* id : {"1", "2", "3"}) {
            answers += std::string(answers.empty() ? "" : ",") + "\"" + id +
                       "/picture\": {\"body\": {\"data\": {\"url\": \"" + server.base() + "pics/" +
                       id + ".png\"}}}";
        }
        start(R"({"answers": {)" + answers + "}}", NKFBV2::kModulePath, server.base());
    }
    // Runs frames until the callback answers and returns its value. The starting text marks "no
    // answer yet", since nil is a real answer for a failed download. If no answer comes, that text
    // is returned, which is neither nil nor a table and so fails the callers' checks.
    Value picture(const nk::TablePtr& params) {
        Value got = Value("none yet");
        NKFBV2::getPicture(params, [&](const Value& v) { got = v; });
        runUntil([&] { return got != Value("none yet"); });
        return got;
    }
};

TEST_F(SocialV2Pictures,
       SizesAreAskedInPixelsCachedByTheCallersPointsAndTheFileNamedByItsAddressHash) {
    startPictures();
    auto metrics = runtime.service<nk::Stage>().metrics();
    metrics.scale = 2;  // a content scale of 0.5 points per pixel
    runtime.service<nk::Stage>().setMetrics(metrics);
    auto size = Table::record({{"width", 50}, {"height", 50}});
    auto params = Table::record({{"userId", "1"}, {"requestParams", size}});
    auto file = picture(params);
    ASSERT_TRUE(file.isTable());
    auto p = paths();
    ASSERT_FALSE(p.empty());
    // 50 points at 0.5 points per pixel are 100 pixels.
    EXPECT_NE(p.back().find("width=100"), std::string::npos) << p.back();
    EXPECT_NE(p.back().find("height=100"), std::string::npos) << p.back();
    // The size table was handed over inside params. Had the client written its pixels back, a
    // second call would scale them again.
    EXPECT_EQ(size->rawGet("width"), Value(50)) << "the caller keeps its points";
    const auto name = nk::get(file, "filename").asString("");
    // Named from the address and not from the user, so the same picture address leads to the same
    // file.
    EXPECT_EQ(name, "fbpicture-" + nk::digest::sha1Hex(server.base() + "pics/1.png") + ".img");
    EXPECT_TRUE(std::filesystem::exists(runtime.directory(nk::Directory::Temporary) / name));

    // Taken after the first call, so the repeated call with equal parameters must leave it
    // unchanged.
    const auto asked = count("request [\"1/picture");
    EXPECT_EQ(picture(params), file);
    EXPECT_EQ(count("request [\"1/picture"), asked) << "the address and the file from the caches";
    EXPECT_EQ(server.seen().size(), 1u);
    // Forces a new question to Graph for the address.
    params->rawSet("invalidateCache", true);
    picture(params);
    EXPECT_EQ(count("request [\"1/picture"), asked + 1);
    // Still 100 and not 200: the size is worked out from the caller's points afresh.
    EXPECT_NE(paths().back().find("width=100"), std::string::npos);
}

TEST_F(SocialV2Pictures, ThreeUsersPicturesCallBackOnceInOrderAlsoFromTheCaches) {
    startPictures();
    // Deliberately not sorted, so that "312" can only come from keeping the caller's order.
    auto users = Table::list(
        {Table::record({{"id", "3"}}), Table::record({{"id", "1"}}), Table::record({{"id", "2"}})});
    // The first round downloads and fills the caches; the second must give the same result without
    // the server.
    for (int round = 0; round < 2; ++round) {
        std::vector<Value> answers;
        NKFBV2::getUserListPictures(Table::record({{"userList", users}}),
                                    [&](const Value& v) { answers.push_back(v); });
        ASSERT_TRUE(runUntil([&] { return !answers.empty(); }));
        // Runs on after the first answer, so that a second callback would be noticed.
        run(100);
        ASSERT_EQ(answers.size(), 1u);
        auto list = answers[0].asTable();
        ASSERT_EQ(list->rawLength(), 3u);
        std::string order;
        // Script lists count from 1.
        for (std::size_t i = 1; i <= 3; ++i) {
            auto entry = list->rawGet(static_cast<double>(i));
            order += nk::get(nk::get(entry, "user"), "id").asString("?");
            EXPECT_TRUE(nk::get(entry, "picture").isTable()) << round << " " << i;
        }
        EXPECT_EQ(order, "312") << "round " << round;
    }
    // Three downloads over both rounds, one for each user.
    EXPECT_EQ(server.seen().size(), 3u) << "the second round from the caches";
}

struct FailedDownload {
    const char* name;
    std::string reply;
};

class SocialV2FailedDownload : public SocialV2Pictures,
                               public ::testing::WithParamInterface<FailedDownload> {};

// The first call gets the failed reply and must answer nil; the second gets a good one and must
// answer a table. Two requests at the server show that the failure was not kept as a cached
// picture.
TEST_P(SocialV2FailedDownload, IsNotCachedPassesNothingOnAndTheNextCallTriesAgain) {
    startPictures();
    server.setReply(GetParam().reply);
    auto params = Table::record({{"userId", "2"}});
    EXPECT_TRUE(picture(params).isNil());
    server.setReply(LocalHttpServer::ok("PICTURE"));
    EXPECT_TRUE(picture(params).isTable());
    EXPECT_EQ(server.seen().size(), 2u);
}

// Covers an error status and a body one byte over the network's limit, which fails although its
// status is a success.
INSTANTIATE_TEST_SUITE_P(
    Downloads, SocialV2FailedDownload,
    ::testing::Values(FailedDownload{"ServerError", LocalHttpServer::reply(500, "no")},
                      FailedDownload{
                          "OverTheNetworksCap",
                          LocalHttpServer::ok(std::string(nk::Http::kMaxResponseBytes + 1, 'x'))}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SocialV2Pictures, NoPathParameterTraceOrConsoleLineHoldsTheToken) {
    startPictures();
    picture(Table::record({{"userId", "1"}}));
    Value done;
    NKFBV2::setScore(Table::record({{"score", 5}}), [&](const Value& v) { done = v; });
    NKFBV2::deleteScore(Table::make(), nullptr);
    // Only the score has a callback to wait for; the extra time after it lets the deletion, which
    // has none, finish too.
    runUntil([&] { return done.isTable(); });
    run(200);
    EXPECT_EQ(console().find("stand-in-token"), std::string::npos);
    EXPECT_EQ(console().find("access_token"), std::string::npos);
    // The recorded requests include their headers, so this also shows that the picture download
    // carries no token in one.
    for (const auto& seen : server.seen())
        EXPECT_EQ(seen.find("stand-in-token"), std::string::npos);
}

}  // namespace
