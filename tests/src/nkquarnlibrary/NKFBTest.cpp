#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/nkquarnlibrary/SocialClientFixture.hpp"
#include "support/CaseNames.hpp"
#include "engine/core/Json.hpp"
#include "engine/native/ActivityIndicator.hpp"
#include "engine/native/ServiceScenario.hpp"
#include "engine/social/SocialNetwork.hpp"
#include "nkquarnlibrary/NKAnalytics.hpp"
#include "nkquarnlibrary/NKFB.hpp"
#include "nkquarnlibrary/NKFBGraph.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"

namespace {

using nk::Table;
using nk::Value;

using socialtest::kPlayer;
using socialtest::SocialClient;

TEST_F(SocialClient, PlainRequestsRunInOrderAfterALaterQueuePush) {
    start(kPlayer);
    loginNow();
    NKFB::makeRequest(logged("current", "me"));
    for (const char* name : {"a", "b", "c"}) NKFB::makeRequest(logged(name, "me"));
    NKFB::makeRequest(logged("pushed", "me", true));
    EXPECT_TRUE(NKFB::busy());
    EXPECT_EQ(NKFB::waiting(), 4u);
    run(200);
    EXPECT_EQ(log, (std::vector<std::string>{"current", "pushed", "a", "b", "c"}));
    EXPECT_FALSE(NKFB::busy());
}

TEST_F(SocialClient, ARequestWhileLoggedOutRunsAfterALogInAndAPermissionReadAheadOfLaterOnes) {
    start(kPlayer);
    NKFB::makeRequest(logged("first", "me"));
    NKFB::makeRequest(logged("later", "me"));
    run(200);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "later"}));
    EXPECT_TRUE(NKFB::isLoggedIn());
    EXPECT_TRUE(NKFB::hasPermissions({"public_profile"}));
    // Log-in, permission read, then the two requests.
    auto& lines = runtime.console().lines();
    std::vector<std::string> calls;
    for (const auto& l : lines) {
        if (l.find("service: ") == 0 && l.find(" -> ") == std::string::npos) calls.push_back(l.substr(l.find("NKNFacebook.")));
    }
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].rfind("NKNFacebook.login ", 0), 0u);
    EXPECT_NE(calls[1].find("me/permissions"), std::string::npos);
}

TEST_F(SocialClient, ADialogLackingAPermissionGetsOneLogInAndOpensEvenIfStillRefused) {
    start(std::string(R"({"granted": ["public_profile"]})"));
    loginNow();
    const int before = loginsTraced();
    Value answer;
    NKFBGraph::showDialog(Table::make(), [&](const Value& e) { answer = e; });
    run(300);
    EXPECT_EQ(loginsTraced(), before + 1);
    ASSERT_TRUE(answer.isTable());
    EXPECT_FALSE(nk::get(answer, "isError").truthy());
}

TEST_F(SocialClient, ACancelledLogInFailsEveryWaitingRequestWithItsHit) {
    start(R"({"login": "cancel"})");
    NKAnalytics::clearSent();
    auto first = logged("first", "me");
    first->analytics = "First";
    auto second = logged("second", "me");
    second->analytics = "Second";
    NKFB::makeRequest(first);
    NKFB::makeRequest(second);
    run(100);
    EXPECT_EQ(log, (std::vector<std::string>{"second!", "first!"}));
    EXPECT_EQ(NKAnalytics::sentErrorHits(),
              (std::vector<std::string>{"FB-Error (Login): loginCancelled", "FB-Request Failed (Login Failure): Second",
                                        "FB-Request Failed (Login Failure): First"}));
    EXPECT_FALSE(NKSettings::read(NKFB::kDidLoginKey).truthy());
}

