#include <gtest/gtest.h>

#include "engine/net/PercentEncoding.hpp"

namespace {

TEST(PercentEncodingTest, OnlyTheUnreservedBytesPassUnchanged) {
    EXPECT_EQ(nk::percentEncode("azAZ09-_.~"), "azAZ09-_.~");
    EXPECT_EQ(nk::percentEncode("a b&c=d/%+"), "a%20b%26c%3Dd%2F%25%2B");
    EXPECT_EQ(nk::percentEncode("\xC3\xA9\xFF"), "%C3%A9%FF") << "bytes above 127, upper-case digits";
    EXPECT_EQ(nk::percentEncode(std::string("\0\n", 2)), "%00%0A");
}

struct CodingCase {
    const char* name;
    std::string text;
    const char* encoded;
};

class PercentCoding : public ::testing::TestWithParam<CodingCase> {};

TEST_P(PercentCoding, EncodesAndDecodesBack) {
    const CodingCase& c = GetParam();
    EXPECT_EQ(nk::percentEncode(c.text), c.encoded);
    EXPECT_EQ(nk::percentDecode(c.encoded), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PercentCoding,
    ::testing::Values(CodingCase{"GeneralDelimiters", ":/?#[]@", "%3A%2F%3F%23%5B%5D%40"},
                      CodingCase{"SubDelimiters", "!$&'()*+,;=", "%21%24%26%27%28%29%2A%2B%2C%3B%3D"},
                      CodingCase{"Space", "a b", "a%20b"},
                      CodingCase{"Tilde", "~user", "~user"},
                      CodingCase{"TwoByteCharacter", "caf\xC3\xA9", "caf%C3%A9"},
                      CodingCase{"PercentSign", "100%", "100%25"},
                      CodingCase{"Empty", "", ""}),
    [](const ::testing::TestParamInfo<CodingCase>& info) { return std::string(info.param.name); });

TEST(PercentDecoding, TakesEitherCaseAndRefusesAMalformedEscape) {
    EXPECT_EQ(nk::percentDecode("%c3%A9"), "\xC3\xA9");
    EXPECT_EQ(nk::percentDecode("a+b"), "a+b") << "a plus is a plus outside forms";
    for (const char* bad : {"%", "%4", "a%4", "%G1", "%1G", "%%41", "100%-"}) {
        EXPECT_EQ(nk::percentDecode(bad), std::nullopt) << bad;
    }
}

TEST(FormCoding, EncodesPairsAndDecodesThemInOrder) {
    EXPECT_EQ(nk::formEncode({{"status", "Hello, world & more"}, {"a=b", ""}}),
              "status=Hello%2C%20world%20%26%20more&a%3Db=");
    auto items = nk::formDecode("b=2&a=1&&b=3&flag&sp=a+b%2Bc&empty=");
    ASSERT_TRUE(items);
    nk::FormItems expected{{"b", "2"}, {"a", "1"}, {"b", "3"}, {"flag", ""}, {"sp", "a b+c"}, {"empty", ""}};
    EXPECT_EQ(*items, expected) << "repeated names kept in order, an empty item skipped, + is a space";
    EXPECT_EQ(nk::formDecode("a=%zz"), std::nullopt);
    EXPECT_EQ(nk::formDecode(""), nk::FormItems{});
}

}  // namespace
