// The first social-network client over the stand-in: its one line of
// requests, the log-in it makes on demand, paged friend lists, the failures
// a waiting request hears once, and scores and achievements posted to a
// local Graph server with the user's token in the header only.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/native/Alert.hpp"
#include "nkquarnlibrary/NKAnalytics.hpp"
#include "nkquarnlibrary/NKFB.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"
#include "nkquarnlibrary/old/NKFBV1.hpp"
#include "src/nkquarnlibrary/old/OldSocialClientFixture.hpp"
#include "support/CaseNames.hpp"

namespace {

using nk::Table;
using nk::Value;
using oldsocialtest::GraphServer;
using oldsocialtest::ids;
using oldsocialtest::kSevenFriends;
using oldsocialtest::OldSocialClient;
using test_support::LocalHttpServer;

constexpr const char* kModule = NKFBV1::kModulePath;

class SocialV1 : public OldSocialClient {
  protected:
    void startV1(const std::string& section = kSevenFriends) { start(section, kModule); }
};

// The callbacks made by logged() add their name to log, with "!" behind it when the request
// failed.
TEST_F(SocialV1, RequestsMadeLoggedOutWaitForOneLogInThenRunInOrder) {
    startV1();
    NKFBV1::getUserInfo(logged("info"));
    NKFBV1::getUserFriends(logged("friends"));
    // No frame has run yet, so both requests are still in the line.
    EXPECT_EQ(NKFBV1::waiting(), 2u);
    run(300);
    EXPECT_EQ(log, (std::vector<std::string>{"info", "friends"}));
    auto c = calls();
    ASSERT_GE(c.size(), 3u);
    // rfind with position 0 tests for a prefix: the entry must begin with this text.
    EXPECT_EQ(c[0].rfind("login ", 0), 0u);
    EXPECT_NE(c[0].find("basic_info"), std::string::npos);
    EXPECT_EQ(c[1].rfind("request [\"me\"", 0), 0u) << c[1];
    EXPECT_EQ(c[2].rfind("request [\"me/friends\"", 0), 0u) << c[2];
    // The second request uses the log-in made for the first.
    EXPECT_EQ(count("login "), 1);
    EXPECT_TRUE(NKFBV1::didLogin());
    EXPECT_FALSE(NKFBV1::busy());
}

TEST_F(SocialV1, ThreeFriendPagesReachOneCallbackInOrder) {
    startV1();
    std::vector<std::string> answers;
    // Collects every call, so a callback run once per page would give three entries instead of one
    // joined list.
    NKFBV1::getUserFriends([&](const Value& list) { answers.push_back(ids(list)); });
    run(400);
    EXPECT_EQ(answers, std::vector<std::string>{"1,2,3,4,5,6,7"});
    EXPECT_EQ(count("request [\"me/friends"), 3);
}

TEST_F(SocialV1, FriendsWithTheAppAreThoseWhoseInstalledIsExactlyTrue) {
    startV1();
    std::string got;
    NKFBV1::getUserFriendsWithApp([&](const Value& list) { got = ids(list); });
    run(400);
    EXPECT_EQ(got, "2,4");
}

TEST_F(SocialV1, ALogOutWhileLoggedOutLogsInFirst) {
    startV1();
    NKFBV1::logout(logged("logout"));
    run(200);
    auto c = calls();
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0].rfind("login ", 0), 0u);
    EXPECT_EQ(c[1].rfind("logout", 0), 0u);
    EXPECT_EQ(log, std::vector<std::string>{"logout"});
    EXPECT_FALSE(NKFBV1::isLoggedIn());
    EXPECT_FALSE(NKFBV1::didLogin());
}

