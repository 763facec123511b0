// A run keeps the special weapons it builds. The first laser pick-up builds a
// laser; when its time is up the laser falls silent and stops, its images
// leave the helicopter and its bullets go back to its pool as they land. The
// next laser pick-up fits that same laser again, with its images and pooled
// bullets. A doubled laser pick-up is a different laser.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Screens/ContentGame/Game.hpp"
#include "Screens/ContentGame/Vehicle.hpp"
#include "Screens/ContentGame/Weapon.hpp"
#include "engine/display/Group.hpp"
#include "src/Screens/ContentGame/GameRunFixture.hpp"

namespace {

using ContentGame::Weapon;
using nk::Value;

class GameSpecialWeapon : public gametest::GameRunFixture {};

TEST_F(GameSpecialWeapon, ASecondLaserPickupFitsTheSameLaserAgain) {
    auto game = push(level1());
    ASSERT_TRUE(game);
    firstTouch();
    game->player->invulnerable = true;
    nk::Group& weaponLayer = *game->player->weaponLayer();
    const std::size_t bare = weaponLayer.numChildren();

    game->collectSpecialWeapon("kWeaponLaser", false);
    std::shared_ptr<Weapon> laser = game->specialWeapon;
    ASSERT_TRUE(laser);
    const std::vector<std::shared_ptr<nk::Image>> images = laser->images();
    ASSERT_FALSE(images.empty());
    game->specialWeaponEvent("began");
    run(1000);

    // Its time is up: silent and stopped, its images kept but off the helicopter, its bullets pooled as they land.
    game->specialWeaponEvent("ended");
    EXPECT_FALSE(game->specialWeapon);
    EXPECT_FALSE(laser->active());
    EXPECT_TRUE(laser->silent());
    EXPECT_EQ(weaponLayer.numChildren(), bare);
    for (const auto& image : images) {
        EXPECT_FALSE(image->removed());
        EXPECT_NE(image->parent(), &weaponLayer);
    }
    run(2000);
    const std::size_t parked = laser->pool()->size();
    EXPECT_GT(parked, 0u);

    // A second laser pick-up: the same laser, its images the helicopter's topmost again, its pooled bullets fired.
    game->collectSpecialWeapon("kWeaponLaser", false);
    ASSERT_EQ(game->specialWeapon, laser);
    EXPECT_TRUE(laser->active());
    EXPECT_EQ(game->player->record().get("specialWeapon").as<Weapon>(), laser);
    ASSERT_EQ(weaponLayer.numChildren(), bare + images.size());
    for (std::size_t i = 0; i < images.size(); ++i) EXPECT_EQ(weaponLayer.childAt(bare + 1 + i), images[i]);
    game->specialWeaponEvent("began");
    for (int frame = 0; frame < 120 && laser->pool()->size() >= parked; ++frame) run(kFrameMs);
    EXPECT_LT(laser->pool()->size(), parked);

    // A doubled laser pick-up: a different laser, and the first one leaves the helicopter.
    game->collectSpecialWeapon("kWeaponLaser", true);
    ASSERT_TRUE(game->specialWeapon);
    EXPECT_NE(game->specialWeapon, laser);
    EXPECT_EQ(game->specialWeapon->config()->get("doubleSpecial"), Value(true));
    EXPECT_FALSE(laser->active());
    for (const auto& image : images) EXPECT_NE(image->parent(), &weaponLayer);
}

}  // namespace
