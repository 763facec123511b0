// The HUD drawn headless on the real runtime in the middle of a special
// weapon's drain, with a rising label, a coin sparkle and an explosion; the
// picture is kept as $TMPDIR/plumes-screens/hud.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "Screens/ContentGame/HudEffectConfigs.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/render/Renderer.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"
#include "nkquarnlibrary/NKTable.hpp"
#include "nkquarnlibrary/NKText.hpp"
#include "src/Screens/ContentGame/HudFixture.hpp"

namespace {

using hudtest::HudFixture;
using nk::Value;

struct Rgb {
    int r, g, b;
};
Rgb rgb(std::uint32_t argb) {
    return {static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF), static_cast<int>(argb & 0xFF)};
}

TEST_F(HudFixture, SceneMidDrainWithALabelASparkleAndAnExplosion) {
    Main::globalStack()->setVisible(false);  // the HUD alone over black
    hud->onGameStart();
    hud->playerLifeBar->setValue(0.75);
    NKText::setTextOf(*hud->survivorsText, "3");
    NKText::setTextOf(*hud->scoreText, "1250");
    NKText::setTextOf(*hud->coinsText, "87");
    showEffect(Value("kPickupLaserCollected"), 120, 220);
    run(500 + 5000);  // full, then half drained
    showEffect(Value("kSurvivorCollected"), 150, 230);
    showEffect(Value("kExplosion"), 330, 170);
    run(250);
    showEffect(Value("kCoinCollected"), 240, 200);
    run(50);

    auto& renderer = runtime.service<nk::Renderer>();
    auto dir = std::filesystem::temp_directory_path() / "plumes-screens";
    ASSERT_TRUE(renderer.saveScreenshot(dir / "hud.png"));

    // The life bar: filled three quarters, its fill left of that point and the groove right of it.
    nk::Bounds bar = hud->playerLifeBar->fillImages.front()->contentBounds();
    double midY = (bar.yMin + bar.yMax) / 2;
    Rgb filled = rgb(renderer.pixelAt(bar.xMin + bar.width() * 0.5, midY));
    Rgb beyond = rgb(renderer.pixelAt(bar.xMax + 4, midY));
    EXPECT_GT(filled.r + filled.g + filled.b, beyond.r + beyond.g + beyond.b + 120);
    // The special-weapon bar stands in, its laser icon drawn left of it.
    ASSERT_TRUE(hud->specialWeaponImage);
    nk::Bounds icon = hud->specialWeaponImage->contentBounds();
    Rgb iconCentre = rgb(renderer.pixelAt((icon.xMin + icon.xMax) / 2, (icon.yMin + icon.yMax) / 2));
    EXPECT_GT(iconCentre.r + iconCentre.g + iconCentre.b, 150);
    EXPECT_LT(icon.xMax, hud->specialWeaponBarGroup->contentBounds().xMax);
    EXPECT_GT(icon.xMin, NKScreenDimensions::screen().screenLeft);
    // The explosion glows orange around where it burst; the sky beside it stays black.
    auto shot = renderer.capture();
    int brightest = 0;
    for (int y = 140; y < 200; ++y) {
        for (int x = 300; x < 360; ++x) brightest = std::max(brightest, rgb(shot->pixel(x, y)).r);
    }
    EXPECT_GT(brightest, 200);
    Rgb sky = rgb(renderer.pixelAt(430, 280));
    EXPECT_EQ(sky.r + sky.g + sky.b, 0);
}

// Rising labels add their light to what is behind them: over the sky every
// pixel of a score label and of a pick-up icon is at least as bright as the
// sky, and their middles are brighter. The picture is kept as
// $TMPDIR/plumes-screens/hud-labels-over-sky.png.
TEST_F(HudFixture, RisingLabelsBrightenTheSkyAndNeverDarkenIt) {
    Main::globalStack()->setVisible(false);
    const auto& screen = NKScreenDimensions::screen();
    auto sky = nk::place(nullptr, nk::Rect::create(screen.screenWidth, screen.screenHeight));
    sky->setPosition(screen.centerX, screen.centerY);
    sky->setFillColor(nk::Color{0.53f, 0.76f, 0.91f, 1});
    sky->toBack();
    auto record = NKTable::copy(HudEffectConfigs::catalogue()->get("kScoreLabel").asTable());
    record->get("text").asTable()->set("label", "1250");
    showEffect(Value(record), 160, 200);
    auto label = hud->childAt(hud->numChildren());
    showEffect(Value("kPickupMissileCollected"), 320, 200);
    auto icon = hud->effectsLayer->childAt(hud->effectsLayer->numChildren());
    run(400);  // fully faded in, risen a little

    auto& renderer = runtime.service<nk::Renderer>();
    auto dir = std::filesystem::temp_directory_path() / "plumes-screens";
    ASSERT_TRUE(renderer.saveScreenshot(dir / "hud-labels-over-sky.png"));
    auto shot = renderer.capture();
    Rgb open = rgb(renderer.pixelAt(screen.centerX, screen.screenTop + screen.screenHeight - 10));
    for (const auto& effect : {label, icon}) {
        nk::Bounds b = effect->contentBounds();
        int darker = 0, brighter = 0;
        for (int y = static_cast<int>(b.yMin); y < static_cast<int>(b.yMax); ++y) {
            for (int x = static_cast<int>(b.xMin); x < static_cast<int>(b.xMax); ++x) {
                Rgb p = rgb(shot->pixel(x, y));
                if (p.r < open.r - 1 || p.g < open.g - 1 || p.b < open.b - 1) ++darker;
                if (p.r + p.g + p.b > open.r + open.g + open.b + 60) ++brighter;
            }
        }
        EXPECT_EQ(darker, 0) << "pixels darker than the sky";
        EXPECT_GT(brighter, 20) << "too little light added";
    }
}

}  // namespace
