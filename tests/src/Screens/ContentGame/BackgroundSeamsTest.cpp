// The scrolling background drawn headless has no seams: in 60 consecutive
// frames of level 1 and of the intro, no pixel column of the sky or of the
// ground is darker than both its neighbours down most of the band, as a gap
// between two repeated strips would be. (A gap showed where strips met at a
// fractional pixel.)
#include <gtest/gtest.h>

#include <string>

#include "Configs/FirstPlayLevelConfig.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "src/Screens/ContentGame/GameRunFixture.hpp"

namespace {

struct Band {
    const char* name;
    int top, bottom;  // rows, clear of the HUD
};
constexpr Band kBands[] = {{"sky", 48, 130}, {"ground", 262, 318}};
// A column this much darker (sum of the channels) than both neighbours, in
// this share of a band's rows, is a seam; objects flying past cover too few rows.
constexpr int kTolerance = 12;
constexpr double kSeamShare = 0.7;

int brightness(std::uint32_t argb) { return ((argb >> 16) & 0xff) + ((argb >> 8) & 0xff) + (argb & 0xff); }

// The columns of `band` that look like a seam in `frame`.
std::string seams(const nk::Bitmap& frame, const Band& band) {
    std::string found;
    for (int x = 1; x + 1 < frame.width(); ++x) {
        int dark = 0;
        for (int y = band.top; y < band.bottom; ++y) {
            int here = brightness(frame.pixel(x, y));
            if (here + kTolerance < brightness(frame.pixel(x - 1, y)) &&
                here + kTolerance < brightness(frame.pixel(x + 1, y)))
                ++dark;
        }
        if (dark >= kSeamShare * (band.bottom - band.top)) found += " " + std::to_string(x);
    }
    return found;
}

struct SeamCase {
    const char* name;
    bool intro;
};

class BackgroundSeams : public gametest::GameRunFixture, public ::testing::WithParamInterface<SeamCase> {};

TEST_P(BackgroundSeams, NoColumnOfTheSkyOrTheGroundIsAGap) {
    auto level = GetParam().intro ? NKRequire::require(FirstPlayLevelConfig::kModulePath).asTable() : level1();
    auto game = push(level);
    ASSERT_TRUE(game);
    firstTouch();
    run(1000);
    auto& renderer = runtime.service<nk::Renderer>();
    for (int frame = 0; frame < 60; ++frame) {
        runtime.frame(kFrameMs);
        auto shot = renderer.capture();
        ASSERT_TRUE(shot);
        for (const Band& band : kBands) {
            std::string columns = seams(*shot, band);
            EXPECT_TRUE(columns.empty()) << "frame " << frame << ", " << band.name << ": columns" << columns;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, BackgroundSeams,
                         ::testing::Values(SeamCase{"LevelOne", false}, SeamCase{"Intro", true}),
                         [](const ::testing::TestParamInfo<SeamCase>& info) { return std::string(info.param.name); });

}  // namespace
