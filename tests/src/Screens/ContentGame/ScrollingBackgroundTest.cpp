/*
 * Checks how the background's strips scroll by starting one, sending it scrollTimeChanged and
 * reading each strip's fillX after the test runtime has run for some time. fillX is a fraction of
 * the image width and falls as the strip moves, so the helpers turn it into points per millisecond
 * before strips are compared. A background has to be placed and started before it reacts to a
 * scroll time. The last cases cover pausing, stopping and a style that does not exist.
 */
#include "Screens/ContentGame/ScrollingBackground.hpp"

#include <gtest/gtest.h>

#include "engine/core/Error.hpp"
#include "src/Screens/ContentGame/BattlefieldFixture.hpp"

namespace {

using ContentGame::ScrollingBackground;

class ScrollingBackgroundTest : public battlefieldtest::BattlefieldFixture {
protected:
    // Only creates, places and starts: the strips have no speed until a test sends
    // scrollTimeChanged.
    std::shared_ptr<ScrollingBackground> started(const std::string& style) {
        auto bg = ScrollingBackground::create(style);
        nk::place(nullptr, bg);
        bg->gameObject_start();
        return bg;
    }
    static double offset(const ScrollingBackground::Strip& s) {
        double v = 0;
        s.rect->getNumber("fillX", v);
        return v;
    }
    // Content points per millisecond that a strip has moved over `ms`.
    static double speed(const ScrollingBackground::Strip& s, double ms) { return -offset(s) * s.info.width / ms; }
    // The reference points into the background's own strips, so the background must outlive it. An
    // unknown name records a failure and yields the first strip, which lets the test run on.
    const ScrollingBackground::Strip& strip(const ScrollingBackground& bg, const char* name) {
        for (const auto& s : bg.strips())
            if (std::string(s.info.name) == name) return s;
        ADD_FAILURE() << name;
        return bg.strips().front();
    }
    static constexpr double kFrame = 1000.0 / 60.0;
};

TEST_F(ScrollingBackgroundTest, GroundStripsOfAnyWidthMoveAtTheSameSpeed) {
    struct Case {
        const char* style;
        const char* ground;
        double period;  // ms for one image width at T = 1425
    };
    // Both grounds must move at 256 / 1425, about 0.18 points per ms. At that speed a period of
    // 1425 ms covers 256 points and one of 712.5 ms covers 128, so the wider image takes twice as
    // long.
    for (Case c : {Case{"Bridge", "bridge_ground.png", 1425}, Case{"City", "city_ground.png", 712.5}}) {
        auto bg = started(c.style);
        ContentGame::notifyIngame("scrollTimeChanged", {1425.0});
        const auto& ground = strip(*bg, c.ground);
        runtime.runFor(c.period / 2);
        // One frame of error is allowed, as a share of the period: about 0.012 for Bridge and
        // 0.023 for City.
        EXPECT_NEAR(offset(ground), -0.5, kFrame / c.period) << c.style;
        // The same one-frame error, now relative to the half period that was run, hence the factor
        // 2.
        EXPECT_NEAR(speed(ground, c.period / 2), 256.0 / 1425, 256.0 / 1425 * 2 * kFrame / c.period) << c.style;
        bg->removeSelf();
    }
}

TEST_F(ScrollingBackgroundTest, FartherStripsMoveByTheirFactorsAndMaxSpeedIsTheGroundSpeed) {
    auto speeds = record("scrollingBackgroundSpeedChanged");
    auto bg = started("Jungle1");
    EXPECT_FALSE(bg->maxSpeed());
    ContentGame::notifyIngame("scrollTimeChanged", {1000.0});
    ASSERT_EQ(speeds->size(), 1u);
    // 256 points / 1000 ms = 0.256, the undivided speed of the ground strip.
    EXPECT_DOUBLE_EQ((*speeds)[0][0].asNumber(), 0.256);
    EXPECT_DOUBLE_EQ(*bg->maxSpeed(), 0.256);
    runtime.runFor(500);
    // Factors 1, 2 and 4 (ground, middle, far).
    EXPECT_NEAR(speed(strip(*bg, "jungle1_ground.png"), 500), 0.256, 0.01);
    EXPECT_NEAR(speed(strip(*bg, "jungle1_bg1.png"), 500), 0.128, 0.005);
    EXPECT_NEAR(speed(strip(*bg, "jungle1_bg2.png"), 500), 0.064, 0.003);
}

TEST_F(ScrollingBackgroundTest, ANewScrollTimeGoesOnFromTheCurrentOffset) {
    auto bg = started("Desert");
    const auto& ground = strip(*bg, "desert_ground.png");
    // 1024 points at 0.256 points per ms take 4000 ms, so 1000 ms move the strip by a quarter.
    ContentGame::notifyIngame("scrollTimeChanged", {1000.0});  // one width in 4000 ms
    runtime.runFor(1000);
    double before = offset(ground);
    EXPECT_NEAR(before, -0.25, 0.01);
    ContentGame::notifyIngame("scrollTimeChanged", {2000.0});  // half as fast
    // A single frame shifts the strip by only about 0.002, so a restart from offset 0 would show
    // up as a jump of 0.25.
    runtime.runFor(kFrame);
    EXPECT_NEAR(offset(ground), before, 0.01);
    // At the halved speed a width takes 8000 ms, so 2000 ms add another quarter.
    runtime.runFor(2000);
    EXPECT_NEAR(offset(ground), before - 0.25, 0.01);
}

TEST_F(ScrollingBackgroundTest, StretchedStripsKeepTheirBottomEdgeAndStripsRepeatAcrossTheScreen) {
    auto bg = started("Desert");
    const auto& far = strip(*bg, "desert_bg.png");
    nk::Bounds b = far.rect->contentBounds();
    EXPECT_DOUBLE_EQ(b.height(), 332.8);
    EXPECT_DOUBLE_EQ(b.yMax, screen().screenBottom - 30 + 1);
    EXPECT_DOUBLE_EQ(b.width(), screen().screenWidth + 1);
    const auto& ground = strip(*bg, "desert_ground.png");
    EXPECT_DOUBLE_EQ(ground.rect->contentBounds().height(), 128);
    ASSERT_TRUE(ground.rect->imageFill());
    EXPECT_EQ(ground.rect->imageFill()->wrapX, nk::TextureWrap::Repeat);
    EXPECT_DOUBLE_EQ(ground.rect->imageFill()->scaleX, 1024 / screen().screenWidth);
    // The engine's default is put back.
    EXPECT_EQ(runtime.service<nk::TextureDefaults>().wrapX, nk::TextureWrap::ClampToEdge);
}

TEST_F(ScrollingBackgroundTest, ListensOnlyWhileStartedAndPausesWithTheRun) {
    auto bg = ScrollingBackground::create("Snow");
    nk::place(nullptr, bg);
    // Sent before the start, so it must leave the speed unset.
    ContentGame::notifyIngame("scrollTimeChanged", {1000.0});
    EXPECT_FALSE(bg->maxSpeed());
    bg->gameObject_start();
    ContentGame::notifyIngame("scrollTimeChanged", {1000.0});
    runtime.runFor(500);
    double moved = offset(bg->strips().back());
    broadcast("kPauseGameObjects");
    runtime.runFor(500);
    EXPECT_DOUBLE_EQ(offset(bg->strips().back()), moved);
    // Resumed and stopped with no time run in between, so the offset must still equal the paused
    // one exactly.
    broadcast("kResumeGameObjects");
    broadcast("kStopGameObjects");
    runtime.runFor(500);
    EXPECT_DOUBLE_EQ(offset(bg->strips().back()), moved);
    // A background that still listened would now report 256 / 500 = 0.512.
    ContentGame::notifyIngame("scrollTimeChanged", {500.0});
    EXPECT_DOUBLE_EQ(*bg->maxSpeed(), 0.256);
}

TEST_F(ScrollingBackgroundTest, AnUnknownStyleStopsWithItsName) {
    try {
        ScrollingBackground::create("Moon");
        FAIL();
    } catch (const nk::Error& e) {
        EXPECT_NE(std::string(e.what()).find("\"Moon\""), std::string::npos);
    }
    // The texture default must also be back in place when create leaves by an exception.
    EXPECT_EQ(runtime.service<nk::TextureDefaults>().wrapX, nk::TextureWrap::ClampToEdge);
}

}  // namespace
