// The receipt verifier against a local HTTP server: the forms it posts and
// how it reads the server's answers.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <optional>
#include <thread>

#include "src/StartupFixture.hpp"
#include "engine/core/Error.hpp"
#include "engine/net/Http.hpp"
#include "nkquarnlibrary/NKIAPVerifier.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "support/LocalHttpServer.hpp"

namespace {

using NKStoreBackend::Transaction;
using Server = test_support::LocalHttpServer;

// The body of the one request the server received.
std::string body(Server& server) {
    // Anything but exactly one request gives an empty string, so comparing with an expected form
    // also fails when the form was posted twice.
    auto requests = server.requests();
    return requests.size() == 1 ? Server::bodyOf(requests[0]) : "";
}

// What the verifier's callback reported. The valid member stays an nk::Value so that a test can
// tell nil, an answer without that member, from false.
struct Verdict {
    nk::Value valid;
    bool error;
};

// The form's fields in order, each value decoded.
std::vector<std::pair<std::string, std::string>> decodeForm(const std::string& form) {
    std::vector<std::pair<std::string, std::string>> fields;
    std::size_t at = 0;
    // The bound is inclusive, so an empty form still gives one pair of empty strings and a
    // trailing '&' gives an empty last pair. After the last field, at is size + 1, which ends the
    // loop.
    while (at <= form.size()) {
        std::size_t end = form.find('&', at);
        if (end == std::string::npos) end = form.size();
        std::string pair = form.substr(at, end - at), value;
        // Only the first '=' splits. Without one the value is empty, and substr(0, npos) below
        // takes the whole piece as the name. Names are not decoded.
        std::size_t eq = pair.find('=');
        std::string raw = eq == std::string::npos ? "" : pair.substr(eq + 1);
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '%' && i + 2 < raw.size() + 1) {
                // For "%26" the digits "26" are read in base 16 and give '&'. Adding 2 to i lands
                // on the second digit, and the loop's own step moves past it.
                value += static_cast<char>(std::stoi(raw.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                value += raw[i];
            }
        }
        fields.emplace_back(pair.substr(0, eq), value);
        at = end + 1;
    }
    return fields;
}

// Runs the verifier over real sockets. A test starts a server, points the build at it with build()
// and then calls verify(); build() replaces the settings module, so it has to come before the
// verification.
class Verifier : public startuptest::StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        NKRequire::require("NKConfig");
        runtime.service<nk::Http>().setNetworkEnabled(true);
        // Half of the ten seconds verify() waits, which leaves room for a timed-out request to be
        // reported before the wait gives up.
        runtime.service<nk::Http>().setTimeoutMs(5000);
    }
    // The build's store and its verification address.
    void build(const std::string& store, const std::string& address) {
        auto flags = runtime.global("NKStore").asTable();
        // Writes all three flags, so a store chosen by an earlier call is switched off again. The
        // address goes under the store's own key, for example "amazonURL".
        for (const char* s : {"google", "apple", "amazon"}) flags->set(s, store == s);
        nk::Value settings = nk::Table::record({{store + "URL", address}});
        loader().replaceModule("nkquarnlibrary.NKBuildSettingsInfo", [settings](const std::string&) { return settings; });
    }
    // Verifies and waits for the answer (real time: the request really goes out).
    std::optional<Verdict> verify(const Transaction& t, bool restore = false) {
        // Stays empty when no callback comes before the deadline, which is why the tests assert on
        // the result before they read it.
        std::optional<Verdict> verdict;
        NKIAPVerifier::verifyTransaction(t, restore, [&](const Transaction&, bool, const nk::Value& valid, bool error) {
            verdict = Verdict{valid, error};
        });
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The answer is awaited by running frames, and the short sleep keeps the loop from
        // spinning while the server's thread works.
        while (!verdict && std::chrono::steady_clock::now() < deadline) {
            runtime.frame(10);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return verdict;
    }
public:
    // Public and static because the refusal cases below build their transactions at namespace
    // scope, outside any fixture object.
    static Transaction amazon(const std::string& user, const std::string& token) {
        Transaction t;
        t.state = "purchased";
        t.userId = user;
        t.purchaseToken = token;
        return t;
    }
};

}  // namespace

