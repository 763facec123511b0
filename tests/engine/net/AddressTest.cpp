// Addresses are parsed part by part, so the https rule and its loopback
// exception see the host a request would really go to.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/net/Address.hpp"

namespace {

struct SecureCase {
    const char* name;
    const char* address;
    const char* fault;  // nullptr: accepted
};

class SecureAddress : public ::testing::TestWithParam<SecureCase> {};

TEST_P(SecureAddress, FollowsTheHttpsRule) {
    const SecureCase& c = GetParam();
    std::optional<std::string> fault = nk::secureAddressFault(c.address);
    if (c.fault) {
        EXPECT_EQ(fault, std::string(c.fault)) << c.address;
    } else {
        EXPECT_EQ(fault, std::nullopt) << c.address;
    }
}

constexpr const char* kNotHttps = "is not an https address";
constexpr const char* kUserInfo = "carries user info";
constexpr const char* kNoAddress = "is not a web address";

INSTANTIATE_TEST_SUITE_P(
    Table, SecureAddress,
    ::testing::Values(SecureCase{"Https", "https://verify.example/apple", nullptr},
                      SecureCase{"HttpsWithPortQueryAndFragment", "https://verify.example:8443/a?b=c#d", nullptr},
                      SecureCase{"SchemeAndHostInCapitals", "HTTPS://Verify.Example/apple", nullptr},
                      SecureCase{"HttpOnTheLoopbackAddress", "http://127.0.0.1:8080/apple", nullptr},
                      SecureCase{"HttpOnLocalhost", "http://localhost/apple", nullptr},
                      SecureCase{"HttpOnLocalhostWithoutPath", "http://localhost", nullptr},
                      SecureCase{"HttpOnTheIpv6Loopback", "http://[::1]:9/apple", nullptr},
                      SecureCase{"PlainHttp", "http://verify.example/apple", kNotHttps},
                      SecureCase{"LoopbackAsUserInfo", "http://localhost:80@evil.example/", kUserInfo},
                      SecureCase{"LoopbackAsUserName", "http://127.0.0.1@evil.example/", kUserInfo},
                      SecureCase{"UserInfoOnHttps", "https://user:secret@verify.example/", kUserInfo},
                      SecureCase{"UserInfoOnTheLoopback", "http://user@localhost/", kUserInfo},
                      SecureCase{"LoopbackAsSubdomain", "http://127.0.0.1.evil.example/apple", kNotHttps},
                      SecureCase{"LocalhostAsSubdomain", "http://localhost.evil.example/", kNotHttps},
                      SecureCase{"OtherLoopbackSpelling", "http://0x7f.1/", kNotHttps},
                      SecureCase{"BackslashBeforeTheHost", "http://localhost\\@evil.example/", kNoAddress},
                      SecureCase{"PercentInTheHost", "https://evil%2eexample/", kNoAddress},
                      SecureCase{"TwoAtSigns", "http://a@b@localhost/", kNoAddress},
                      SecureCase{"SpaceInThePath", "https://verify.example/a b", kNoAddress},
                      SecureCase{"PortNotANumber", "http://localhost:eighty/", kNoAddress},
                      SecureCase{"PortTooLarge", "http://localhost:65536/", kNoAddress},
                      SecureCase{"EmptyPort", "http://localhost:/", kNoAddress},
                      SecureCase{"NoHost", "https://", kNoAddress},
                      SecureCase{"NoAuthority", "file:///etc/passwd", kNoAddress},
                      SecureCase{"NoScheme", "//localhost/", kNoAddress},
                      SecureCase{"UnclosedIpv6Literal", "http://[::1/", kNoAddress},
                      SecureCase{"Ipv6ZoneOrGarbage", "http://[::1%25eth0]/", kNoAddress},
                      SecureCase{"OtherScheme", "ftp://127.0.0.1/amazon", kNotHttps}),
    [](const ::testing::TestParamInfo<SecureCase>& info) { return std::string(info.param.name); });

TEST(ParseAddress, SplitsEveryPart) {
    auto a = nk::parseAddress("HTTP://me:pw@[::1]:8080/p/a?q=1#f");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->scheme, "http");
    EXPECT_TRUE(a->hasUserInfo);
    EXPECT_EQ(a->userInfo, "me:pw");
    EXPECT_EQ(a->host, "[::1]");
    EXPECT_EQ(a->port, 8080);
    EXPECT_EQ(a->rest, "/p/a?q=1#f");