TEST_F(SocialClient, ASilentAnswerTimesOutAndALateOneNeverReachesTheNextRequest) {
    start(R"({"answers": {"me/slow": {"body": {"id": "late"}, "delayMs": 40000}, "me/never": {"silent": true}}})");
    loginNow();
    auto slow = logged("slow", "me/slow");
    slow->blockInterface = true;
    NKFB::makeRequest(slow);
    Value neverAnswer;
    auto never = logged("never", "me/never");
    never->callback = [&](const Value& e) { neverAnswer = e; };
    NKFB::makeRequest(never);
    run(100);
    EXPECT_TRUE(runtime.service<nk::ActivityIndicator>().visible());
    run(30000);
    EXPECT_EQ(log, std::vector<std::string>{"slow!"});
    EXPECT_FALSE(runtime.service<nk::ActivityIndicator>().visible());
    run(15000);  // the slow answer arrives while "never" is at the platform
    EXPECT_TRUE(neverAnswer.isNil());
    run(20000);
    EXPECT_TRUE(nk::get(neverAnswer, "isError").truthy());
    EXPECT_FALSE(NKFB::busy());
}

TEST_F(SocialClient, PagesOfFriendsReachTheCallbackOnceInOrder) {
    start(kPlayer);
    std::vector<Value> answers;
    NKFBGraph::getUserFriends(Table::make(), [&](const Value& list) { answers.push_back(list); });
    run(500);
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_TRUE(answers[0].isTable());
    std::string ids;
    answers[0].asTable()->forEach([&](const Value&, const Value& f) { ids += nk::get(f, "id").asString(); });
    EXPECT_EQ(ids, "12345");
    EXPECT_EQ(runtime.console().count("NKNFacebook.request [\"me/friends"), 3);
}

TEST_F(SocialClient, NextPagesOutsideTheGraphAddressEndTheList) {
    struct Case {
        const char* address;
        const char* path;  // empty: refused
    } cases[] = {
        {"https://graph.facebook.com/v2.0/me/friends?after=2", "me/friends?after=2&"},
        {"https://graph.facebook.com/me/friends?after=2", "me/friends?after=2&"},
        {"https://elsewhere.example/v2.0/me/friends?after=2", ""},
        {"https://graph.facebook.com.elsewhere.example/me", ""},
    };
    for (const auto& c : cases) {
        auto path = NKFBGraph::nextPagePath(c.address, "https://graph.facebook.com/");
        EXPECT_EQ(path.value_or(""), c.path) << c.address;
    }
}

TEST_F(SocialClient, ALogOutForgetsTheLogInWithoutAnErrorHit) {
    start(kPlayer);
    loginNow();
    EXPECT_TRUE(NKFB::didLogin());
    NKAnalytics::clearSent();
    bool called = false;
    NKFB::logout([&](const Value&) { called = true; });
    run(100);
    EXPECT_TRUE(called);
    EXPECT_FALSE(NKFB::isLoggedIn());
    EXPECT_FALSE(NKFB::didLogin());
    EXPECT_TRUE(NKAnalytics::sentErrorHits().empty());
}

TEST_F(SocialClient, AnEarlierLogInLogsInAgainAtLoadWithoutACaller) {
    start(kPlayer, NKFB::kDidLoginKey);
    run(200);
    EXPECT_TRUE(NKFB::isLoggedIn());
}

TEST_F(SocialClient, TheTokenNeverLeavesTheClient) {
    start(kPlayer);
    NKAnalytics::clearSent();
    Value profile;
    NKFBGraph::getUserInfo(Table::make(), [&](const Value& p) { profile = p; });
    NKFBGraph::getUserFriends(Table::record({{"fields", Table::list({"id", "name"})}}), nullptr);
    NKFBGraph::deleteRequest(Value(Table::record({{"id", "9_1"}})), nullptr);
    NKFB::makeRequest(logged("broken", "me/nothing-here"));
    run(1000);
    EXPECT_EQ(nk::get(profile, "name").asString(""), "Ada");
    EXPECT_EQ(runtime.console().count("stand-in-token"), 0);
    for (const auto& hit : NKAnalytics::sentErrorHits()) EXPECT_EQ(hit.find("token"), std::string::npos) << hit;
    EXPECT_EQ(runtime.console().count("me/friends?fields=id,name\""), 1);
    EXPECT_EQ(NKAnalytics::sentErrorHits().size(), 1u);  // the broken path, by kind and code
}