TEST_F(SocialV1, ACancelledLogInWritesFalseAndFailsEachWaitingRequestOnce) {
    startV1(R"({"login": "cancel"})");
    // Set to true first, so the false read below can only come from the cancelled log-in.
    NKSettings::write(NKFB::kDidLoginKey, true);
    NKFBV1::getUserInfo(logged("info"));
    NKFBV1::getUserFriends(logged("friends"));
    run(300);
    // Sorted because this test leaves open which waiting request fails first.
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (std::vector<std::string>{"friends!", "info!"}));
    EXPECT_FALSE(NKSettings::read(NKFB::kDidLoginKey).truthy());
    // A missing key would pass the check above as well; this one demands a stored false.
    EXPECT_EQ(NKSettings::read(NKFB::kDidLoginKey), Value(false));
    EXPECT_EQ(NKFBV1::waiting(), 0u);
    EXPECT_FALSE(NKFBV1::busy());
    // The client still serves: the next request asks for a log-in again.
    NKFBV1::getUserInfo(logged("again"));
    run(100);
    // One log-in was cancelled for the first two requests, and a second one is asked for by the
    // later request.
    EXPECT_EQ(count("login "), 2);
}

TEST_F(SocialV1, LikingAnObjectGivesAnEmptyListAndEncodesItsId) {
    // The scenario names the path in plain form, while the request below must carry it as
    // page%201. The answer is the bare word true, which the client turns into an empty table for
    // its callback.
    startV1(R"({"answers": {"page 1/likes": {"body": "true"}}})");
    Value got;
    NKFBV1::likeObject("page 1", [&](const Value& v) { got = v; });
    run(200);
    ASSERT_TRUE(got.isTable());
    EXPECT_EQ(got.asTable()->rawLength(), 0u);
    EXPECT_EQ(count("request [\"page%201/likes\",\"POST\""), 1) << console();
}

TEST_F(SocialV1, AnErrorAnswerFinishesItsRequestAndTheNextIsServed) {
    startV1(
        R"({"player": {"id": "77", "name": "Ada"}, "answers": {"nobody": {"error": true, "body": {"error": {"code": 100}}}}})");
    // The failing request goes first, so "good" in the log shows that the line moved on after the
    // error.
    NKFBV1::getUserInfo(logged("bad"), "nobody");
    NKFBV1::getUserInfo(logged("good"));
    run(300);
    EXPECT_EQ(log, (std::vector<std::string>{"bad!", "good"}));
    // The error answer shows one alert and the good one adds none.
    EXPECT_EQ(runtime.service<nk::NativeAlerts>().shown().size(), 1u);
}

TEST_F(SocialV1, AnAnswerOfTheWrongShapeFailsItsRequestWithOneHit) {
    // Two kinds of damage: JSON whose data is a number instead of a list, and text that is not
    // JSON at all.
    startV1(
        R"({"answers": {"me/friends": {"body": "{\"data\": 3}"}, "me": {"body": "not json"}}})");
    // Drops hits sent while starting, so that the two counted below belong to the two damaged
    // answers.
    NKAnalytics::clearSent();
    NKFBV1::getUserFriends(logged("friends"));
    NKFBV1::getUserInfo(logged("info"));
    run(300);
    EXPECT_EQ(log, (std::vector<std::string>{"friends!", "info!"}));
    EXPECT_EQ(NKAnalytics::sentErrorHits().size(), 2u);
}

TEST_F(SocialV1, ConsoleLinesOnlyInADebugBuildAndNeverWithTheToken) {
    startV1();
    // Switches the debug setting of the configuration on the same running client. An existing
    // table is changed in place, which keeps its other settings; a new one is made only when there
    // is none.
    auto setDebug = [this](bool on) {
        auto configNK = runtime.global("configNK");
        if (!configNK.isTable()) {
            configNK = Value(Table::make());
            runtime.setGlobal("configNK", configNK);
        }
        configNK.asTable()->rawSet("debug", on);
    };
    for (bool debug : {false, true}) {
        SCOPED_TRACE(debug ? "debug" : "release");
        setDebug(debug);
        // Cleared on each turn, so a line printed in one turn cannot count in the other.
        runtime.console().clear();
        // A request without a callback is allowed and still travels the whole way.
        NKFBV1::getUserInfo(nullptr);
        run(200);
        // Comparing with debug checks both sides at once: the line must be there in the debug turn
        // and absent in the release turn.
        EXPECT_EQ(console().find("MAKING REQUEST OLD") != std::string::npos, debug) << console();
        EXPECT_EQ(console().find("FB LISTENER") != std::string::npos, debug);
        // Holds in both turns, so the debug trace must leave the token out as well.
        EXPECT_EQ(console().find("stand-in-token"), std::string::npos) << console();
    }
}

