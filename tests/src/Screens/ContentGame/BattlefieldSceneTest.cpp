// The battlefield drawn headless: the Desert scenery, a standing and a hanging
// column and the player's helicopter, as a screenshot.
#include <gtest/gtest.h>

#include <filesystem>

#include "Screens/ContentGame/Despawner.hpp"
#include "Screens/ContentGame/Obstacle.hpp"
#include "Screens/ContentGame/ScrollingBackground.hpp"
#include "Screens/ContentGame/Vehicle.hpp"
#include "engine/render/Renderer.hpp"
#include "src/Screens/ContentGame/BattlefieldFixture.hpp"

namespace {

using namespace ContentGame;

class BattlefieldScene : public battlefieldtest::BattlefieldFixture {};

TEST_F(BattlefieldScene, DesertColumnsAndTheHelicopterAreDrawn) {
    const auto& s = screen();
    auto despawner = Despawner::create();
    auto background = ScrollingBackground::create("Desert");
    nk::place(nullptr, background);
    auto standing = Obstacle::create({150, despawner, background, false});
    auto hanging = Obstacle::create({150, despawner, background, true});
    auto player = Vehicle::create(nk::Value(nk::Table::record({{"assets", "kPlayer"}, {"armor", "kArmor2"}})));
    nk::place(nullptr, player);
    player->setPosition(s.screenLeft + s.screenWidth * 0.2, s.centerY);
    for (auto* o : std::initializer_list<RunGroup*>{background.get(), despawner.get(), standing.get(), hanging.get(),
                                                    player.get()})
        o->gameObject_start();
    world().setGravity(0, 0);
    ContentGame::notifyIngame("scrollTimeChanged", {1500.0});
    runtime.runFor(1500);  // the columns come in from the right
    standing->setX(s.centerX + 40);
    hanging->setX(s.centerX + 160);

    // The scenery covers the whole screen, the ground its bottom.
    for (double x : {s.screenLeft + 2, s.centerX, s.screenRight - 2})
        for (double y : {s.screenTop + 2, s.centerY, s.screenBottom - 2})
            EXPECT_NE(renderer().pixelAt(x, y), 0xff000000u) << x << "," << y;
    EXPECT_TRUE(shows(*background->strips().back().rect, s.centerX - 150, s.screenBottom - 10));
    // The standing column rises from the ground, the hanging one from the top, each leaving its gap.
    EXPECT_TRUE(shows(*standing, standing->x(), s.screenBottom - 20));
    EXPECT_FALSE(shows(*standing, standing->x(), s.screenTop + 20));
    EXPECT_TRUE(shows(*hanging, hanging->x(), s.screenTop + 20));
    EXPECT_FALSE(shows(*hanging, hanging->x(), s.screenBottom - 20));
    EXPECT_TRUE(shows(*player, player->x(), player->y()));

    auto file = std::filesystem::path(::testing::TempDir()) / "battlefield-desert.png";
    ASSERT_TRUE(renderer().saveScreenshot(file));
    EXPECT_GT(std::filesystem::file_size(file), 1000u);
}

}  // namespace
