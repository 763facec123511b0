// Weapons drawn headless: the player's helicopter with its gun firing to the
// right and flames, a big enemy helicopter firing its spread to the left over
// the Desert scenery, as a screenshot.
#include <gtest/gtest.h>

#include <filesystem>

#include "Screens/ContentGame/ScrollingBackground.hpp"
#include "engine/render/Renderer.hpp"
#include "src/Screens/ContentGame/WeaponFixture.hpp"

namespace {

using namespace weapontest;
using nk::Value;

class WeaponScene : public WeaponFixture {
protected:
    // Whether hiding `object` changes any pixel of a grid over its bounds.
    bool showsSomewhere(nk::DisplayObject& object) {
        nk::Bounds b = object.contentBounds();
        for (int i = 1; i < 8; ++i)
            for (int j = 1; j < 8; ++j)
                if (shows(object, b.xMin + b.width() * i / 8, b.yMin + b.height() * j / 8)) return true;
        return false;
    }
};

TEST_F(WeaponScene, GunsFireTheirBulletsAndTheGunIsDrawnOnTheHelicopter) {
    const auto& s = screen();
    auto background = ContentGame::ScrollingBackground::create("Desert");
    nk::place(nullptr, background);
    background->toBack();
    auto player = vehicle("kPlayer", s.screenLeft + s.screenWidth * 0.2, s.centerY - 60);
    auto flamer = vehicle("kPlayer", s.screenLeft + s.screenWidth * 0.2, s.centerY + 80);
    auto enemy = vehicle("kEnemyChopperBig", s.screenRight - 60, s.centerY);
    layer->toFront();
    world().setGravity(0, 0);
    auto gun = Weapon::create(layer, player, Value(nk::Table::record({{"assets", "kWeaponMachineGun"},
        {"bullet", "kBulletPlayerBlue3"}, {"damage", 1}, {"shootDelay", 120}, {"images", "kMachineGun3"}})), true);
    auto flame = Weapon::create(layer, flamer, Value(nk::Table::record({{"assets", "kWeaponFlame"},
        {"bullet", "kBulletFlame"}, {"damage", 1}, {"shootDelay", 100}, {"lifeTime", 1}, {"images", "kSpecialFlame"}})),
        true);
    auto spread = Weapon::create(layer, enemy, Value(nk::Table::record({{"assets", "kWeaponEnemyChopperBig2"},
        {"bullet", "kBulletEnemy"}, {"damage", 1}, {"shootDelay", 1000}, {"bulletType", "enemy"},
        {"reverseDirection", true}})));
    for (const auto& w : {gun, flame}) w->unsilence();
    for (const auto& w : {gun, flame, spread}) w->gameObject_start();
    run(1300, 1000.0 / 60);

    auto file = std::filesystem::path(::testing::TempDir()) / "weapons-fire.png";
    ASSERT_TRUE(renderer().saveScreenshot(file));
    EXPECT_GT(std::filesystem::file_size(file), 1000u);
    ASSERT_EQ(gun->images().size(), 1u);
    for (const auto& w : {gun, flame}) EXPECT_TRUE(showsSomewhere(*w->images().at(0)));
    // The newest bullet of the machine gun and of the enemy are on the screen and drawn.
    std::shared_ptr<Bullet> right, left;
    for (const Fired& f : fired) {
        std::string asset = f.bullet->config()->get("assets").asString();
        if (asset == "kBulletPlayerBlue3") right = f.bullet;
        if (asset == "kBulletEnemy") left = f.bullet;
    }
    ASSERT_TRUE(right && left);
    EXPECT_LT(left->body()->linearVelocity().x, 0);
    EXPECT_TRUE(shows(*right, right->x(), right->y()));
    EXPECT_TRUE(shows(*left, left->x(), left->y()));
}

}  // namespace
