/*
 * Drives the HUD with effect names and the clock, then reads back its bar, its icons, its effects
 * layer and the announcements collected in told. A weapon pick-up is announced at once as
 * "specialWeapon"; the bar then fills, which ends in "began", and drains, which ends in "ended"
 * and clears the weapon. Because told keeps growing, tests that check exact lists clear it before
 * the action they measure. The remaining tests cover the layout of the top row, the back key, an
 * unknown effect name and a stopped HUD.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "src/Screens/ContentGame/HudFixture.hpp"
#include "engine/display/Image.hpp"
#include "nkquarnlibrary/NKBackKeyListeners.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"

namespace {

using hudtest::HudFixture;
using nk::Value;

// The frame name of the image effect last put into the effects layer.
std::string frameNameOf(const nk::DisplayObjectPtr& object) {
    // The cast gives null for a null pointer as well as for an object that is no image, so both
    // come back as an empty name.
    auto image = std::dynamic_pointer_cast<nk::Image>(object);
    if (!image) return "";
    // The sheet maps names to indices, so finding a name means walking the whole table. An index
    // that is not in it also gives an empty name.
    Value index = NKRequire::require("assets.ScreenGame.ScreenGame-sheet")["frameIndex"];
    std::string name;
    index.asTable()->forEach([&](const Value& k, const Value& v) {
        if (v.asNumber() == image->frameIndex()) name = k.asString();
    });
    return name;
}

// Children are numbered from 1, so the child at numChildren is the one in front, which is the
// newest when effects are appended.
std::string lastFrameName(const Hud::Hud& hud) {
    auto& layer = *hud.effectsLayer;
    return frameNameOf(layer.childAt(layer.numChildren()));
}

// The frames of the icons the bar shows.
std::vector<std::string> shownIcons(const Hud::Hud& hud) {
    std::vector<std::string> shown;
    auto& group = *hud.specialWeaponBarGroup;
    // Icons of other weapons may stay in the group while hidden, so visibility decides, and the
    // bar's own image is skipped. A visible child that is no image would show up as an empty name
    // and fail the comparison.
    for (std::size_t i = 1; i <= group.numChildren(); ++i) {
        auto child = group.childAt(i);
        if (child != hud.specialGunBar && child->isVisible()) shown.push_back(frameNameOf(child));
    }
    return shown;
}

// One pick-up and what must follow from it. The steps share one HUD, so each expected amount
// depends on the steps before it and their order matters.
struct PickupStep {
    const char* effect;
    double waitBefore;  // ms
    int amount;
    const char* weapon;  // told with the pick-up; nullptr: none
    bool doubleSpecial;
    const char* iconShown;
};

// The amount counts pick-ups of the same weapon in a row while it lasts: laser, laser, laser gives
// 1, 2, 3, and a missile starts again at 1. From 2 on the special is double. A magnet neither
// counts nor is announced, but it takes its icon's form from the current amount: icon_magnet_up at
// 2, icon_magnet at 1.
TEST_F(HudFixture, WeaponPickupsMakeSingleAndDoubleSpecialsAndTheDoubleFormOfIcons) {
    const PickupStep steps[] = {
        {"kPickupLaserCollected", 0, 1, "kWeaponLaser", false, "icon_laser"},
        {"kPickupLaserCollected", 100, 2, "kWeaponLaser", true, "icon_laser_up"},
        {"kPickupMagnetCollected", 100, 2, nullptr, false, "icon_magnet_up"},
        {"kPickupLaserCollected", 100, 3, "kWeaponLaser", true, "icon_laser_up"},
        {"kPickupMissileCollected", 100, 1, "kWeaponMissile", false, "icon_missile"},
        {"kPickupMagnetCollected", 100, 1, nullptr, false, "icon_magnet"},
        {"kPickupMissileCollected", 100, 2, "kWeaponMissile", true, "icon_missile_up"},
        // The bar has filled and drained: the same weapon again is single.
        {"kPickupMissileCollected", 10600, 1, "kWeaponMissile", false, "icon_missile"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.effect) + " after " + std::to_string(s.waitBefore));
        run(s.waitBefore);
        // Leaves only this step's announcement in told, so the size check and told[0] cannot meet
        // one from an earlier step or from the bar.
        told.clear();
        showEffect(Value(s.effect), 100, 100);
        EXPECT_EQ(hud->specialWeaponAmount, s.amount);
        if (s.weapon) {
            ASSERT_EQ(told.size(), 1u);
            EXPECT_EQ(told[0].argument, Value(s.weapon));
            EXPECT_EQ(told[0].doubleSpecial, s.doubleSpecial);
            EXPECT_EQ(hud->specialWeaponName, s.weapon);
        } else {
            EXPECT_TRUE(told.empty());
        }
        EXPECT_EQ(lastFrameName(*hud), s.iconShown);
    }
}

// An empty bar needs 500 ms to fill and a full one 10000 ms to drain. A second pick-up during the
// drain has to start from the level reached, without jumping to empty or full.
TEST_F(HudFixture, TheBarFillsThenDrainsAndAPickupDuringTheDrainRefillsFromItsLevel) {
    showEffect(Value("kPickupFlamethrowerCollected"));
    ASSERT_TRUE(hud->specialWeaponImage);
    EXPECT_EQ(hud->specialWeaponImage->parent(), hud->specialWeaponBarGroup.get());
    run(499);
    EXPECT_EQ(toldNames(), (std::vector<std::string>{"specialWeapon"}));
    run(1);
    EXPECT_EQ(toldNames(), (std::vector<std::string>{"specialWeapon", "began"}));
    EXPECT_NEAR(hud->specialWeaponBarGroup->x(), NKScreenDimensions::screen().screenLeft +
                                                     hud->specialGunBar->width() / 2 + 20, 1e-6);
    run(4000);
    // 4000 ms of a 10000 ms drain leave 0.6 of the bar.
    double level = barLevel();
    EXPECT_NEAR(level, 0.6, 1e-3);
    told.clear();
    // The fill speed is a share of the bar per millisecond. An empty bar takes 500 ms, so the
    // missing 0.4 takes about 200 ms; the runs of 2 ms less and then 3 ms more bracket that
    // moment.
    double refill = (1 - level) / Hud::kFillSpeed;
    showEffect(Value("kPickupFlamethrowerCollected"));
    run(refill - 2);
    EXPECT_EQ(toldNames(), (std::vector<std::string>{"specialWeapon"}));
    run(3);
    EXPECT_EQ(toldNames(), (std::vector<std::string>{"specialWeapon", "began"}));
    // The first drain would have ended 6000 ms after the second pick-up, well within this wait.
    // The new drain is still about 9 ms short of its 10000 ms, and the next 20 ms carry it past
    // the end.
    run(9990);  // the earlier drain's "ended" was cancelled with it
    EXPECT_EQ(toldNames(), (std::vector<std::string>{"specialWeapon", "began"}));
    run(20);
    EXPECT_EQ(toldNames(), (std::vector<std::string>{"specialWeapon", "began", "ended"}));
    EXPECT_FALSE(hud->specialWeaponImage);
    EXPECT_TRUE(hud->specialWeaponName.empty());
    // Gives the bar time to slide out to its resting place beyond the left edge.
    run(400);
    EXPECT_NEAR(hud->specialWeaponBarGroup->x(), NKScreenDimensions::screen().screenLeft -
                                                     hud->specialGunBar->width() / 2 - 15, 1e-6);
}

TEST_F(HudFixture, TheBarShowsTheIconOfItsWeaponAloneAndEachWeaponKeepsItsIcon) {
    showEffect(Value("kPickupFlamethrowerCollected"));
    auto flame = hud->specialWeaponImage;
    EXPECT_EQ(shownIcons(*hud), std::vector<std::string>{frameNameOf(flame)});
    showEffect(Value("kPickupLaserCollected"));
    ASSERT_NE(hud->specialWeaponImage, flame);
    EXPECT_EQ(shownIcons(*hud), std::vector<std::string>{frameNameOf(hud->specialWeaponImage)});
    // The laser came while the bar was still empty, so it takes the full 500 ms of filling, then
    // the drain, with 10 ms to spare.
    run(500 + 10000 + 10);  // filled, drained, off the bar
    EXPECT_FALSE(hud->specialWeaponImage);
    EXPECT_TRUE(shownIcons(*hud).empty());
    showEffect(Value("kPickupFlamethrowerCollected"));
    // Compares pointers, not frames: the icon made for the first flamethrower is shown again, and
    // no second one is created.
    EXPECT_EQ(hud->specialWeaponImage, flame);
    EXPECT_EQ(shownIcons(*hud), std::vector<std::string>{frameNameOf(flame)});
}

// 3000 ms of drain before the pause and 7100 ms after it make 10100 ms, just past the end. The
// clock runs on through the 20000 ms pause, so "ended" is stamped 30000 ms after "began".
TEST_F(HudFixture, PausingFreezesTheBarSoTheWeaponFiresForTenSecondsOfUnpausedTime) {
    showEffect(Value("kPickupMissileCollected"));
    run(500);
    ASSERT_EQ(toldNames().back(), "began");
    double beganAt = told.back().time;
    run(3000);
    NKNotification::defaultCenter().notify(Value("kPauseGame"));
    double level = barLevel();
    run(20000);
    EXPECT_EQ(barLevel(), level);
    // The pause is still the last thing told, so the bar announced nothing while it was frozen.
    EXPECT_EQ(toldNames().back(), "kPauseGame");
    NKNotification::defaultCenter().notify(Value("kResumeGame"));
    run(7100);
    ASSERT_EQ(toldNames().back(), "ended");
    EXPECT_NEAR(told.back().time - beganAt, 10000 + 20000, 2);
}

TEST_F(HudFixture, TheTopRowIsSpreadEvenlyByTheGapRule) {
    const auto& s = NKScreenDimensions::screen();
    nk::DisplayObject* row[] = {hud->playerLifeBar.get(), hud->survivorsHolder.get(), hud->scoreHolder.get(),
                                hud->coinsHolder.get(), hud->pauseButton.get()};
    double w = 0;
    for (auto* item : row) w += item->width();
    // Five items leave six equal gaps: four between them and one at each screen edge.
    double gap = (s.screenWidth - w) / 6;
    ASSERT_GT(gap, 0);
    double left = s.screenLeft;
    for (auto* item : row) {
        nk::Bounds b = item->contentBounds();
        EXPECT_NEAR(b.xMin - left, gap, 0.5) << item->typeName();
        EXPECT_NEAR(item->y(), s.screenTop + 20, 1e-9);
        // The next gap is measured from this item's right edge; after the loop left holds that of
        // the pause button, for the gap at the screen's right edge.
        left = b.xMax;
    }
    EXPECT_NEAR(s.screenLeft + s.screenWidth - left, gap, 0.5);
    EXPECT_NEAR(hud->scoreText->y(), hud->scoreHolder->y() - 2, 1e-9);
}

// The lambda clears told first and demands exactly one "kPauseGame", so it also fails if a key
// press pauses twice.
TEST_F(HudFixture, TheBackKeyPausesOnlyBetweenGameStartAndFinish) {
    auto pausesAfterBack = [&] {
        told.clear();
        NKBackKeyListeners::dispatch("up", "back");
        return toldNames() == std::vector<std::string>{"kPauseGame"};
    };
    EXPECT_FALSE(pausesAfterBack());
    EXPECT_FALSE(hud->pauseButton->isVisible());
    hud->onGameStart();
    EXPECT_TRUE(hud->pauseButton->isVisible());
    EXPECT_TRUE(pausesAfterBack());
    hud->onGameFinish();
    EXPECT_FALSE(hud->pauseButton->isVisible());
    EXPECT_FALSE(pausesAfterBack());
    hud->onGameStart();
    // Stopping has to disarm the back key by itself, since onGameFinish is not called after this
    // second start.
    hud->gameObject().gameObject_stop();  // a run that ends without its finish
    EXPECT_FALSE(pausesAfterBack());
}

TEST_F(HudFixture, AnUnknownEffectNameWarnsAndShowsNothing) {
    std::size_t children = hud->numChildren();
    showEffect(Value("kNoSuchEffect"), 50, 50);
    const auto& lines = runtime.console().lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Warning : trying to spawn a HudEffect with no frames"), lines.end());
    // The placeholder of an unknown effect becomes a child of the HUD itself, not of the effects
    // layer, which is why the coin below is the layer's only child.
    ASSERT_EQ(hud->numChildren(), children + 1);
    auto placeholder = hud->childAt(hud->numChildren());
    EXPECT_EQ(placeholder->width(), 0);
    EXPECT_EQ(placeholder->height(), 0);
    run(100);  // the run goes on
    showEffect(Value("kCoinCollected"));
    EXPECT_EQ(hud->effectsLayer->numChildren(), 1u);
}

// The amount is checked as well as the layer, because a pick-up would change the weapon state even
// if its image were not drawn.
TEST_F(HudFixture, AfterItStopsTheHudHearsNoEffects) {
    hud->gameObject().gameObject_stop();
    showEffect(Value("kPickupLaserCollected"));
    EXPECT_EQ(hud->specialWeaponAmount, 0);
    EXPECT_EQ(hud->effectsLayer->numChildren(), 0u);
}

}  // namespace
