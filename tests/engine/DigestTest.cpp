#include <gtest/gtest.h>

#include "engine/core/Digest.hpp"

namespace {

TEST(Digest, Sha1IsTheStandardDigestInLowerCaseHex) {
    EXPECT_EQ(nk::digest::sha1Hex(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(nk::digest::sha1Hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(nk::digest::sha1Hex(std::string("a\0b", 3)), nk::digest::sha1Hex(std::string("a\0b", 3)));
    EXPECT_NE(nk::digest::sha1Hex(std::string("a\0b", 3)), nk::digest::sha1Hex("a"));
}

TEST(Digest, ConstantTimeComparisonComparesWholeTexts) {
    EXPECT_TRUE(nk::digest::equalInConstantTime("", ""));
    EXPECT_TRUE(nk::digest::equalInConstantTime("abc", "abc"));
    EXPECT_FALSE(nk::digest::equalInConstantTime("abc", "abd"));
    EXPECT_FALSE(nk::digest::equalInConstantTime("abc", "ab"));
    EXPECT_FALSE(nk::digest::equalInConstantTime(std::string("a\0c", 3), std::string("a\0d", 3)));
}

}  // namespace
