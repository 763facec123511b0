#include <gtest/gtest.h>

#include "engine/net/PercentEncoding.hpp"

namespace {

TEST(PercentEncodingTest, OnlyTheUnreservedBytesPassUnchanged) {
    EXPECT_EQ(nk::percentEncode("azAZ09-_.~"), "azAZ09-_.~");
    EXPECT_EQ(nk::percentEncode("a b&c=d/%+"), "a%20b%26c%3Dd%2F%25%2B");
    EXPECT_EQ(nk::percentEncode("\xC3\xA9\xFF"), "%C3%A9%FF") << "bytes above 127, upper-case digits";
    EXPECT_EQ(nk::percentEncode(std::string("\0\n", 2)), "%00%0A");
}

}  // namespace
