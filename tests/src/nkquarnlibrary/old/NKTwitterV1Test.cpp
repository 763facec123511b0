// The first micro-post module over a local server and real libcurl: log-in
// from the saved token or through the web popup, the credential store and the
// older clear token file, the confirmation alert, posting and the API's
// error codes, the configuration's checks.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/files/FileIO.hpp"
#include "engine/native/ActivityIndicator.hpp"
#include "engine/native/Alert.hpp"
#include "engine/native/CredentialStore.hpp"
#include "engine/native/WebPopup.hpp"
#include "nkquarnlibrary/NKAnalytics.hpp"
#include "nkquarnlibrary/old/NKTwitterV1.hpp"
#include "tests/src/nkquarnlibrary/old/MicropostTestSupport.hpp"

namespace {

using namespace micropost_test;
using nk::Table;
using nk::Value;
using nk::Values;

// The oauth_token here must equal the request token of the running log-in. The client treats a
// callback with another token as a cancelled log-in.
constexpr const char* kApprove = "https://cb.example/done?oauth_token=req-token&oauth_verifier=v1";
// The JSON text the module keeps in the store, with the token pair that the local server confirms.
constexpr const char* kSavedUser = R"({"token":"user-token","secret":"user-secret"})";

class Micropost : public MicropostFixture {
protected:
    // Answers in the order they came. Tests that go through several calls clear it in between,
    // since waitForResult returns at once while an older answer is still here.
    std::vector<Value> results;

    void SetUp() override {
        MicropostFixture::SetUp();
        // Hits are counted exactly below, so none from before the test may remain.
        NKAnalytics::clearSent();
        ASSERT_TRUE(NKRequire::require("NKTwitter-v1").isTable());
    }
    // The callback writes into this fixture and must not be called after it is gone.
    NKTwitterV1::Callback keep() {
        return [this](const Value& r) { results.push_back(r); };
    }
    nk::CredentialStore& store() { return runtime.service<nk::CredentialStore>(); }
    // The saved token as "token/secret", or nothing.
    std::optional<std::string> saved() {
        // Reads the store directly rather than asking the module. A missing or undecodable text
        // gives nothing, while a record without the two fields would give "/".
        auto text = store().get(NKTwitterV1::kTokenName);
        auto record = text ? nk::json::decode(*text) : std::nullopt;
        if (!record) return std::nullopt;
        return nk::get(*record, "token").asString("") + "/" + nk::get(*record, "secret").asString("");
    }
    nk::WebPopup& popup() { return runtime.service<nk::WebPopup>(); }
    nk::NativeAlerts& alerts() { return runtime.service<nk::NativeAlerts>(); }
    bool indicatorShown() { return runtime.service<nk::ActivityIndicator>().visible(); }
    // Counts requests that reached the server, so 0 means the token was never sent for a check.
    std::size_t verifications() { return service.count("GET /1.1/account/verify_credentials.json"); }
    std::size_t posts() { return service.count("POST /1.1/statuses/update.json"); }

