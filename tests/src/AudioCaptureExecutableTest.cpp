// The game's executable writing what it mixed: the home screen's music after
// the loading content, silence when the music switch is stored off, and in a
// window the same music pulled by an audio device (SDL's file-writing driver).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/WavFile.hpp"
#include "support/ToneFile.hpp"
#include "support/VirtualDisplay.hpp"

namespace {

namespace fs = std::filesystem;

// The process id keeps test processes running side by side out of each other's directories. "docs"
// is made here because a test may put a settings file there before the run.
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
    // A run that ends with a status other than 0 yields no sound, and the callers' ASSERT_TRUE
    // stops before the pointer is used.
    if (std::system(cmd.c_str()) != 0) return std::nullopt;
    return nk::readWav(dir / "a.wav");
}

TEST(AudioCapture, TheHomeScreensMusicFollowsTheLoadingContent) {
    auto dir = freshDir("capture-music");
    auto wav = capture(dir);
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->rate, 44100);
    EXPECT_EQ(wav->channels, 2);
    // The samples are interleaved, two to a frame, and peak() is given frame positions rather than
    // sample positions.
    std::size_t frames = wav->samples.size() / 2;
    // The capture covers the whole run: 8 seconds at 44100 frames a second are 352800 frames.
    EXPECT_EQ(frames, testsupport::framesAt(8000));
    EXPECT_EQ(testsupport::peak(wav->samples, 0, testsupport::framesAt(1000)), 0) << "the loading content is silent";
    // The time between 1 and 6 seconds is left unchecked, so the moment the music sets in may
    // shift a little without failing the test.
    EXPECT_GT(testsupport::peak(wav->samples, testsupport::framesAt(6000), frames), 5000);
    fs::remove_all(dir);
}

TEST(AudioCapture, AStoredMusicSwitchOffLeavesTheRunSilent) {
    auto dir = freshDir("capture-silent");
    // The switch has to be on disk before the game starts, so it is written ahead of capture().
    std::ofstream(dir / "docs" / "NKSettingsFile.json") << R"({"kNKBgmEnabled": false})";
    auto wav = capture(dir);
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->samples.size() / 2, testsupport::framesAt(8000));
    // Exact zero over the full length, so music that is merely turned down would fail.
    EXPECT_EQ(testsupport::peak(wav->samples, 0, wav->samples.size() / 2), 0);
    fs::remove_all(dir);
}

TEST(AudioDeviceWindow, AWindowRunsDevicePullsTheHomeScreensMusic) {
    if (!testsupport::onPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
    testsupport::VirtualDisplay x;
    ASSERT_TRUE(x.start()) << "Xvfb did not start";
    auto dir = freshDir("audio-device");
    auto raw = dir / "device.raw";
    // The assignments in front of the command apply to the game's process alone. Its error stream
    // is joined to the output so that the search for "no audio device" below sees both.
    std::string cmd = "DISPLAY=" + x.name() + " SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" +
                      raw.string() + " " + PLUMES_GAME_EXECUTABLE + " --run-for 8000 --documents " +
                      (dir / "docs").string() + " 2>&1";
    std::string output;
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[512];
    while (fgets(buf, sizeof buf, p)) output += buf;
    // Waits for the game to end, so the raw file is finished before it is read.
    ASSERT_EQ(pclose(p), 0) << output;
    EXPECT_EQ(output.find("no audio device"), std::string::npos) << output;
    // The driver writes the device's 16-bit stereo frames as they are pulled.
    std::ifstream in(raw, std::ios::binary);
    // Holds single samples, two for each stereo frame, hence the doubling and halving below.
    std::vector<std::int16_t> frames;
    std::int16_t sample;
    while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) frames.push_back(sample);
    // Only a lower bound of one second, as the amount a device pulls is not fixed like the length
    // of a headless capture.
    ASSERT_GT(frames.size(), 2 * testsupport::framesAt(1000));
    EXPECT_GT(testsupport::peak(frames, 0, frames.size() / 2), 5000);
    fs::remove_all(dir);
}

}  // namespace