TEST_F(SocialClient, OperationsAnswerTheirFailureValues) {
    start(kPlayer);
    loginNow();
    struct Case {
        const char* what;
        std::function<void(NKFB::Callback)> call;
        const char* expected;  // the JSON of what the callback got; "none" when never called
    };
    const std::vector<Case> cases = {
        {"delete without id", [](NKFB::Callback cb) { NKFBGraph::deleteRequest(Value(Table::make()), cb); }, "null"},
        {"delete of an id that is not one",
         [](NKFB::Callback cb) { NKFBGraph::deleteRequest(Value(Table::record({{"id", "../me"}})), cb); }, "false"},
        {"score with the sync off",
         [](NKFB::Callback cb) { NKFBGraph::setScore(Table::record({{"score", 10}}), cb); }, "none"},
        {"an unknown user's profile",
         [](NKFB::Callback cb) { NKFBGraph::getUserInfo(Table::record({{"userId", "5"}}), cb); }, "false"},
    };
    NKFBGraph::setEnableScoreSync(false, nullptr);
    run(50);
    for (const auto& c : cases) {
        std::string got = "none";
        c.call([&](const Value& v) { got = v.isNil() ? "null" : nk::json::encode(v); });
        run(300);
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

struct InviteCase {
    const char* what;
    const char* response;
    const char* code;  // empty: an error without code; null: success
};

class InviteDialog : public SocialClient, public ::testing::WithParamInterface<InviteCase> {};

TEST_P(InviteDialog, ReadsTheAnswersErrorCode) {
    const auto& c = GetParam();
    start(std::string(R"({"dialogs": {"apprequests": ")") + c.response + "\"}}");
    Value event;
    NKFBGraph::showInviteFriendsWithoutAppDialog(Table::make(), [&](const Value& e) { event = e; });
    run(300);
    ASSERT_TRUE(event.isTable());
    EXPECT_EQ(nk::get(event, "isError").truthy(), c.code != nullptr);
    if (c.code && *c.code) {
        EXPECT_EQ(nk::get(nk::get(event, "error"), "code").toString(), c.code);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, InviteDialog,
                         ::testing::Values(InviteCase{"cancelled flow", "fbconnect://success?error_code=4201", "4201"},
                                           InviteCase{"other code", "fbconnect://success?error_code=17&x", "17"},
                                           InviteCase{"no success", "fbconnect://cancel", ""},
                                           InviteCase{"sent", "fbconnect://success?request=1", nullptr}),
                         [](const auto& info) { return plumes::testing::caseName(info.param.what, info.index); });

}  // namespace

namespace {

struct MalformedCase {
    const char* what;
    const char* answers;  // the scenario's answers
    bool list;            // asked as a list (received requests), else as the profile
};

class MalformedAnswer : public socialtest::SocialClient, public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(MalformedAnswer, EndsTheRequestAsAnErrorWithOneHit) {
    start(std::string(R"({"answers": )") + GetParam().answers + "}");
    loginNow();
    NKAnalytics::clearSent();
    std::vector<Value> got;
    auto keep = [&](const Value& v) { got.push_back(v); };
    if (GetParam().list) {
        NKFBGraph::getReceivedRequests(Table::make(), keep);
    } else {
        NKFBGraph::getUserInfo(Table::make(), keep);
    }
    run(300);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], Value(false));
    EXPECT_EQ(NKAnalytics::sentErrorHits(), std::vector<std::string>{"FB-Error (Unk): malformed answer"});
}

INSTANTIATE_TEST_SUITE_P(
    Answers, MalformedAnswer,
    ::testing::Values(MalformedCase{"list not json", R"({"me/apprequests": {"body": "<html>"}})", true},
                      MalformedCase{"list without data", R"({"me/apprequests": {"body": {"items": []}}})", true},
                      MalformedCase{"profile not json", R"({"me": {"body": "{\"id\":"}})", false},
                      MalformedCase{"profile without id", R"({"me": {"body": {"name": "Ada"}}})", false}),
    [](const auto& info) { return plumes::testing::caseName(info.param.what, info.index); });

}  // namespace