    // A time-out fails the test, but the assertion returns from this helper only and the test body
    // runs on.
    void waitForResult() { ASSERT_TRUE(frameUntil([&] { return !results.empty(); })); }
    // Approves in the web popup once it shows.
    void approve() {
        // The popup needs the request token from the server first, so frames must run before there
        // is anything to navigate.
        ASSERT_TRUE(frameUntil([&] { return popup().showing().has_value(); }));
        popup().navigate(kApprove);
    }
    // A missing isError field counts as success. Asking for an answer that has not come throws
    // from at().
    bool isError(std::size_t i = 0) { return nk::get(results.at(i), "isError").truthy(); }
    std::string message(std::size_t i = 0) { return nk::get(results.at(i), "message").asString(""); }
};

TEST_F(Micropost, LoginWithoutSavedTokenFailsTheCheckAfterZeroMsThenOpensTheWebLogIn) {
    NKTwitterV1::login(keep());
    EXPECT_FALSE(popup().showing()) << "the check answers from a timer";
    // One frame of a millisecond lets the zero-delay timer fire. With no saved token the failed
    // check leads to the web log-in without a request to verify.
    runtime.frame(1);
    ASSERT_TRUE(frameUntil([&] { return popup().showing().has_value(); }));
    EXPECT_EQ(verifications(), 0u);
    // The service reports a refusal as a denied parameter on the callback address, and it reaches
    // the caller as a single error answer.
    popup().navigate("https://cb.example/done?denied=req-token");
    waitForResult();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(isError());
    EXPECT_EQ(message(), "User cancelled login.");
    EXPECT_FALSE(NKTwitterV1::isLoggedIn());
}

TEST_F(Micropost, AWebLogInSavesTheTokenInTheStoreOnlyAndLogoutEmptiesIt) {
    // The second argument skips the saved token and goes straight to the web.
    NKTwitterV1::login(keep(), true);
    approve();
    waitForResult();
    EXPECT_FALSE(isError()) << message();
    EXPECT_TRUE(NKTwitterV1::isLoggedIn());
    EXPECT_EQ(NKTwitterV1::getScreenName(), Value("demo"));
    EXPECT_EQ(saved(), "user-token/user-secret");
    // The older clear file has the same name in the documents directory. A new log-in must not
    // create it.
    EXPECT_FALSE(nk::files::fileExists(runtime.pathForFile(NKTwitterV1::kTokenName, nk::Directory::Documents)));
    // Neither half of the token pair may appear in any console line of the log-in.
    for (const auto& line : runtime.console().lines()) {
        EXPECT_EQ(line.find(kUserToken), std::string::npos) << line;
        EXPECT_EQ(line.find(kUserSecret), std::string::npos) << line;
    }

    results.clear();
    NKTwitterV1::logout(keep());
    // Logout answers before it returns, so no frame is run here.
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(isError());
    EXPECT_FALSE(NKTwitterV1::isLoggedIn());
    EXPECT_TRUE(NKTwitterV1::getScreenName().isNil());
    EXPECT_EQ(store().get(NKTwitterV1::kTokenName), std::nullopt);
    results.clear();
    // This time the restore is not skipped. It finds the emptied store, so no verification is sent
    // before the popup opens.
    NKTwitterV1::login(keep());
    ASSERT_TRUE(frameUntil([&] { return popup().showing().has_value(); })) << "the next log-in is the web one";
    EXPECT_EQ(verifications(), 0u);
}

struct RestoreCase {
    const char* name;
    std::optional<std::string> saved;  // what the store holds
    bool background;
    // Decides together whether the answer is an error, whether the user is logged in and whether
    // there is a screen name.
    bool confirmed;
    std::size_t verifications;
};

class MicropostRestore : public Micropost, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(MicropostRestore, TheAPIConfirmsTheSavedToken) {
    const RestoreCase& c = GetParam();
    if (c.saved) store().put(NKTwitterV1::kTokenName, *c.saved);
    NKTwitterV1::restoreSavedAccessToken(keep(), c.background);
    // Looked at before any frame runs: a foreground restore shows the indicator at once, even when
    // there turns out to be no token to check.
    EXPECT_EQ(indicatorShown(), !c.background);
    waitForResult();
    EXPECT_FALSE(indicatorShown());
    EXPECT_EQ(isError(), !c.confirmed);
    EXPECT_EQ(NKTwitterV1::isLoggedIn(), c.confirmed);
    EXPECT_EQ(NKTwitterV1::getScreenName(), c.confirmed ? Value("demo") : Value());
    EXPECT_EQ(verifications(), c.verifications);
    if (c.confirmed) {
        for (const Seen& s : service.seen()) EXPECT_TRUE(s.signatureValid);
    }
}

// A refused token costs one request, since only the API can tell that it is no longer good. A
// missing, empty or undecodable record fails without any request, and still through the callback.
INSTANTIATE_TEST_SUITE_P(
    Table, MicropostRestore,
    ::testing::Values(RestoreCase{"ValidToken", std::string(kSavedUser), false, true, 1},
                      RestoreCase{"InTheBackground", std::string(kSavedUser), true, true, 1},
                      RestoreCase{"RefusedToken", std::string(R"({"token":"old","secret":"gone"})"), false, false, 1},
                      RestoreCase{"NoSavedToken", std::nullopt, false, false, 0},
                      RestoreCase{"EmptyRecord", std::string("{}"), false, false, 0},
                      RestoreCase{"NotJson", std::string("{tok"), false, false, 0}),
    [](const ::testing::TestParamInfo<RestoreCase>& info) { return std::string(info.param.name); });

TEST_F(Micropost, ARefusedSavedTokenSendsAnErrorHitAndLoginGoesOnToTheWeb) {
    store().put(NKTwitterV1::kTokenName, R"({"token":"old","secret":"gone"})");
    NKTwitterV1::login(keep());
    approve();
    waitForResult();
    EXPECT_FALSE(isError());
    // The one request is the check of the old token. The web log-in that follows does not verify
    // its new token this way.
    EXPECT_EQ(verifications(), 1u);
    ASSERT_EQ(NKAnalytics::sentErrorHits().size(), 1u);
    // Searching backwards from position 0 makes this a test of the beginning only. The rest of the
    // hit depends on the server's reply.
    EXPECT_EQ(NKAnalytics::sentErrorHits()[0].rfind("NKTwitter - send_request failed: {\"errors\"", 0), 0u);
}

TEST_F(Micropost, SkipRestoreOpensTheWebLogInWithoutReadingTheSavedToken) {
    // This token would pass the check, so zero verifications show that it was not tried at all.
    store().put(NKTwitterV1::kTokenName, kSavedUser);
    NKTwitterV1::login(keep(), true);
    ASSERT_TRUE(frameUntil([&] { return popup().showing().has_value(); }));
    EXPECT_EQ(verifications(), 0u);
}

TEST_F(Micropost, AClearTokenFileIsMovedIntoTheStoreOnceAndDeleted) {
    auto clear = runtime.pathForFile(NKTwitterV1::kTokenName, nk::Directory::Documents);
    // An output stream does not create missing directories.
    std::filesystem::create_directories(clear.parent_path());
    // The temporary stream closes at the end of the statement, so the whole text is on disk before
    // the module looks for it.
    std::ofstream(clear) << kSavedUser;
    NKTwitterV1::restoreSavedAccessToken(keep());
    waitForResult();
    EXPECT_FALSE(isError());
    EXPECT_FALSE(nk::files::fileExists(clear));
    EXPECT_EQ(saved(), "user-token/user-secret");
    EXPECT_EQ(verifications(), 1u);
}

class MicropostTweet : public Micropost {
protected:
    // Logged out, with a token the API confirms.
    void tweet(const char* text = "Hi there") {
        // With a good token in the store, the log-in inside tweet ends at the verification and
        // opens no popup.
        store().put(NKTwitterV1::kTokenName, kSavedUser);
        NKTwitterV1::tweet(text, keep());
        // An early answer also ends the wait, so a failed log-in shows as a missing alert on the
        // next line and not as a time-out.
        ASSERT_TRUE(frameUntil([&] { return alerts().front() != nullptr || !results.empty(); }));
        ASSERT_TRUE(alerts().front());
    }
    void answerPosts(int status, std::string body) {
        // Status and body are captured by value because the handler runs after this function has
        // returned.
        service.route("POST /1.1/statuses/update.json",
                      [status, body](const Seen&) { return LocalHttpServer::reply(status, body); });
    }
};

TEST_F(MicropostTweet, LoggedOutItLogsInFromTheSavedTokenThenAsksAndPosts) {
    tweet();
    EXPECT_EQ(verifications(), 1u);
    auto alert = alerts().front();
    EXPECT_EQ(alert->title(), "Micropost");
    EXPECT_EQ(alert->message(), "The following message will be posted to demo's timeline:\nHi there");
    EXPECT_EQ(alert->buttons(), (std::vector<std::string>{"Cancel", "Post"}));
    // Buttons count from 1, so 2 is the one that posts and 1 is Cancel.
    EXPECT_TRUE(alerts().press(alert, 2));
    EXPECT_TRUE(indicatorShown());
    waitForResult();
    EXPECT_FALSE(indicatorShown());
    EXPECT_FALSE(isError());
    ASSERT_EQ(posts(), 1u);
    // The verification came first, so the last request seen is the post.
    auto seen = service.seen().back();
    EXPECT_EQ(seen.body, "status=Hi%20there");
    EXPECT_TRUE(seen.signatureValid);
    ASSERT_EQ(NKAnalytics::sent().social.size(), 1u);
    EXPECT_EQ(NKAnalytics::sent().social[0].network, "Twitter");
    EXPECT_EQ(NKAnalytics::sent().social[0].action, "NK-Send Tweet");
}

TEST_F(MicropostTweet, CancelInTheConfirmationSendsNothing) {
    tweet();
    alerts().press("Cancel");
    // The answer is there as soon as the button is pressed. The frames below only give an unwanted
    // request time to show itself.
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(isError());
    EXPECT_EQ(message(), "User refused Tweet.");
    runtime.runFor(50);
    EXPECT_EQ(posts(), 0u);
    EXPECT_TRUE(NKAnalytics::sent().social.empty());
}

TEST_F(MicropostTweet, AKnownCodeShowsOneAlertAndIsExpected) {
    // Code 187 is one the module knows, so its own text replaces the server's "Status is a
    // duplicate." in both the answer and the alert.
    answerPosts(403, R"({"errors":[{"code":187,"message":"Status is a duplicate."}]})");
    tweet();
    alerts().press(alerts().front(), 2);
    waitForResult();
    EXPECT_TRUE(isError());
    EXPECT_EQ(message(), "You've already recently shared this message.");
    EXPECT_EQ(nk::get(results[0], "expected"), Value(true));
    // The confirmation went away when its button was pressed. The one alert left is the failure's.
    ASSERT_EQ(alerts().shown().size(), 1u);
    EXPECT_EQ(alerts().front()->title(), "Micropost");
    EXPECT_EQ(alerts().front()->message(), "Failed to post message: You've already recently shared this message.");
    EXPECT_EQ(alerts().front()->buttons(), std::vector<std::string>{"Ok"});
}

TEST_F(MicropostTweet, AnUnknownCodeIsAHitAndTheKnownOneAfterItTheAlert) {
    // Both codes are gone through: 999 is unknown and becomes a hit, while 88 is known and
    // supplies the message and the only alert.
    answerPosts(429, R"({"errors":[{"code":999,"message":"odd"},{"code":88,"message":"limit"}]})");
    tweet();
    alerts().press(alerts().front(), 2);
    waitForResult();
    EXPECT_EQ(message(), "Rate limit exceeded. Try again later.");
    EXPECT_EQ(alerts().shown().size(), 1u);
    auto hits = NKAnalytics::sentErrorHits();
    // One hit is for the failed request as a whole and one for the unknown code. The known code
    // adds none.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].rfind("NKTwitter - send_request failed: ", 0), 0u);
    EXPECT_EQ(hits[1], "Twitter-Error: 999 -- odd");
}

TEST_F(MicropostTweet, OnlyUnknownCodesFailWithoutAlert) {
    // The status is 200, so it is the errors list alone that makes this a failure. Without a known
    // code there is neither an alert nor an expected mark.
    answerPosts(200, R"({"errors":[{"code":5,"message":"x"}]})");
    tweet();
    alerts().press(alerts().front(), 2);
    waitForResult();
    EXPECT_TRUE(isError());
    EXPECT_TRUE(nk::get(results[0], "expected").isNil());
    EXPECT_TRUE(alerts().shown().empty());
}

TEST_F(MicropostTweet, TheServicesNameAndPostActionComeFromTheConfiguration) {
    configure(Table::record({{"key", kKey},
                             {"secret", kSecret},
                             {"webURL", kCallback},
                             {"apiBase", service.base()},
                             {"serviceName", "Chirp"},
                             {"postActionName", "Chirp it!"}}));
    // The error has no message field. The text expected below is built from code 130 and the
    // configured service name.
    answerPosts(503, R"({"errors":[{"code":130}]})");
    tweet();
    EXPECT_EQ(alerts().front()->title(), "Chirp");
    EXPECT_EQ(alerts().front()->buttons(), (std::vector<std::string>{"Cancel", "Chirp it!"}));
    alerts().press(alerts().front(), 2);
    waitForResult();
    EXPECT_EQ(message(), "Chirp is over capacity. Try again later.");
}

struct BadConfiguration {
    const char* name;
    const char* without;  // the field left out, or nullptr
    const char* apiBase;  // in place of the server's, or nullptr
};

class MicropostBadConfiguration : public Micropost, public ::testing::WithParamInterface<BadConfiguration> {};

TEST_P(MicropostBadConfiguration, AnswersTheInvalidConfigurationWithoutIndicatorOrRequest) {
    const BadConfiguration& c = GetParam();
    auto record = Table::record({{"key", kKey}, {"secret", kSecret}, {"webURL", kCallback}});
    record->rawSet("apiBase", c.apiBase ? std::string(c.apiBase) : service.base());
    // Writing nil takes the field out again, so each row differs from a complete configuration in
    // one point.
    if (c.without) record->rawSet(c.without, Value());
    configure(record);
    // A good token is stored so that only the configuration can be what stops the verification.
    store().put(NKTwitterV1::kTokenName, kSavedUser);
    NKTwitterV1::login(keep());
    // Unlike a restore with a complete configuration, the indicator does not appear even at the
    // start of the call.
    EXPECT_FALSE(indicatorShown());
    waitForResult();
    EXPECT_TRUE(isError());
    EXPECT_EQ(message(), "ERRROR - Invalid NKTwitterConfig.");
    EXPECT_FALSE(popup().showing());
    // Neither a verification nor a request for a token was sent, so the configuration is judged
    // before any network use.
    EXPECT_TRUE(service.seen().empty());
}

INSTANTIATE_TEST_SUITE_P(Table, MicropostBadConfiguration,
                         ::testing::Values(BadConfiguration{"NoSecret", "secret", nullptr},
                                           BadConfiguration{"NoKey", "key", nullptr},
                                           BadConfiguration{"NoCallback", "webURL", nullptr},
                                           BadConfiguration{"PlainHttpBase", nullptr, "http://api.example/"}),
                         [](const ::testing::TestParamInfo<BadConfiguration>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
