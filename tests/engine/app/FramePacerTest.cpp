// The window's fixed step: real time in, whole frames of the run's clock out.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "engine/app/FramePacer.hpp"

namespace {

struct PacingCase {
    const char* name;
    std::vector<double> elapsed;  // real ms between displayed frames
    std::vector<int> frames;      // frames run at each
};

class Pacing : public ::testing::TestWithParam<PacingCase> {};

TEST_P(Pacing, RunsWholeFramesForTheRealTimeThatPassed) {
    nk::FramePacer pacer;
    std::vector<int> frames;
    for (double ms : GetParam().elapsed) frames.push_back(pacer.framesFor(ms));
    EXPECT_EQ(frames, GetParam().frames);
}

constexpr double kFrame = nk::FramePacer::kFrameMs;

INSTANTIATE_TEST_SUITE_P(
    Cases, Pacing,
    ::testing::Values(PacingCase{"sixtyHertzDisplay", {0, kFrame, kFrame, kFrame}, {1, 1, 1, 1}},
                      PacingCase{"hundredTwentyHertzDisplay", {0, kFrame / 2, kFrame / 2, kFrame / 2, kFrame / 2}, {1, 0, 1, 0, 1}},
                      PacingCase{"aSlowFrameIsCaughtUp", {0, 3 * kFrame, kFrame}, {1, 3, 1}},
                      // A stall runs a few frames, then the run goes on from there.
                      PacingCase{"aStallIsNotRacedBack", {0, 1000, kFrame, kFrame}, {1, 4, 1, 1}},
                      PacingCase{"aClockThatWentBackRunsNothing", {0, -50, kFrame}, {1, 0, 1}}),
    [](const ::testing::TestParamInfo<PacingCase>& info) { return std::string(info.param.name); });

TEST(Pacing, TheNextFrameIsDueWhenTheAccountHoldsOne) {
    nk::FramePacer pacer;
    EXPECT_EQ(pacer.framesFor(0), 1);
    EXPECT_DOUBLE_EQ(pacer.untilNextFrameMs(), kFrame);
    EXPECT_EQ(pacer.framesFor(kFrame / 4), 0);
    EXPECT_DOUBLE_EQ(pacer.untilNextFrameMs(), kFrame * 3 / 4);
}

}  // namespace
