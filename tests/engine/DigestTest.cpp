/*
 * Checks the digest helpers against known results: SHA-1, HMAC-SHA1, the base64 and hex writers,
 * the constant-time comparison and the random byte source. Inputs and raw digests travel as
 * std::string holding arbitrary bytes, so several cases contain a zero byte to show that nothing
 * stops there. The HMAC cases come from a parameter table and pass through the hex writer before
 * they are compared, so a fault in that writer would fail them too.
 */
#include <gtest/gtest.h>

#include "engine/core/Digest.hpp"

namespace {

TEST(Digest, Sha1IsTheStandardDigestInLowerCaseHex) {
    EXPECT_EQ(nk::digest::sha1Hex(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(nk::digest::sha1Hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(nk::digest::sha1Hex(std::string("a\0b", 3)), nk::digest::sha1Hex(std::string("a\0b", 3)));
    // The length 3 is given because a plain literal would end at the zero byte. A digest that
    // stopped there would equal that of "a".
    EXPECT_NE(nk::digest::sha1Hex(std::string("a\0b", 3)), nk::digest::sha1Hex("a"));
}

TEST(Digest, ConstantTimeComparisonComparesWholeTexts) {
    EXPECT_TRUE(nk::digest::equalInConstantTime("", ""));
    EXPECT_TRUE(nk::digest::equalInConstantTime("abc", "abc"));
    EXPECT_FALSE(nk::digest::equalInConstantTime("abc", "abd"));
    // A text that is a prefix of the other must not count as equal.
    EXPECT_FALSE(nk::digest::equalInConstantTime("abc", "ab"));
    // The texts differ after the zero byte, so a comparison ending at it would wrongly answer
    // true.
    EXPECT_FALSE(nk::digest::equalInConstantTime(std::string("a\0c", 3), std::string("a\0d", 3)));
}

}  // namespace

namespace {

// Key and text are std::string so that they can hold any byte; the digest is lower-case hex.
struct HmacCase {
    const char* name;
    std::string key, text;
    const char* digest;
};

class HmacSha1 : public ::testing::TestWithParam<HmacCase> {};

TEST_P(HmacSha1, GivesTheReferenceDigest) {
    const HmacCase& c = GetParam();
    EXPECT_EQ(nk::digest::hex(nk::digest::hmacSha1(c.key, c.text)), c.digest);
}

// Both ends are included: counting(1, 25) gives the 25 bytes 0x01 to 0x19.
std::string counting(int from, int to) {
    std::string out;
    for (int i = from; i <= to; ++i) out += static_cast<char>(i);
    return out;
}

// RFC 2202, section 3: the seven test cases of HMAC-SHA1.
INSTANTIATE_TEST_SUITE_P(
    Rfc2202, HmacSha1,
    ::testing::Values(
        HmacCase{"Case1", std::string(20, '\x0b'), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
        HmacCase{"Case2", "Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        HmacCase{"Case3", std::string(20, '\xaa'), std::string(50, '\xdd'), "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
        HmacCase{"Case4", counting(1, 25), std::string(50, '\xcd'), "4c9007f4026250c6bc8414f9bf50c86c2d7235da"},
        HmacCase{"Case5", std::string(20, '\x0c'), "Test With Truncation", "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04"},
        HmacCase{"Case6", std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
                 "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
        HmacCase{"Case7", std::string(80, '\xaa'),
                 "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
                 "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"}),
    [](const ::testing::TestParamInfo<HmacCase>& info) { return std::string(info.param.name); });

// Three bytes make four base64 characters, and "=" fills up a shorter last group. The bytes ff fe
// 00 split into the six-bit values 63, 63, 56 and 0, written "//4A". Hex keeps leading zeros, so
// 0f stays two digits.
TEST(Digest, Base64PadsAndHexWritesTwoDigitsABytes) {
    EXPECT_EQ(nk::digest::base64(""), "");
    EXPECT_EQ(nk::digest::base64("f"), "Zg==");
    EXPECT_EQ(nk::digest::base64("fo"), "Zm8=");
    EXPECT_EQ(nk::digest::base64("foo"), "Zm9v");
    EXPECT_EQ(nk::digest::base64(std::string("\xff\xfe\x00", 3)), "//4A");
    EXPECT_EQ(nk::digest::hex(std::string("\x00\x0f\xa0", 3)), "000fa0");
}

TEST(Digest, SecureRandomBytesHaveTheLengthAskedAndDiffer) {
    EXPECT_EQ(nk::digest::secureRandomBytes(0), "");
    // Equal draws would happen by chance once in 2^256, so a failure here points to a repeating
    // source.
    std::string a = nk::digest::secureRandomBytes(32), b = nk::digest::secureRandomBytes(32);
    EXPECT_EQ(a.size(), 32u);
    EXPECT_NE(a, b) << "two draws of 256 bits";
}

}  // namespace
