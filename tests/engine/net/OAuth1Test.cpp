// OAuth 1.0a signatures as RFC 5849 computes them, and signed requests that
// carry every protocol parameter in the Authorization header only.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/net/OAuth1.hpp"

namespace {

using nk::FormItems;

// RFC 5849, section 3.4.1.1: the request's query, body and protocol parameters.
TEST(OAuth1, BaseStringOfTheSpecificationsExample) {
    auto address = nk::parseAddress("http://example.com/request?b5=%3D%253D&a3=a&c%40=&a2=r%20b");
    ASSERT_TRUE(address);
    FormItems parameters = *nk::formDecode("c2&a3=2+q");
    FormItems protocol{{"oauth_consumer_key", "9djdj82h48djs9d2"},
                       {"oauth_token", "kkk9d7dh3k39sjv7"},
                       {"oauth_signature_method", "HMAC-SHA1"},
                       {"oauth_timestamp", "137131201"},
                       {"oauth_nonce", "7d8f3e4a"}};
    parameters.insert(parameters.end(), protocol.begin(), protocol.end());
    EXPECT_EQ(nk::oauth1::baseString("POST", *address, parameters),
              "POST&http%3A%2F%2Fexample.com%2Frequest&a2%3Dr%2520b%26a3%3D2%2520q%26a3%3Da%26b5%3D%253D%25253D%26c%2540%3D"
              "%26c2%3D%26oauth_consumer_key%3D9djdj82h48djs9d2%26oauth_nonce%3D7d8f3e4a%26oauth_signature_method%3DHMAC-"
              "SHA1%26oauth_timestamp%3D137131201%26oauth_token%3Dkkk9d7dh3k39sjv7");
}

// RFC 5849, section 1.2: the temporary-credentials request and its signature.
TEST(OAuth1, SignatureOfTheSpecificationsTemporaryCredentialsRequest) {
    auto address = nk::parseAddress("https://photos.example.net/initiate");
    ASSERT_TRUE(address);
    FormItems protocol{{"oauth_consumer_key", "dpf43f3p2l4k3l03"},
                       {"oauth_signature_method", "HMAC-SHA1"},
                       {"oauth_timestamp", "137131200"},
                       {"oauth_nonce", "wIjqoS"},
                       {"oauth_callback", "http://printer.example.com/ready"}};
    std::string base = nk::oauth1::baseString("POST", *address, protocol);
    EXPECT_EQ(base,
              "POST&https%3A%2F%2Fphotos.example.net%2Finitiate&oauth_callback%3Dhttp%253A%252F%252Fprinter.example.com%"
              "252Fready%26oauth_consumer_key%3Ddpf43f3p2l4k3l03%26oauth_nonce%3DwIjqoS%26oauth_signature_method%3DHMAC-"
              "SHA1%26oauth_timestamp%3D137131200");
    EXPECT_EQ(nk::oauth1::signature(base, "kd94hf93k423kf44", ""), "74KNZJeDHnMBp0EMJ9ZHt/XKycU=");
}

TEST(OAuth1, BaseStringDropsTheDefaultPortAndKeepsAnother) {
    FormItems none;
    EXPECT_EQ(nk::oauth1::baseString("get", *nk::parseAddress("HTTPS://Api.Example:443"), none),
              "GET&https%3A%2F%2Fapi.example%2F&");
    EXPECT_EQ(nk::oauth1::baseString("GET", *nk::parseAddress("http://127.0.0.1:8080/a#f"), none),
              "GET&http%3A%2F%2F127.0.0.1%3A8080%2Fa&");
}

nk::oauth1::Credentials credentials() { return {"ckey", "csecret", "utoken", "usecret"}; }
nk::oauth1::Signing signing() { return {"0123abcd", 1700000000, {}}; }

const nk::HttpHeader* header(const nk::HttpRequest& r, const std::string& name) {
    auto it = std::find_if(r.headers.begin(), r.headers.end(), [&](const nk::HttpHeader& h) { return h.name == name; });
    return it == r.headers.end() ? nullptr : &*it;
}

TEST(OAuth1, AGetCarriesItsParametersInTheQueryAndTheProtocolInTheHeader) {
    auto r = nk::oauth1::signedRequest("GET", "https://api.example/1.1/account/verify_credentials.json",
                                       {{"skip_status", "true"}}, credentials(), signing());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->url, "https://api.example/1.1/account/verify_credentials.json?skip_status=true");
    EXPECT_EQ(r->body, "");
    const nk::HttpHeader* auth = header(*r, "Authorization");
    ASSERT_TRUE(auth);
    std::string base = nk::oauth1::baseString(
        "GET", *nk::parseAddress(r->url),
        {{"oauth_consumer_key", "ckey"}, {"oauth_nonce", "0123abcd"}, {"oauth_signature_method", "HMAC-SHA1"},
         {"oauth_timestamp", "1700000000"}, {"oauth_token", "utoken"}, {"oauth_version", "1.0"}});
    std::string expected = nk::oauth1::authorizationHeader(
        {{"oauth_consumer_key", "ckey"}, {"oauth_nonce", "0123abcd"}, {"oauth_signature_method", "HMAC-SHA1"},
         {"oauth_timestamp", "1700000000"}, {"oauth_token", "utoken"}, {"oauth_version", "1.0"},
         {"oauth_signature", nk::oauth1::signature(base, "csecret", "usecret")}});
    EXPECT_EQ(auth->value, expected);
    EXPECT_EQ(r->url.find("oauth"), std::string::npos) << "no protocol parameter in the address";
    EXPECT_EQ(header(*r, "Content-Type"), nullptr);
}

TEST(OAuth1, APostCarriesAFormBodyAndNoSecret) {
    nk::oauth1::Signing s = signing();
    s.extra = {{"oauth_verifier", "v&1"}};
    auto r = nk::oauth1::signedRequest("POST", "https://api.example/1.1/statuses/update.json",
                                       {{"status", "Hi there & more"}}, credentials(), s);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->url, "https://api.example/1.1/statuses/update.json");
    EXPECT_EQ(r->body, "status=Hi%20there%20%26%20more");
    ASSERT_TRUE(header(*r, "Content-Type"));
    EXPECT_EQ(header(*r, "Content-Type")->value, "application/x-www-form-urlencoded");
    const std::string& auth = header(*r, "Authorization")->value;
    EXPECT_EQ(auth.rfind("OAuth oauth_verifier=\"v%261\", oauth_consumer_key=\"ckey\"", 0), 0u) << auth;
    EXPECT_NE(auth.find("oauth_signature=\""), std::string::npos);
    for (const char* secret : {"csecret", "usecret"}) {
        EXPECT_EQ(auth.find(secret), std::string::npos);
        EXPECT_EQ(r->body.find(secret), std::string::npos);
    }
    EXPECT_FALSE(nk::oauth1::signedRequest("POST", "not an address", {}, credentials(), s));
}

TEST(OAuth1, NoncesAreThirtyTwoHexDigitsAndDiffer) {
    std::string a = nk::oauth1::makeNonce(), b = nk::oauth1::makeNonce();
    EXPECT_EQ(a.size(), 32u);
    EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(a, b);
}

}  // namespace
