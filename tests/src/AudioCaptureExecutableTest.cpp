// The game's executable writing what it mixed: the home screen's music after
// the loading content, and silence when the music switch is stored off.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/audio/WavFile.hpp"
#include "support/ToneFile.hpp"

namespace {

namespace fs = std::filesystem;

fs::path freshDir(const std::string& name) {
    auto dir = fs::temp_directory_path() / ("plumes-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "docs");
    return dir;
}

// The capture of an 8-second headless run with these documents.
std::optional<nk::PcmSound> capture(const fs::path& dir) {
    std::string cmd = std::string(PLUMES_GAME_EXECUTABLE) + " --headless --run-for 8000 --documents " +
                      (dir / "docs").string() + " --audio-capture " + (dir / "a.wav").string() + " >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) return std::nullopt;
    return nk::readWav(dir / "a.wav");
}

TEST(AudioCapture, TheHomeScreensMusicFollowsTheLoadingContent) {
    auto dir = freshDir("capture-music");
    auto wav = capture(dir);
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->rate, 44100);
    EXPECT_EQ(wav->channels, 2);
    std::size_t frames = wav->samples.size() / 2;
    EXPECT_EQ(frames, testsupport::framesAt(8000));
    EXPECT_EQ(testsupport::peak(wav->samples, 0, testsupport::framesAt(1000)), 0) << "the loading content is silent";
    EXPECT_GT(testsupport::peak(wav->samples, testsupport::framesAt(6000), frames), 5000);
    fs::remove_all(dir);
}

TEST(AudioCapture, AStoredMusicSwitchOffLeavesTheRunSilent) {
    auto dir = freshDir("capture-silent");
    std::ofstream(dir / "docs" / "NKSettingsFile.json") << R"({"kNKBgmEnabled": false})";
    auto wav = capture(dir);
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->samples.size() / 2, testsupport::framesAt(8000));
    EXPECT_EQ(testsupport::peak(wav->samples, 0, wav->samples.size() / 2), 0);
    fs::remove_all(dir);
}

}  // namespace