struct PostCase {
    const char* name;
    const char* answer;  // the stand-in's answer to the post
    bool posted;         // "Message posted!" shown
};

class SocialV1Post : public SocialV1, public ::testing::WithParamInterface<PostCase> {};

TEST_P(SocialV1Post, MessagePostedOnlyWithAPostId) {
    const auto& c = GetParam();
    // The case's answer is set into the scenario as it stands: NoId gives {"answers": {"me/feed":
    // {"body": {}}}}.
    startV1(std::string(R"({"answers": {"me/feed": )") + c.answer + "}}");
    NKFBV1::postToWall(Value(Table::record({{"message", "hello"}})));
    run(300);
    auto& alerts = runtime.service<nk::NativeAlerts>();
    // front() is tested first because there may be no alert. Another message, such as one for an
    // error, does not count as posted.
    bool shown = alerts.front() && alerts.front()->message() == "Message posted!";
    EXPECT_EQ(shown, c.posted);
}

// Only an id given as text counts as a post: "77_1" does, while the number 5 does not.
INSTANTIATE_TEST_SUITE_P(Answers, SocialV1Post,
                         ::testing::Values(PostCase{"PostId", R"({"body": {"id": "77_1"}})", true},
                                           PostCase{"NoId", R"({"body": {}})", false},
                                           PostCase{"NumericId", R"({"body": {"id": 5}})", false},
                                           PostCase{"Error", R"({"error": true, "body": {}})",
                                                    false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct AchievementCase {
    const char* name;
    bool httpFailed;
    const char* body;
    bool done;
};

// The check is a plain function of the HTTP result and the body, so these cases need no runtime
// and no log-in.
class AchievementAnswer : public ::testing::TestWithParam<AchievementCase> {};

TEST_P(AchievementAnswer, CountsAsCompleted) {
    const auto& c = GetParam();
    EXPECT_EQ(NKFBV1::achievementCompleted(c.httpFailed, c.body), c.done);
}

// Code 3501 counts as completed even though the HTTP call failed, but only as a number: "3501" in
// quotes does not. An error record without a code fails even when HTTP succeeded, and a body cut
// off in the middle gives false instead of an exception.
INSTANTIATE_TEST_SUITE_P(
    Answers, AchievementAnswer,
    ::testing::Values(
        AchievementCase{"Success", false, "true", true},
        AchievementCase{"SuccessRecord", false, R"({"success": true})", true},
        AchievementCase{"AlreadyDone", true,
                        R"({"error": {"code": 3501, "type": "OAuthException"}})", true},
        AchievementCase{"OtherCode", true, R"({"error": {"code": 100}})", false},
        AchievementCase{"ErrorWithoutCode", false, R"({"error": {"message": "no"}})", false},
        AchievementCase{"CodeAsText", true, R"({"error": {"code": "3501"}})", false},
        AchievementCase{"FailedWithoutRecord", true, "", false},
        AchievementCase{"Damaged", true, "{\"error\": ", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Scores and achievements over real libcurl to a local Graph address.
class SocialV1Network : public SocialV1 {
  protected:
    GraphServer server;
    // The local server's address goes in at the start, so the client's score and achievement posts
    // reach this server.
    void startNetwork(const std::string& section = kSevenFriends) {
        start(section, kModule, server.base());
    }
};

TEST_F(SocialV1Network, ASetScoreWithoutAnIdAsksForTheUserFirstAndSendsTheTokenInTheHeaderOnly) {
    startNetwork();
    bool called = false;
    // Starts out as an error, so the check below passes only if the callback really replaced it.
    Value got = Value(Table::record({{"isError", true}}));
    NKFBV1::setScore(1200, [&](const Value& v) {
        called = true;
        got = v;
    });
    // Waits for the callback instead of a fixed time, because the answer comes over a real socket.
    ASSERT_TRUE(runUntil([&] { return called; }));
    EXPECT_FALSE(nk::get(got, "isError").truthy());
    auto c = calls();
    ASSERT_GE(c.size(), 2u);
    EXPECT_EQ(c[1].rfind("request [\"me\"", 0), 0u) << "the user first";
    auto seen = server.seen();
    ASSERT_EQ(seen.size(), 1u);
    // 77 is the user's id, which the client had to ask for first. The path ends right before
    // HTTP/1.1, so there is no query that could carry the token.
    EXPECT_EQ(seen[0].rfind("POST /77/scores HTTP/1.1\r\n", 0), 0u) << seen[0];
    EXPECT_NE(seen[0].find("Authorization: Bearer stand-in-token-1\r\n"), std::string::npos);
    // An exact match, so the body holds the score and nothing else.
    EXPECT_EQ(LocalHttpServer::bodyOf(seen[0]), "score=1200");
    EXPECT_EQ(console().find("stand-in-token"), std::string::npos)
        << "no token in a trace or console line";
}

TEST_F(SocialV1Network, AnAchievementAddressIsEncodedAndTheAlreadyDoneCodeCompletes) {
    startNetwork();
    // The reply is an HTTP failure, yet its code says the user already has the achievement, so
    // didComplete must be true.
    server.setReply(
        LocalHttpServer::reply(400, R"({"error": {"code": 3501, "type": "OAuthException"}})"));
    Value got;
    NKFBV1::completeAchievement("https://game.example/ach?id=1&x=a b",
                                [&](const Value& v) { got = v; });
    ASSERT_TRUE(runUntil([&] { return got.isTable(); }));
    EXPECT_EQ(nk::get(got, "didComplete"), Value(true));
    auto seen = server.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].rfind("POST /77/achievements HTTP/1.1\r\n", 0), 0u) << seen[0];
    // The address must be encoded whole: a plain & would end the field and turn x into a second
    // one. The blank becomes %20, not a plus sign.
    EXPECT_EQ(LocalHttpServer::bodyOf(seen[0]),
              "achievement=https%3A%2F%2Fgame.example%2Fach%3Fid%3D1%26x%3Da%20b");
}

TEST_F(SocialV1Network, AScoreRefusedByTheServerIsAnError) {
    startNetwork();
    server.setReply(LocalHttpServer::reply(500, "{}"));
    // Starts as nil, so becoming a table tells that the callback ran.
    Value got;
    NKFBV1::setScore(5, [&](const Value& v) { got = v; });
    ASSERT_TRUE(runUntil([&] { return got.isTable(); }));
    EXPECT_EQ(nk::get(got, "isError"), Value(true));
}

TEST_F(SocialV1Network, LoggedOutScoresAndAchievementsFailWithoutSending) {
    startNetwork(R"({"login": "cancel"})");
    Value score, achievement;
    NKFBV1::setScore(5, [&](const Value& v) { score = v; });
    NKFBV1::completeAchievement("https://game.example/a", [&](const Value& v) { achievement = v; });
    // A fixed time, since nothing is expected at the server that could be waited for.
    run(300);
    EXPECT_EQ(nk::get(score, "isError"), Value(true));
    EXPECT_EQ(nk::get(achievement, "didComplete"), Value(false));
    // Without a log-in there is no token and no user id, so both operations must fail before the
    // network is used.
    EXPECT_TRUE(server.seen().empty());
}

}  // namespace
