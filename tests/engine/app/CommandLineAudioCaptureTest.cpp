// --audio-capture FILE.wav: where a headless run writes what it mixed.
#include <gtest/gtest.h>

#include "engine/app/CommandLine.hpp"

// The file is the argument after the option. If none follows, parse gives no result and sets
// error; without the option, parsing succeeds and the path stays empty.
TEST(CommandLineAudioCapture, TakesTheFileAndRefusesAMissingOne) {
    std::string error;
    auto c = nk::CommandLine::parse({"--headless", "--audio-capture", "out.wav"}, error);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->audioCapture, "out.wav");
    EXPECT_TRUE(nk::CommandLine::parse({}, error)->audioCapture.empty());
    EXPECT_FALSE(nk::CommandLine::parse({"--audio-capture"}, error));
    EXPECT_EQ(error, "--audio-capture needs a value");
    EXPECT_NE(std::string(nk::CommandLine::usage()).find("[--audio-capture FILE.wav]"), std::string::npos);
}
