// The micro-post service's OAuth client over a local server and real
// libcurl: the three-legged log-in through the web popup stand-in, the
// callback address compared parsed, signed requests with the protocol
// parameters in the Authorization header only, failures and time-outs.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/display/Stage.hpp"
#include "engine/native/ActivityIndicator.hpp"
#include "engine/native/WebPopup.hpp"
#include "nkquarnlibrary/old/ExternalLibraries/TwitterV1.hpp"
#include "tests/src/nkquarnlibrary/old/MicropostTestSupport.hpp"

namespace {

using namespace micropost_test;
using nk::Table;
using nk::Value;
using nk::Values;

class OAuthClient : public MicropostFixture {
protected:
    // Each log-in should end in just one of the three ways, and counting them lets a test notice a
    // second ending.
    int successes = 0, cancels = 0;
    std::vector<std::string> errors;
    Value answer;

    // The last value is the time-out in milliseconds, long enough not to matter for a server on
    // the same machine.
    TwitterV1::Configuration config() const { return {kKey, kSecret, kCallback, service.base(), 20000}; }
    void login(const TwitterV1::Configuration& c) {
        TwitterV1::login(c, {[this](const Value& a) { ++successes, answer = a; },
                             [this](const std::string& m) { errors.push_back(m); }, [this] { ++cancels; }});
    }
    nk::WebPopup& popup() { return runtime.service<nk::WebPopup>(); }
    // True after any of the three endings. Waiting on it keeps an unexpected failure from running
    // into the frame limit.
    bool ended() const { return successes + cancels + static_cast<int>(errors.size()) > 0; }
    // Logs in up to the approval page.
    void openApproval() {
        login(config());
        // Shown before login returns and hidden again once the approval page is up, so it covers
        // the request for the first token only.
        EXPECT_TRUE(runtime.service<nk::ActivityIndicator>().visible());
        ASSERT_TRUE(frameUntil([&] { return popup().showing().has_value() || ended(); }));
        ASSERT_TRUE(popup().showing());
        EXPECT_FALSE(runtime.service<nk::ActivityIndicator>().visible());
    }
};

TEST_F(OAuthClient, TheFullLogInGivesTheAccessAnswerAndSignsBothPostsInTheHeader) {
    openApproval();
    const auto& shown = *popup().showing();
    EXPECT_EQ(shown.url, service.base() + "oauth/authenticate?oauth_token=req-token");
    EXPECT_DOUBLE_EQ(shown.width, runtime.service<nk::Stage>().metrics().visibleWidth);
    EXPECT_TRUE(popup().navigate(service.base() + "oauth/authorize?step=2")) << "the API's own pages stay open";
    ASSERT_TRUE(popup().showing());
    // The verifier is sent percent-encoded: ver%2B1 stands for ver+1. The access request must
    // carry the decoded value, encoded afresh for its own header.
    popup().navigate(std::string(kCallback) + "?oauth_token=req-token&oauth_verifier=ver%2B1");
    // The popup closes on the callback address itself, before the access token has been fetched.
    EXPECT_FALSE(popup().showing());
    ASSERT_TRUE(frameUntil([&] { return ended(); }));
    ASSERT_EQ(successes, 1) << (errors.empty() ? "" : errors[0]);
    EXPECT_EQ(answer["oauth_token"], Value("user-token"));
    EXPECT_EQ(answer["oauth_token_secret"], Value("user-secret"));
    EXPECT_EQ(answer["user_id"], Value("42"));
    EXPECT_EQ(answer["screen_name"], Value("demo"));

    auto seen = service.seen();
    ASSERT_EQ(seen.size(), 2u);
    for (const Seen& s : seen) {
        EXPECT_EQ(s.method, "POST");
        EXPECT_TRUE(s.signatureValid) << s.target;
        // The query and the body are both checked because OAuth 1.0 also allows its parameters
        // there. This client puts them in the header only.
        EXPECT_EQ(s.target.find('?'), std::string::npos) << "no query: " << s.target;
        EXPECT_EQ(s.body, "") << "no protocol parameter in a body";
        EXPECT_EQ(s.oauthParameter("oauth_consumer_key"), kKey);
        EXPECT_EQ(s.oauthParameter("oauth_version"), "1.0");
        EXPECT_EQ(s.oauthParameter("oauth_signature_method"), "HMAC-SHA1");
        // The consumer secret goes into the signing key and must not appear as text in the header.
        EXPECT_EQ(s.headers.at("Authorization").find(kSecret), std::string::npos);
    }
    EXPECT_EQ(seen[0].target, "/oauth/request_token");
    EXPECT_EQ(seen[0].oauthParameter("oauth_callback"), kCallback);
    EXPECT_EQ(seen[1].target, "/oauth/access_token");
    EXPECT_EQ(seen[1].oauthParameter("oauth_token"), kRequestToken);
    EXPECT_EQ(seen[1].oauthParameter("oauth_verifier"), "ver+1") << "decoded from the callback address";
    // A nonce has to differ from request to request, or a server may reject the second as a
    // replay.
    EXPECT_NE(seen[0].oauthParameter("oauth_nonce"), seen[1].oauthParameter("oauth_nonce"));
}

struct LeaveCase {
    const char* name;
    // Where the popup is sent once the approval page is open. None of these addresses may count as
    // an approval.
    std::string address;
};

class OAuthClientLeaves : public OAuthClient, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(OAuthClientLeaves, CancelOnceAndCloseThePopup) {
    openApproval();
    popup().navigate(GetParam().address);
    EXPECT_FALSE(popup().showing());
    // A complete approval that arrives after the popup has closed. It must neither revive the
    // log-in nor cause a second cancel.
    popup().navigate(std::string(kCallback) + "?oauth_token=req-token&oauth_verifier=v");
    // Leaves time for an access request to reach the server, so that the count of 0 below means
    // something.
    runtime.runFor(100);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(successes, 0);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(service.count("POST /oauth/access_token"), 0u);
}

// Scheme, host and path have to match as parsed parts. A text search would accept the callback
// address inside another address's query, and a comparison of beginnings would accept
// cb.example.evil. With the right address, the request token must still match and a verifier must
// be present. Each of these ends as a cancel and not as an error.
INSTANTIATE_TEST_SUITE_P(
    Table, OAuthClientLeaves,
    ::testing::Values(LeaveCase{"Refused", std::string(kCallback) + "?denied=req-token"},
                      LeaveCase{"ForeignPage", "https://elsewhere.example/oauth"},
                      LeaveCase{"AnotherRequestToken", std::string(kCallback) + "?oauth_token=other&oauth_verifier=v"},
                      LeaveCase{"NoVerifier", std::string(kCallback) + "?oauth_token=req-token"},
                      LeaveCase{"CallbackInsideAForeignAddress",
                                "https://evil.example/?u=" + std::string(kCallback) + "&oauth_token=req-token"},
                      LeaveCase{"CallbackHostAsSubdomain",
                                "https://cb.example.evil/done?oauth_token=req-token&oauth_verifier=v"},
                      LeaveCase{"AddressThatDoesNotParse", "https://cb.example/do ne?oauth_token=req-token"}),
    [](const ::testing::TestParamInfo<LeaveCase>& info) { return std::string(info.param.name); });

TEST_F(OAuthClient, AConfigurationWithoutSecretFailsAtOnceWithoutIndicator) {
    auto c = config();
    c.secret.clear();
    login(c);
    // The error arrives during the call itself, with no frame in between, and no request follows
    // it.
    EXPECT_EQ(errors, std::vector<std::string>{"Missing API keys"});
    EXPECT_FALSE(runtime.service<nk::ActivityIndicator>().visible());
    runtime.runFor(50);
    EXPECT_TRUE(service.seen().empty());
}

struct TokenFailure {
    const char* name;
    // Method and path of the step that fails. The test also reads from it whether the popup has to
    // be approved first.
    const char* route;
    int status;
    std::string body;
    std::string message;
};

class OAuthClientTokenFailures : public OAuthClient, public ::testing::WithParamInterface<TokenFailure> {};

TEST_P(OAuthClientTokenFailures, GiveTheirMessageAndHideTheIndicator) {
    const TokenFailure& f = GetParam();
    // The row is copied into the handler, which answers later. The other route keeps its normal
    // reply, so a failing access step still gets a good request token.
    service.route(f.route, [f](const Seen&) { return LocalHttpServer::reply(f.status, f.body); });
    login(config());
    // The access token is requested only after an approval. A row that fails at the request token
    // ends without a popup, so waiting for one there would time out.
    if (std::string(f.route).find("access") != std::string::npos) {
        ASSERT_TRUE(frameUntil([&] { return popup().showing().has_value(); }));
        popup().navigate(std::string(kCallback) + "?oauth_token=req-token&oauth_verifier=v");
    }
    ASSERT_TRUE(frameUntil([&] { return ended(); }));
    EXPECT_EQ(errors, std::vector<std::string>{f.message});
    EXPECT_EQ(successes + cancels, 0);
    EXPECT_FALSE(runtime.service<nk::ActivityIndicator>().visible());
}

// A failure status with an empty body prints nil as its content, while an empty answer with status
// 200 leaves the message ending after the colon. Status 200 alone is not enough: an answer without
// oauth_token fails as well.
INSTANTIATE_TEST_SUITE_P(
    Table, OAuthClientTokenFailures,
    ::testing::Values(
        TokenFailure{"RequestTokenRefused", "POST /oauth/request_token", 401, "bad key",
                     "Network error getting Request Token. Status: 401, Content: bad key"},
        TokenFailure{"RequestTokenEmptyFailure", "POST /oauth/request_token", 503, "",
                     "Network error getting Request Token. Status: 503, Content: nil"},
        TokenFailure{"NoRequestToken", "POST /oauth/request_token", 200, "oauth_token_secret=s",
                     "Missing request token in oAuth request. Got: oauth_token_secret=s"},
        TokenFailure{"AccessTokenRefused", "POST /oauth/access_token", 401, "expired",
                     "Network error getting Access Token. Status: 401, Content: expired"},
        TokenFailure{"AccessAnswerEmpty", "POST /oauth/access_token", 200, "",
                     "Request -> Access Token conversion response in unexpect format: "}),
    [](const ::testing::TestParamInfo<TokenFailure>& info) { return std::string(info.param.name); });

class OAuthClientRequests : public OAuthClient {
protected:
    // Empty until the callback has run, which is what the tests wait for.
    std::optional<Values> got;
    // send_request through the module record, as a script calls it.
    void sendRequest(const char* path, const char* method, nk::TablePtr pair, std::optional<double> timeoutMs = {}) {
        // The list holds a name, the path and the method. The parameter, itself a list of name and
        // value, is the optional fourth entry.
        auto values = Table::list({Value("tweet"), Value(path), Value(method)});
        if (pair) values->rawSet(4.0, Value(pair));
        auto input = Table::record({{"key", kKey},
                                    {"secret", kSecret},
                                    {"apiBase", service.base()},
                                    {"access_token", kUserToken},
                                    {"access_token_secret", kUserSecret},
                                    {"values", Value(values)},
                                    {"callback", nk::makeFunction([this](const Values& a) {
                                         // Keeps the arguments as they came, because their number
                                         // is part of what is tested: two on success, three on
                                         // failure.
                                         got = a;
                                         return Values{};
                                     })}});
        if (!timeoutMs) {
            NKRequire::require(TwitterV1::kModulePath)["send_request"].call({Value(input)});
            return;
        }
        // The record above has no time-out field, so a test that needs a short one calls the C++
        // function directly. The three results are packed in the order a script would get them.
        TwitterV1::Request r;
        r.configuration = {kKey, kSecret, kCallback, service.base(), static_cast<long>(*timeoutMs)};
        r.path = path;
        r.method = method;
        r.callback = [this](const Value& a, bool failed, const std::string& t) {
            got = Values{a, Value(failed), Value(t)};
        };
        TwitterV1::sendRequest(r);
    }
};

TEST_F(OAuthClientRequests, AGetCarriesItsParameterInTheQueryAndTheTokenInTheHeaderOnly) {
    sendRequest("account/verify_credentials.json", "GET", Table::list({Value("skip_status"), Value(true)}));
    ASSERT_TRUE(frameUntil([&] { return got.has_value(); }));
    // Success passes the decoded answer and false, without a third value for the text.
    ASSERT_EQ(got->size(), 2u);
    EXPECT_EQ((*got)[0]["screen_name"], Value("demo"));
    EXPECT_EQ((*got)[1], Value(false));
    auto seen = service.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    // The path is given without the API version, which the client puts in front. The value true is
    // written out as text.
    EXPECT_EQ(seen[0].target, "/1.1/account/verify_credentials.json?skip_status=true");
    EXPECT_TRUE(seen[0].signatureValid);
    EXPECT_EQ(seen[0].oauthParameter("oauth_token"), kUserToken);
    EXPECT_EQ(seen[0].target.find(kUserToken), std::string::npos);
}

TEST_F(OAuthClientRequests, AnAnswerThatIsNotJsonGivesAnEmptyRecordAndItsText) {
    // The status is 200, so what makes this a failure is that the body cannot be decoded. The
    // caller still gets a record, an empty one, and can read fields from it without a nil check.
    service.route("POST /1.1/statuses/update.json", [](const Seen&) { return LocalHttpServer::ok("<html>down</html>"); });
    sendRequest("statuses/update.json", "POST", Table::list({Value("status"), Value("Hi & bye")}));
    ASSERT_TRUE(frameUntil([&] { return got.has_value(); }));
    ASSERT_EQ(got->size(), 3u);
    EXPECT_TRUE((*got)[0].isTable() && (*got)[0].asTable()->entries().empty());
    EXPECT_EQ((*got)[1], Value(true));
    EXPECT_EQ((*got)[2], Value("<html>down</html>"));
    auto seen = service.seen();
    ASSERT_EQ(seen.size(), 1u);
    // The ampersand must be encoded as %26, or the form would be split there and the status would
    // end after "Hi".
    EXPECT_EQ(seen[0].body, "status=Hi%20%26%20bye");
    EXPECT_TRUE(seen[0].signatureValid) << "the form body is signed";
}

TEST_F(OAuthClientRequests, AnErrorStatusIsAFailureThatKeepsItsDecodedErrors) {
    service.route("POST /1.1/statuses/update.json",
                  [](const Seen&) { return LocalHttpServer::reply(403, R"({"errors":[{"code":187}]})"); });
    // Without a parameter the list stays at three entries.
    sendRequest("statuses/update.json", "POST", nullptr);
    ASSERT_TRUE(frameUntil([&] { return got.has_value(); }));
    ASSERT_EQ(got->size(), 3u);
    // Lists count from 1, so this is the first error. The decoded record is kept despite the 403,
    // next to the raw text in the third value.
    EXPECT_EQ((*got)[0]["errors"][1.0]["code"], Value(187));
    EXPECT_EQ((*got)[1], Value(true));
    EXPECT_EQ((*got)[2], Value(R"({"errors":[{"code":187}]})"));
}

TEST_F(OAuthClientRequests, ASilentServerTimesOut) {
    service.route("GET /1.1/account/verify_credentials.json", [](const Seen&) { return LocalHttpServer::kSilence; });
    // Gives up after 300 ms, where the usual configuration would wait 20 seconds.
    sendRequest("account/verify_credentials.json", "GET", nullptr, 300);
    ASSERT_TRUE(frameUntil([&] { return got.has_value(); }));
    EXPECT_EQ((*got)[1], Value(true));
    // Only checked for being there, since the wording is not fixed by this test.
    EXPECT_FALSE((*got)[2].asString("").empty()) << "the failure's message";
}

TEST_F(OAuthClientRequests, AnApiBaseThatIsNotHttpsSendsNothing) {
    TwitterV1::Request r;
    r.configuration = {kKey, kSecret, kCallback, "http://api.example/", 1000};
    r.path = "statuses/update.json";
    r.method = "POST";
    r.callback = [this](const Value& a, bool failed, const std::string& t) { got = Values{a, Value(failed), Value(t)}; };
    TwitterV1::sendRequest(r);
    // The refusal comes through the callback like any other failure, so a caller needs no separate
    // path for it.
    ASSERT_TRUE(frameUntil([&] { return got.has_value(); }));
    EXPECT_EQ((*got)[1], Value(true));
    EXPECT_TRUE(service.seen().empty());
    EXPECT_EQ(TwitterV1::apiBaseFault("http://api.example/"), "the API base address is not an https address");
    EXPECT_EQ(TwitterV1::apiBaseFault("https://api.example/"), std::nullopt);
    // An https address can be a fault too: this one has a path after the host and does not end in
    // a slash.
    EXPECT_TRUE(TwitterV1::apiBaseFault("https://api.example/v1"));
}

}  // namespace