TEST_F(Verifier, AnAmazonFormIsExactlyUserTokenAndStateAndItsValuesArriveIntact) {
    Server server(Server::always(200, "{\"valid\":true}"));
    build("amazon", server.url("/amazon"));
    // Both values contain the form's own separators. Unescaped, "user&id=1" would read as a field
    // "user" and a second field "id".
    auto verdict = verify(amazon("user&id=1", "a=b&c d"));
    ASSERT_TRUE(verdict);
    EXPECT_EQ(verdict->valid, nk::Value(true));
    EXPECT_FALSE(verdict->error);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].rfind("POST /amazon HTTP/1.1", 0), 0u);
    // The state comes from the restore flag, not from the transaction: it is "purchasing" here
    // although amazon() sets "purchased". A space is written as %20, not as '+'.
    EXPECT_EQ(body(server), "userId=user%26id%3D1&purchaseToken=a%3Db%26c%20d&state=purchasing");
    EXPECT_EQ(decodeForm(body(server)),
              (std::vector<std::pair<std::string, std::string>>{
                  {"userId", "user&id=1"}, {"purchaseToken", "a=b&c d"}, {"state", "purchasing"}}));
}

namespace {

// One server answer and the verdict expected from it; name becomes the suffix of the test's name.
struct AnswerCase {
    const char* name;
    int status;
    const char* body;
    nk::Value valid;
    bool error;
};

class VerifierAnswer : public Verifier, public ::testing::WithParamInterface<AnswerCase> {};

}  // namespace

TEST_P(VerifierAnswer, IsReadAsAVerdictOrAnError) {
    const AnswerCase& c = GetParam();
    Server server(Server::always(c.status, c.body));
    build("amazon", server.url("/amazon"));
    auto verdict = verify(amazon("u", "t"));
    ASSERT_TRUE(verdict);
    EXPECT_EQ(verdict->valid, c.valid);
    EXPECT_EQ(verdict->error, c.error);
}

