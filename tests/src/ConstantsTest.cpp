/*
 * Loads the Constants module into a runtime of its own for each test and checks the globals the
 * load defines: literal paths, the naming rule that ties a screen's folder global to its script
 * global, and the bit layout of the collision categories. The fixture registers the modules before
 * it asks the loader for one by name.
 */
#include <gtest/gtest.h>

#include "Constants.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "engine/core/Runtime.hpp"
#include "modules/Modules.hpp"

namespace {

class ConstantsModule : public ::testing::Test {
protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    void SetUp() override {
        registerModules(runtime.service<nk::ModuleLoader>());
        // A fatal failure here makes gtest skip the test's body, so no test goes on to read
        // globals after a failed load.
        ASSERT_TRUE(runtime.service<nk::ModuleLoader>().load("Constants").found);
    }
};

TEST_F(ConstantsModule, LoadingDefinesThePathGlobals) {
    EXPECT_EQ(runtime.global("gameContentScriptFile").asString(), "Screens.ContentGame.Game");
    EXPECT_EQ(runtime.global("fadeFromBlackContentScriptFile").asString(),
              "Screens.ContentFade.ContentFadeFromBlack");
    // The run's descriptors live under the "ScreenGame" group.
    EXPECT_EQ(runtime.global("gameScreenResourcesPath").asString(), "assets.ScreenGame.");
    EXPECT_EQ(runtime.global("gameScreenResourcesFolder").asString(), "assets/ScreenGame/");
    EXPECT_EQ(runtime.global("popupShopScriptFile").asString(), "Screens.PopupShop.PopupShop");
}

TEST_F(ConstantsModule, FolderGlobalsJoinWithModuleNames) {
    for (const char* screen : {"Home", "Settings", "Map", "Hangar", "PreGame", "GameOver", "Tutorial"}) {
        std::string base = std::string(screen);
        // "PreGame" reads preGameContentPath and preGameContentScriptFile; the folder plus
        // "ContentPreGame" must equal the script.
        base[0] = static_cast<char>(std::tolower(base[0]));
        std::string folder = runtime.global(base + "ContentPath").asString();
        EXPECT_EQ(folder + "Content" + screen, runtime.global(base + "ContentScriptFile").asString());
    }
}

TEST_F(ConstantsModule, CollisionCategoriesAreSingleBitsAndNoCollisionIsBit15) {
    std::uint32_t seen = 0;
    for (const char* name : {"kMaskDespawner", "kMaskWall", "kMaskObstacle", "kMaskHero", "kMaskEnemy",
                             "kMaskHeroBullet", "kMaskEnemyBullet", "kMaskPickup", "kMaskMagnet",
                             "kMaskNoCollision"}) {
        auto bit = static_cast<std::uint32_t>(runtime.global(name).asNumber());
        // Clearing the lowest set bit leaves 0 for a single bit (8 & 7) but not for two (12 & 11
        // is 8). A value of 0 passes here too; the final check of seen catches it.
        EXPECT_EQ(bit & (bit - 1), 0u) << name;
        EXPECT_EQ(seen & bit, 0u) << name;
        seen |= bit;
    }
    EXPECT_EQ(seen, 0x81FFu);  // bits 0 to 8 and 15; none of 9 to 14
    EXPECT_EQ(runtime.global("kMaskNoCollision").asNumber(), Constants::kMaskNoCollision);
    EXPECT_EQ(runtime.global("kPhysicsDensityFactor").asNumber(), 900);
    EXPECT_EQ(runtime.global("kGravity").asNumber(), 9.8);
}

}  // namespace
