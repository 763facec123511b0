// The HUD drawn headless on the real runtime in the middle of a special
// weapon's drain, with a rising label, a coin sparkle and an explosion; the
// picture is kept as $TMPDIR/plumes-screens/hud.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/render/Renderer.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"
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

}  // namespace