// A 404 is an error whatever its body says, while a 500 with readable JSON counts as an answer. A
// body that is not JSON, or is JSON null, gives false with an error; an object without "valid"
// gives nil and no error. The names must be unique and may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Answers, VerifierAnswer,
    ::testing::Values(AnswerCase{"Genuine", 200, "{\"valid\":true}", true, false},
                      AnswerCase{"NotGenuine", 200, "{\"valid\":false}", false, false},
                      AnswerCase{"NoValidMemberIsNotGenuineWithoutError", 200, "{\"other\":1}", nk::Value(), false},
                      AnswerCase{"Status404WithJsonIsAnError", 404, "{\"valid\":true}", false, true},
                      AnswerCase{"AnotherStatusWithJsonIsAnAnswer", 500, "{\"valid\":true}", true, false},
                      AnswerCase{"NotJson", 200, "<html>", false, true},
                      AnswerCase{"JsonNull", 200, "null", false, true}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

TEST_F(Verifier, AnUnreachableServerIsAnError) {
    std::string address;
    {
        Server closed(Server::always(200, ""));  // its port is free again once it goes
        address = closed.url("/amazon");
    }
    // The address has the usual form but nothing listens there, so the failure comes from the
    // connection and not from a refused address.
    build("amazon", address);
    auto verdict = verify(amazon("u", "t"));
    ASSERT_TRUE(verdict);
    EXPECT_EQ(verdict->valid, nk::Value(false));
    EXPECT_TRUE(verdict->error);
}

TEST_F(Verifier, AnAppleReceiptInBracketsWithSpacesIsThePlainReceiptAndARestoreSaysSo) {
    Server server(Server::always(200, "{\"valid\":true}"));
    build("apple", server.url("/apple"));
    Transaction bracketed, plain;
    // Brackets, spaces and the line break are dropped, then each pair of digits is upper-cased
    // behind a '%'. The 13 digits give %0A %1B %2C %3D %FF %00, and the odd last 7 stands alone
    // without a '%'.
    bracketed.receipt = "<0a1B 2c3d\n ff00 7>";
    plain.receipt = "0a1B2c3dff007";
    bracketed.productIdentifier = plain.productIdentifier = "com.example.gems 1";
    EXPECT_EQ(NKIAPVerifier::form("apple", bracketed, true), NKIAPVerifier::form("apple", plain, true));
    ASSERT_TRUE(verify(bracketed, true));
    EXPECT_EQ(body(server), "packageName=com.nkquarn.plumesofdorvane&receipt=%0A%1B%2C%3D%FF%007"
                             "&productId=com.example.gems%201&state=restoring");
}

TEST_F(Verifier, AGoogleFormTakesTheMembersOfThePurchasesJsonText) {
    Transaction t;
    // orderId is in the text but not in the form: only packageName, productId and purchaseToken
    // are taken, each value escaped.
    t.originalJson = R"({"orderId":"1","packageName":"com.example","productId":"gems&1","purchaseToken":"x=y"})";
    EXPECT_EQ(NKIAPVerifier::form("google", t, false),
              "packageName=com.example&productId=gems%261&purchaseToken=x%3Dy&state=purchasing");
    // Without purchaseToken the two members that are present are dropped as well, and the form
    // starts with the '&' that precedes the state.
    t.originalJson = R"({"packageName":"com.example","productId":"gems"})";
    EXPECT_EQ(NKIAPVerifier::form("google", t, false), "&state=purchasing") << "a missing member empties the store part";
}

namespace {

// A store, an address and a transaction that the verifier must turn down before anything is sent.
struct RefusalCase {
    const char* name;
    const char* store;
    const char* address;
    Transaction transaction;
};

Transaction withReceipt(const char* receipt) {
    Transaction t;
    t.receipt = receipt;
    return t;
}

class VerifierRefusal : public Verifier, public ::testing::WithParamInterface<RefusalCase> {};

}  // namespace

TEST_P(VerifierRefusal, SendsNoRequest) {
    const RefusalCase& c = GetParam();
    build(c.store, c.address);
    int requests = 0;
    // Stands in for the network and counts what reaches it, so no case depends on the outside
    // world.
    runtime.service<nk::Http>().setResponder([&](const std::string&, const std::string&, const std::string&) {
        ++requests;
        return nk::HttpResponse{};
    });
    // The refusal is thrown by the call itself and not reported through the callback, which is
    // therefore left empty.
    EXPECT_THROW(NKIAPVerifier::verifyTransaction(c.transaction, false, {}), nk::Error);
    // One frame gives a request that was queued in spite of the throw the chance to reach the
    // counter.
    runtime.frame(10);
    EXPECT_EQ(requests, 0);
}

// The first four cases vary the address, the last two the transaction. In LoopbackAsUserInfo the
// text before the '@' is user information and the host is evil.example, so looking for "localhost"
// at the start of the address would not be enough. The ftp case shows that a loopback host does
// not excuse another scheme.
INSTANTIATE_TEST_SUITE_P(
    Refusals, VerifierRefusal,
    ::testing::Values(RefusalCase{"NoAddress", "amazon", "", Verifier::amazon("u", "t")},
                      RefusalCase{"PlainHttp", "amazon", "http://verify.example/amazon", Verifier::amazon("u", "t")},
                      RefusalCase{"AnotherScheme", "amazon", "ftp://127.0.0.1/amazon", Verifier::amazon("u", "t")},
                      RefusalCase{"LoopbackAsUserInfo", "amazon", "http://localhost:80@evil.example/amazon",
                                  Verifier::amazon("u", "t")},
                      RefusalCase{"ReceiptNotHexadecimal", "apple", "https://verify.example/apple", withReceipt("<0a zz>")},
                      RefusalCase{"GooglePurchaseWithoutJsonText", "google", "https://verify.example/google", Transaction{}}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });
