// The hangar in a real window on a private X server, played with the mouse:
// PLAY and the map's Play open it, a click on the armour's upgrade button buys a level, Done
// leads to the briefing.
#include <gtest/gtest.h>

#include "nkquarnlibrary/NKCredits.hpp"
#include "tests/support/GameWindowFixture.hpp"

namespace {

using HangarWindow = testsupport::GameWindowFixture;

TEST_F(HangarWindow, AClickOnAnUpgradeBuysItThenDoneReachesTheBriefing) {
    startToHome();
    if (IsSkipped() || HasFatalFailure()) return;
    NKCredits::setCredits("kCreditSoftCurrency", nk::Value(5000));
    auto hangar = playIntoHangar();
    ASSERT_TRUE(hangar);
    const auto& armour = hangar->rows.front();
    ASSERT_EQ(armour.id, "kVehiclePlayer");
    int level = armour.upgradable->getLevel();
    ASSERT_TRUE(clickOn(armour.button, [&] { return armour.upgradable->getLevel() == level + 1; }));
    EXPECT_EQ(NKCredits::getCredits("kCreditSoftCurrency"), 4800);
    EXPECT_TRUE(armour.litBars.front()->isVisible());
    runFor(0.4);  // the counters and bars settle
    ASSERT_TRUE(clickOn(hangar->doneButton, [&] { return topType() == "contentPreGame"; })) << topType();
    EXPECT_EQ(top<ContentPreGame::PreGame>()->level, hangar->level);
    Main::globalStack()->popAllContents();
}

}  // namespace