    auto plain = nk::parseAddress("https://verify.example");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->hasUserInfo);
    EXPECT_EQ(plain->host, "verify.example");
    EXPECT_EQ(plain->port, std::nullopt);
    EXPECT_EQ(plain->rest, "");
}

}  // namespace

namespace {

struct PartsCase {
    const char* name;
    const char* address;
    int port;  // the effective one
    const char* path;
    std::vector<std::string> segments;
    std::optional<std::string> query;
    nk::FormItems queryItems;
};

class AddressParts : public ::testing::TestWithParam<PartsCase> {};

TEST_P(AddressParts, SplitsPathAndQuery) {
    const PartsCase& c = GetParam();
    auto a = nk::parseAddress(c.address);
    ASSERT_TRUE(a) << c.address;
    EXPECT_EQ(a->effectivePort(), c.port);
    EXPECT_EQ(a->path, c.path);
    EXPECT_EQ(a->segments(), c.segments);
    EXPECT_EQ(a->query, c.query);
    EXPECT_EQ(a->queryItems(), c.queryItems);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AddressParts,
    ::testing::Values(
        PartsCase{"HttpsDefaultPort", "https://api.example/1.1/a.json", 443, "/1.1/a.json", {"1.1", "a.json"}, {}, {}},
        PartsCase{"HttpDefaultPort", "http://api.example/", 80, "/", {""}, {}, {}},
        PartsCase{"WrittenPort", "http://127.0.0.1:8080/cb", 8080, "/cb", {"cb"}, {}, {}},
        PartsCase{"EmptyPathWithQuery", "https://cb.example?x=1", 443, "", {}, "x=1", {{"x", "1"}}},
        PartsCase{"EmptyPathAndNoQuery", "https://cb.example", 443, "", {}, {}, {}},
        PartsCase{"RepeatedQueryNames", "https://cb.example/p?a=1&a=2&b", 443, "/p", {"p"}, "a=1&a=2&b",
                  {{"a", "1"}, {"a", "2"}, {"b", ""}}},
        PartsCase{"EscapesDecoded", "https://cb.example/a%20b/c?n%3D=v%26w#frag", 443, "/a%20b/c", {"a b", "c"},
                  "n%3D=v%26w", {{"n=", "v&w"}}},
        PartsCase{"TrailingSlash", "https://cb.example/a/", 443, "/a/", {"a", ""}, {}, {}}),
    [](const ::testing::TestParamInfo<PartsCase>& info) { return std::string(info.param.name); });

TEST(SameEndpoint, ComparesSchemeHostPortAndPathNotQuery) {
    auto same = [](const char* a, const char* b) { return nk::sameEndpoint(*nk::parseAddress(a), *nk::parseAddress(b)); };
    EXPECT_TRUE(same("https://cb.example/done", "HTTPS://CB.example:443/done?oauth_token=t"));
    EXPECT_TRUE(same("https://cb.example", "https://cb.example/"));
    EXPECT_FALSE(same("https://cb.example/done", "http://cb.example/done"));
    EXPECT_FALSE(same("https://cb.example/done", "https://cb.example.evil/done"));
    EXPECT_FALSE(same("https://cb.example/done", "https://cb.example:8443/done"));
    EXPECT_FALSE(same("https://cb.example/done", "https://cb.example/done/more"));
    EXPECT_FALSE(same("https://cb.example/done", "https://evil.example/https://cb.example/done"));
    EXPECT_FALSE(same("https://cb.example/a/b", "https://cb.example/a%2Fb"));
}

}  // namespace
